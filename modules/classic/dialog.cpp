/* dialog.cpp — ZEPCLASS's configuration dialog: one algorithm by name, or
 * Random, and the parameter for an algorithm that uses one.  Like every
 * module dialog it edits the options in memory; term stores them. */
#include <string>

#include "ZEPLODRW.h"
#include "classic.h"
#include "zeploopts.h"

namespace classic {
namespace {

constexpr char kRandomItem[] = "Random \xE2\x80\x94 a new one at every activation";
constexpr char kNoParameter[] = "not used by this algorithm";
constexpr char kRandomParameter[] = "each algorithm's own default";

constexpr ULONG kLabel = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER;
constexpr ULONG kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

const DLGITEM kDialogItems[] = {
    {WC_STATIC, "Classic Collection Configuration", IDT_CLASS_TITLE, 0, 76, 268, 8,
     WS_VISIBLE | SS_TEXT | DT_CENTER | DT_VCENTER},
    {WC_STATIC, "Algorithm:", IDT_CLASS_ALGORITHM, 11, 55, 52, 8, kLabel},
    {WC_COMBOBOX, "", IDC_CLASS_ALGORITHM, 66, 14, 190, 51,
     WS_VISIBLE | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST},
    {WC_STATIC, "Parameter:", IDT_CLASS_PARAM, 11, 33, 52, 8, kLabel},
    {WC_ENTRYFIELD, "0", IDE_CLASS_PARAM, 68, 33, 34, 8,
     WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_LEFT | ES_MARGIN},
    {WC_STATIC, "", IDT_CLASS_PARAMUSE, 110, 33, 150, 8, kLabel},
    {WC_BUTTON, "~OK", DID_OK, 74, 6, 55, 13, kPush | WS_GROUP},
    {WC_BUTTON, "~Cancel", DID_CANCEL, 140, 6, 55, 13, kPush | BS_DEFAULT},
};

const DLGTEMPLATE kDialog = {
    "Classic Collection Configuration",
    DLG_CLASS,
    16,
    40,
    270,
    89,
    WS_VISIBLE | WS_SAVEBITS,
    FCF_DLGBORDER,
    kDialogItems,
    USHORT(sizeof kDialogItems / sizeof kDialogItems[0]),
};

const RESOURCEENTRY kResources[] = {
    {RT_DIALOG, DLG_CLASS, &kDialog, sizeof kDialog},
};

/* List item 0 is Random, item n + 1 algorithm n. */
USHORT ChoiceOfItem(SHORT item) { return item <= 0 ? kRandom : USHORT(item - 1); }
SHORT ItemOfChoice(USHORT choice) { return choice < AlgorithmCount() ? SHORT(choice + 1) : SHORT(0); }

SHORT SelectedItem(HWND dlg) {
    return SHORT1FROMMR(
        WinSendDlgItemMsg(dlg, IDC_CLASS_ALGORITHM, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID));
}

/* The parameter field is open only for an algorithm that reads it. */
void ShowParameterUse(HWND dlg) {
    const USHORT choice = ChoiceOfItem(SelectedItem(dlg));
    const char* use = choice == kRandom ? kRandomParameter : ParameterUse(choice);
    WinSetDlgItemText(dlg, IDT_CLASS_PARAMUSE, use ? use : kNoParameter);
    WinEnableWindow(WinWindowFromID(dlg, IDE_CLASS_PARAM), choice != kRandom && use != nullptr);
}

void Fill(HWND dlg) {
    const HWND combo = WinWindowFromID(dlg, IDC_CLASS_ALGORITHM);
    WinSendMsg(combo, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(kRandomItem));
    for (USHORT n = 0; n < AlgorithmCount(); ++n) {
        const std::string name(AlgorithmName(n));  // a slot is 40 bytes, zero-padded
        WinSendMsg(combo, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(name.c_str()));
    }
    WinSendMsg(combo, LM_SELECTITEM, MPFROMSHORT(ItemOfChoice(options.choice)), MPFROMSHORT(TRUE));
    WinSetDlgItemShort(dlg, IDE_CLASS_PARAM, options.param, FALSE);
    ShowParameterUse(dlg);
}

void Store(HWND dlg) {
    options.choice = ChoiceOfItem(SelectedItem(dlg));
    // A field that is not a number leaves the parameter as it was.
    USHORT param = options.param;
    if (WinQueryDlgItemShort(dlg, IDE_CLASS_PARAM, reinterpret_cast<PSHORT>(&param), FALSE))
        options.param = param;
}

}  // namespace
}  // namespace classic

ZPM_RESOURCE_TABLE(classic::kResources)

using namespace classic;

extern "C" PM_API MRESULT CLASSDLGPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CONTROL) {
        if (SHORT1FROMMP(mp1) == IDC_CLASS_ALGORITHM && SHORT2FROMMP(mp1) == CBN_LBSELECT) {
            ShowParameterUse(hwnd);
            return MRFROMSHORT(0);
        }
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
    return zeplo::OptionsDlgProc(hwnd, msg, mp1, mp2, Fill, Store);
}
