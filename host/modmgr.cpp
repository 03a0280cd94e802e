// modmgr.cpp — the module manager (1007): installs a module chosen with the
// file picker once it is known to load from LIBPATH and to be a graphics
// module, removes one, and runs a module's own configuration.  It changes
// only the in-memory module list; the settings are written at an orderly end.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "ZEPLODLG.h"
#include "dialogs.h"
#include "hoststate.h"
#include "modhost.h"
#include "platform/kernel/paths.h"

namespace {

constexpr const char* kCantLoad = "Can not load selected DLL:";
constexpr const char* kCantInstall = "Can not install selected DLL:";
constexpr const char* kNotInLibpath = "DLL is not in LIBPATH.";
constexpr const char* kNotGraphics = "DLL is not Zeplo! graphics DLL.";
constexpr USHORT kAlreadyInstalled = 5;  // the code that box has always shown

// The picker's first text; the request points at it on the way in.
char g_pickerFile[160] = {};

void FillList(HWND dlg) {
    HWND list = WinWindowFromID(dlg, MGR_LIST);
    WinSendMsg(list, LM_DELETEALL, MPVOID, MPVOID);
    for (USHORT i = 0; i < ModuleCount; ++i)
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(ModuleSlot(i)));
}

bool IsInstalled(const std::string& name) {
    for (USHORT i = 0; i < ModuleCount; ++i)
        if (name == ModuleSlot(i)) return true;
    return false;
}

// The list with `name` added at the end, or without slot `drop`.  A list
// that cannot be built ends the program, settings unsaved.
void ReplaceList(HWND dlg, const char* added, int drop) {
    const USHORT count = USHORT(added ? ModuleCount + 1 : ModuleCount - 1);
    std::unique_ptr<char[]> owner(new (std::nothrow) char[size_t(ModuleCount + 1) * kModuleSlotSize]);
    char* block = owner.get();
    if (!block) {
        ReportError(dlg, "Out of memory.", "Zeplo! fatal error:", 4);
        EndProgram(4);
    }
    size_t at = 0;
    for (USHORT i = 0; i < ModuleCount; ++i)
        if (int(i) != drop) std::memcpy(block + kModuleSlotSize * at++, ModuleSlot(i), kModuleSlotSize);
    if (added) {
        std::memset(block + kModuleSlotSize * at, 0, kModuleSlotSize);
        std::strncpy(block + kModuleSlotSize * at, added, kModuleSlotSize - 1);
    }
    ReplaceModuleList(block, count);
    g_moduleListEdited = true;
}

