// drives.cpp — DosSelectDisk, DosQCurDisk, DosQCurDir, DosChDir over paths.h.
#include <cstring>

#include "kernel/paths.h"
#include "pm/dos.h"

using namespace zpm;

extern "C" {

USHORT DosSelectDisk(USHORT usDriveNumber) { return SelectDrive(usDriveNumber); }

USHORT DosQCurDisk(PUSHORT pusDriveNumber, PULONG pulLogicalDrives) {
    // Both pointers are checked before either is written, so a rejected call leaves the caller's
    // variables untouched.
    if (!pusDriveNumber || !pulLogicalDrives) return ERROR_INVALID_PARAMETER;
    *pusDriveNumber = static_cast<USHORT>(CurrentDrive());
    *pulLogicalDrives = AvailableDrives();
    return NO_ERROR;
}

// *pcbPathBuf: in, the buffer's size; on ERROR_BUFFER_OVERFLOW, the size
// needed (terminator included).
USHORT DosQCurDir(USHORT usDriveNumber, PBYTE pszPathBuf, PUSHORT pcbPathBuf) {
    if (!pcbPathBuf) return ERROR_INVALID_PARAMETER;
    auto dir = CurrentDirOf(usDriveNumber);
    if (!dir) return ERROR_INVALID_DRIVE;
    size_t need = dir->size() + 1;
    // A null buffer counts as too small, so a caller can learn the size first. A five-character
    // directory needs 6 bytes: 5 is refused and 6 accepted. On success *pcbPathBuf keeps the value
    // passed in.
    if (!pszPathBuf || *pcbPathBuf < need) {
        *pcbPathBuf = static_cast<USHORT>(need > 0xFFFF ? 0xFFFF : need);
        return ERROR_BUFFER_OVERFLOW;
    }
    std::memcpy(pszPathBuf, dir->c_str(), need);
    return NO_ERROR;
}

USHORT DosChDir(PCSZ pszDirPath, ULONG /*ulReserved*/) {
    // A null or empty path is refused here and never reaches ChangeDir.
    if (!pszDirPath || !*pszDirPath) return ERROR_PATH_NOT_FOUND;
    return ChangeDir(pszDirPath);
}

}  // extern "C"
