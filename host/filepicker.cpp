// filepicker.cpp — the file picker (700): a drive and directory list, a file
// list and a file-name field.  Whatever names a drive, a directory or a
// pattern refills the lists and moves the process's current drive and
// directory there; a file name ends the dialog.  The drive and directory
// stay where the picker left them for the rest of the run.
#include <cctype>
#include <cstring>
#include <string>

#include "ZEPLODLG.h"
#include "dialogs.h"

namespace {

// The field's text on the way in and out.
constexpr size_t kPathBufferSize = 730;
char g_pathBuffer[kPathBufferSize] = {};

// The last wildcard pattern the picker saw; patterns are 8.3 names.
constexpr size_t kPatternMax = 12;
char g_pattern[kPatternMax + 1] = {};

bool IsWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

void SetPathBuffer(const char* text) {
    std::strncpy(g_pathBuffer, text, kPathBufferSize - 1);
    g_pathBuffer[kPathBufferSize - 1] = '\0';
}

void FileListError(PCSZ text) {
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, "File list error!", 0,
                  MB_MOVEABLE | MB_ICONEXCLAMATION | MB_OK);
}

bool IsDirectory(const std::string& path) {
    USHORT attr = 0;
    return DosQFileMode(path.c_str(), &attr, 0) == NO_ERROR && (attr & FILE_DIRECTORY);
}

// Every entry of a search, each handed to `take`; the search is closed.
template <typename Take>
void Search(PCSZ spec, USHORT attributes, Take take) {
    HDIR hdir = HDIR_CREATE;
    FILEFINDBUF found{};
    USHORT count = 1;
    USHORT rc = DosFindFirst(spec, &hdir, attributes, &found, sizeof found, &count, 0);
    while (rc == NO_ERROR && count == 1) {
        take(found);
        rc = DosFindNext(hdir, &found, sizeof found, &count);
    }
    if (hdir != HDIR_CREATE) DosFindClose(hdir);
}

std::string NameOf(const FILEFINDBUF& f) {
    return std::string(reinterpret_cast<const char*>(f.achName), f.cchName);
}

void Insert(HWND list, const std::string& text) {
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP(text.c_str()));
}

// "X:\dir\" and the remembered pattern: where the lists now are.
std::string CurrentPlace() {
    USHORT drive = 0;
    ULONG map = 0;
    DosQCurDisk(&drive, &map);
    std::string text(1, char('A' + drive - 1));
    text += ":\\";
    BYTE dir[kPathBufferSize] = {};
    USHORT cb = sizeof dir;
    if (DosQCurDir(drive, dir, &cb) == NO_ERROR) text += reinterpret_cast<const char*>(dir);
    if (text.back() != '\\') text += '\\';
    return text + g_pattern;
}

// The text of a list item as a name for the field: "{C}" is the drive "C:",
// "[name]" the directory "name"; files are taken as they are.
std::string FieldTextOf(const std::string& item, bool dirList) {
    if (!dirList || item.size() < 2) return item;
    if (item.front() == '{' && item.size() == 3 && item.back() == '}') return std::string(1, item[1]) + ":";
    if (item.front() == '[' && item.back() == ']') return item.substr(1, item.size() - 2);
    return item;
}

void TrimSystemMenu(HWND dlg) {
    HWND menu = WinWindowFromID(dlg, FID_SYSMENU);
    if (!menu) return;
    for (USHORT item : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE})
        WinSendMsg(menu, MM_DELETEITEM, MPFROM2SHORT(item, TRUE), MPVOID);
    WinSendMsg(menu, MM_SETITEMTEXT, MPFROMSHORT(SC_CLOSE), MPFROMP("~Cancel\tAlt+F4"));
}

void Cancel(HWND dlg) {
    g_pathBuffer[0] = '\0';
    WinDismissDlg(dlg, FALSE);
}

void Install(HWND dlg) {
    WinQueryDlgItemText(dlg, FP_ENTRY, SHORT(kPathBufferSize), g_pathBuffer);
    g_pathBuffer[kPathBufferSize - 1] = '\0';
    if (g_pathBuffer[0] && FillLists(dlg, FP_DIRS, FP_FILES, FP_ENTRY, g_pathBuffer) == 0)
        WinDismissDlg(dlg, TRUE);
}