SHORT ListSelection(HWND dlg) {
    return SHORT(
        SHORT1FROMMR(WinSendDlgItemMsg(dlg, MGR_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
}

// The folders modules are loaded from, as the kernel searches them.
std::string FirstModuleFolder() {
    const char* libpath = std::getenv("LIBPATH");
    if (libpath && *libpath) {
        std::string list = libpath;
        for (size_t i = 0; i <= list.size();) {
            size_t j = list.find(':', i);
            if (j == std::string::npos) j = list.size();
            std::string dir = list.substr(i, j - i);
            struct stat st;
            if (!dir.empty() && stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return dir;
            i = j + 1;
        }
        return {};
    }
    char program[1024] = {};
    DosGetModName(0, sizeof program, reinterpret_cast<PCHAR>(program));
    std::string dir = program;
    size_t slash = dir.rfind('/');
    return slash == std::string::npos ? std::string() : dir.substr(0, slash) + "/../lib/zeplo";
}

// The picker opens in the module folder the first time, and where the user
// left it after that.
void StartPickerInModuleFolder() {
    static bool done = false;
    if (done) return;
    done = true;
    std::string folder = FirstModuleFolder();
    if (!folder.empty() && folder[0] == '/') DosChDir(folder.c_str(), 0);
}

// The module name of a chosen text: its file name up to ".DLL".  The folder
// part does not go into the slot: modules are found on LIBPATH only.
std::string ModuleNameOf(const std::string& chosen) {
    size_t start = chosen.find_last_of("\\/:");
    std::string file = start == std::string::npos ? chosen : chosen.substr(start + 1);
    size_t dll = file.find(".DLL");
    return dll == std::string::npos ? file : file.substr(0, dll);
}

// A chosen text that names a file must name the one LIBPATH gives; one with
// a folder part must name a file at all.
bool IsTheLoadedFile(const std::string& chosen, HMODULE hmod) {
    struct stat picked, loaded;
    auto path = zpm::PlatformToLinuxPath(chosen);
    bool exists = path && stat(path->c_str(), &picked) == 0 && S_ISREG(picked.st_mode);
    if (!exists) return chosen.find_first_of("\\/:") == std::string::npos;
    char file[1024] = {};
    if (DosGetModName(hmod, sizeof file, reinterpret_cast<PCHAR>(file)) != NO_ERROR ||
        stat(file, &loaded) != 0)
        return false;
    return picked.st_dev == loaded.st_dev && picked.st_ino == loaded.st_ino;
}

// Checks one chosen text; the code of the box shown, 0 when it may go in.
USHORT Check(HWND dlg, const std::string& chosen, const std::string& name) {
    if (name.empty() || name.size() >= kModuleSlotSize) {
        ReportError(dlg, kNotInLibpath, kCantLoad, ERROR_FILENAME_EXCED_RANGE);
        return ERROR_FILENAME_EXCED_RANGE;
    }
    HMODULE hmod = 0;
    USHORT rc = DosLoadModule(reinterpret_cast<PSZ>(g_scratch830), sizeof g_scratch830, name.c_str(), &hmod);
    if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND) {
        ReportError(dlg, kNotInLibpath, kCantLoad, rc);
        return rc;
    }
    if (rc != NO_ERROR) {
        ReportError(dlg, kNotGraphics, kCantLoad, rc);
        return rc;
    }
    if (!IsTheLoadedFile(chosen, hmod)) {
        DosFreeModule(hmod);
        ReportError(dlg, kNotInLibpath, kCantLoad, ERROR_FILE_NOT_FOUND);
        return ERROR_FILE_NOT_FOUND;
    }
    PFN config = nullptr;
    rc = DosGetProcAddr(hmod, ZEPLO_EXPORT_CONFIG, &config);
    DosFreeModule(hmod);
    if (rc != NO_ERROR) {
        ReportError(dlg, kNotGraphics, kCantLoad, rc);
        return rc;
    }
    if (IsInstalled(name)) {
        ReportError(dlg, "DLL is already installed.", kCantInstall, kAlreadyInstalled);
        return kAlreadyInstalled;
    }
    return 0;
}

void Install(HWND dlg) {
    StartPickerInModuleFolder();
    for (;;) {
        std::strcpy(g_pickerFile, "*.DLL");
        PickerRequest request{g_pickerFile, "Select a DLL to install:"};
        if (!WinDlgBox(HWND_DESKTOP, dlg, FilePickerDlgProc, 0, IDD_FILEPICKER, &request)) return;
        const std::string chosen = request.file;
        const std::string name = ModuleNameOf(chosen);
        if (Check(dlg, chosen, name) != 0) continue;
        ReplaceList(dlg, name.c_str(), -1);
        FillList(dlg);
        SelectedModule = ModuleCount;
        return;
    }
}

void Remove(HWND dlg) {
    SHORT item = ListSelection(dlg);
    if (item < 0 || item >= SHORT(ModuleCount)) return;
    ReplaceList(dlg, nullptr, item);
    FillList(dlg);
    SelectedModule = ModuleCount;
}

void ConfigureSelected(HWND dlg) {
    SHORT item = ListSelection(dlg);
    if (item < 0 || item >= SHORT(ModuleCount)) return;
    USHORT rc = LoadGraphicsModule(ModuleSlot(USHORT(item)), &g_hmodTemp);
    if (rc == 0) {
        CallModuleInit(dlg);
        CallModuleConfig(dlg, g_hmodTemp);
        CallModuleTerm(dlg);
    }
    DosFreeModule(g_hmodTemp);
    g_hmodTemp = 0;
}

}  // namespace

MRESULT EXPENTRY ModuleManagerDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            if (ModuleCount != 0) {
                FillList(hwnd);
                WinSendDlgItemMsg(hwnd, MGR_LIST, LM_SELECTITEM, MPFROMSHORT(SHORT(SelectedModule) - 1),
                                  MPFROMSHORT(TRUE));
            }
            return MRFROMSHORT(WinSetFocus(HWND_DESKTOP, hwnd));
        case WM_COMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case MGR_OK:
                case DID_CANCEL:
                    WinDismissDlg(hwnd, TRUE);
                    return MRFROMSHORT(0);
                case MGR_INSTALL:
                    Install(hwnd);
                    return MRFROMSHORT(0);
                case MGR_REMOVE:
                    Remove(hwnd);
                    return MRFROMSHORT(0);
                case MGR_CONFIGURE:
                    ConfigureSelected(hwnd);
                    return MRFROMSHORT(0);
                default:
                    return WinDefDlgProc(hwnd, msg, mp1, mp2);
            }
        default:
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}
