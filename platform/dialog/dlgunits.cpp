// dlgunits.cpp — the dialog units of the system font.
#include "dialog/dlgunits.h"

#include "dialog/draw3d.h"

namespace zpm {

DlgUnits SystemDlgUnits() {
    look::Font f = look::SystemFont();
    return DlgUnits{f.avgWidth, f.height()};
}

}  // namespace zpm