void Selected(HWND dlg, USHORT list) {
    SHORT item =
        SHORT(SHORT1FROMMR(WinSendDlgItemMsg(dlg, list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
    if (item < 0) return;
    char text[kPathBufferSize] = {};
    WinSendDlgItemMsg(dlg, list, LM_QUERYITEMTEXT, MPFROM2SHORT(item, sizeof text), MPFROMP(text));
    SetPathBuffer(FieldTextOf(text, list == FP_DIRS).c_str());
    WinSetDlgItemText(dlg, FP_ENTRY, g_pathBuffer);
}

}  // namespace

USHORT FillLists(HWND dlg, USHORT idDirs, USHORT idFiles, USHORT idEntry, PCSZ text) {
    if (!text || !*text) return 1;
    // Names keep their case: on this system two names may differ only in it.
    std::string l = text;
    const size_t cut = l.find_last_of("\\:");
    const std::string filePart = cut == std::string::npos ? l : l.substr(cut + 1);
    if (!filePart.empty() && IsWildcard(filePart)) {
        // A longer pattern is no 8.3 name and does not fit.
        if (filePart.size() > kPatternMax) {
            FileListError("Invalid file pattern!!");
            return 1;
        }
        std::strcpy(g_pattern, Upper(filePart).c_str());
    }
    const std::string p = g_pattern;
    if (l.size() >= 2 && l[1] == ':') l[0] = char(std::toupper(static_cast<unsigned char>(l[0])));

    const bool dotDir =
        l == "." || (l.size() >= 2 && l.back() == '.' && std::strchr(".\\:", l[l.size() - 2]));
    if (dotDir) {
        l += "\\" + p;
    } else if (IsWildcard(l)) {
        // a pattern, used as it is
    } else if (l.size() == 2 && l[1] == ':') {
        l += "\\" + p;
    } else if (IsDirectory(l)) {
        if (l.back() != '\\') l += '\\';
        l += p;
    } else {
        return 0;
    }

    if (l.size() >= 2 && l[1] == ':' && DosSelectDisk(USHORT(l[0] - 64)) != NO_ERROR) {
        FileListError("Invalid drive!!");
        return 1;
    }
    if (DosChDir(l.c_str(), 0) != NO_ERROR) {
        const size_t slash = l.find_last_of('\\');
        if (slash != std::string::npos) {
            std::string dir = l.substr(0, slash);
            // "C:\*.DLL" and "\*.DLL" mean the root, not the drive's current directory.
            if (dir.empty() || dir.back() == ':') dir += '\\';
            DosChDir(dir.c_str(), 0);
        }
    } else {
        l += "\\*.*";
    }

    USHORT drive = 0;
    ULONG map = 0;
    DosQCurDisk(&drive, &map);
    HWND dirs = WinWindowFromID(dlg, idDirs), files = WinWindowFromID(dlg, idFiles);
    WinEnableWindowUpdate(dirs, FALSE);
    WinEnableWindowUpdate(files, FALSE);
    WinSendMsg(dirs, LM_DELETEALL, MPVOID, MPVOID);
    WinSendMsg(files, LM_DELETEALL, MPVOID, MPVOID);

    for (int n = 0; n < 26; ++n)
        if (map & (1ul << n)) Insert(dirs, std::string("{") + char('A' + n) + "}");
    // Only plain directories: hidden ones (a leading ".") stay out of the way.
    Search("*.*", FILE_DIRECTORY, [&](const FILEFINDBUF& f) {
        const std::string name = NameOf(f);
        if (name != "." && f.attrFile == FILE_DIRECTORY) Insert(dirs, "[" + name + "]");
    });
    const size_t last = l.find_last_of("\\:");
    const std::string pattern = last == std::string::npos ? l : l.substr(last + 1);
    Search(pattern.c_str(), FILE_NORMAL, [&](const FILEFINDBUF& f) { Insert(files, NameOf(f)); });

    const std::string place = CurrentPlace();
    WinSetDlgItemText(dlg, idEntry, place.c_str());
    HWND entry = WinWindowFromID(dlg, idEntry);
    WinSetFocus(HWND_DESKTOP, entry);
    WinSendMsg(entry, EM_SETSEL, MPFROM2SHORT(0, USHORT(place.size())), MPVOID);

    WinEnableWindowUpdate(dirs, TRUE);
    WinEnableWindowUpdate(files, TRUE);
    return 1;
}

MRESULT EXPENTRY FilePickerDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG: {
            auto* request = static_cast<PickerRequest*>(PVOIDFROMMP(mp2));
            SetPathBuffer(request && request->file ? request->file : "");
            if (request) request->file = g_pathBuffer;
            WinSetWindowText(hwnd, request && request->title ? request->title : "");
            TrimSystemMenu(hwnd);
            WinSendDlgItemMsg(hwnd, FP_ENTRY, EM_SETTEXTLIMIT, MPFROMSHORT(kPathBufferSize - 1), MPVOID);
            if (FillLists(hwnd, FP_DIRS, FP_FILES, FP_ENTRY, g_pathBuffer) == 0) {
                WinDismissDlg(hwnd, TRUE);
                return MRFROMSHORT(TRUE);
            }
            // The field keeps the focus the fill gave it.
            return MRFROMSHORT(TRUE);
        }
        case WM_CONTROL: {
            USHORT id = SHORT1FROMMP(mp1);
            if (id == FP_DIRS || id == FP_FILES) {
                if (SHORT2FROMMP(mp1) == LN_SELECT) Selected(hwnd, id);
                if (SHORT2FROMMP(mp1) == LN_ENTER) {
                    Install(hwnd);
                    return MRFROMSHORT(0);
                }
            }
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
        }
        case WM_COMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case FP_INSTALL:
                    Install(hwnd);
                    return MRFROMSHORT(0);
                case FP_CANCEL:
                    WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
                    Cancel(hwnd);
                    return MRFROMSHORT(0);
                default:
                    return WinDefDlgProc(hwnd, msg, mp1, mp2);
            }
        case WM_CLOSE:
            Cancel(hwnd);
            return MRFROMSHORT(0);
        default:
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}
