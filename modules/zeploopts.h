/* zeploopts.h — what the graphics modules share about their options: the
 * record in the user profile (little-endian 16-bit words under the module's
 * application and ZEPLO_OPTIONS_KEY) and the settings dialog around it.
 * Header only, so that every module keeps its own exports and names. */
#ifndef ZEPLOOPTS_H
#define ZEPLOOPTS_H

#include <cstddef>

#include "pm/pm.h"
#include "zeplomod.h"

namespace zeplo {

/* Reads the record of N words into `words`.  A missing record, or one of
 * another size, is damaged: FALSE, and `words` are left as they are.  With
 * `longerOk` a longer record counts, its first N words read. */
template <std::size_t N>
BOOL ReadOptionWords(PCSZ app, USHORT (&words)[N], bool longerOk = false) {
    BYTE record[2 * N + 1] = {};
    ULONG cb = longerOk ? 2 * N : sizeof record;
    if (!PrfQueryProfileData(HINI_USERPROFILE, app, ZEPLO_OPTIONS_KEY, record, &cb) || cb != 2 * N)
        return FALSE;
    for (std::size_t i = 0; i < N; ++i) words[i] = USHORT(record[2 * i] | (record[2 * i + 1] << 8));
    return TRUE;
}

template <std::size_t N>
BOOL WriteOptionWords(PCSZ app, const USHORT (&words)[N]) {
    BYTE record[2 * N];
    for (std::size_t i = 0; i < N; ++i) {
        record[2 * i] = BYTE(words[i] & 0xff);
        record[2 * i + 1] = BYTE(words[i] >> 8);
    }
    return PrfWriteProfileData(HINI_USERPROFILE, app, ZEPLO_OPTIONS_KEY, record, sizeof record);
}

/* A field that is not a number leaves its option as it was. */
inline void QueryShortField(HWND hwnd, USHORT id, USHORT& option) {
    WinQueryDlgItemShort(hwnd, id, reinterpret_cast<PSHORT>(&option), FALSE);
}

/* The settings dialog every module has: `fill` sets the fields on
 * WM_INITDLG, `store` takes them back on OK; OK and Cancel both end the
 * dialog with 1.  Messages the caller does not handle itself go here. */
template <typename Fill, typename Store>
MRESULT OptionsDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2, Fill fill, Store store) {
    switch (msg) {
        case WM_INITDLG:
            fill(hwnd);
            return MRFROMSHORT(WinSetFocus(HWND_DESKTOP, hwnd));
        case WM_COMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case DID_OK:
                    store(hwnd);
                    WinDismissDlg(hwnd, 1);
                    break;
                case DID_CANCEL:
                    WinDismissDlg(hwnd, 1);
                    break;
                default:
                    break;
            }
            return MRFROMSHORT(0);
        default:
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace zeplo

#endif
