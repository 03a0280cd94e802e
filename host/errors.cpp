// errors.cpp — the host's error box and its way out: ReportError shows
// "<text> rc = <code>" in a critical box; EndProgram ends at once.
#include <cstdio>
#include <cstdlib>

#include "hoststate.h"

USHORT ReportError(HWND hwndOwner, PCSZ text, PCSZ caption, USHORT code) {
    char buffer[300];
    std::snprintf(buffer, sizeof buffer, "%s rc = %d", text, int(code));
    return WinMessageBox(HWND_DESKTOP, hwndOwner, buffer, caption, 4, MB_ICONHAND | MB_CANCEL);
}

void EndProgram(USHORT code) {
    std::fflush(nullptr);
    std::exit(code);
}
