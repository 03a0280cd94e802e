// stars_test.cpp — the star fields through the built library.
#include "drawlib_harness.h"
