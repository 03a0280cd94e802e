// flex_test.cpp — the flex family through the built library.
#include "drawlib_harness.h"
