// configtemplates.cpp — the templates of the configuration dialog (1003) and
// of the three boxes it opens (1004 corner error, 1005 program path, 1006
// miscellaneous options), in dialog units from each dialog's lower-left
// corner.
#include "ZEPLODLG.h"
#include "dialogs.h"

// Dialog templates are tables laid out by hand.
// clang-format off

namespace {

constexpr ULONG kCentred = WS_VISIBLE | SS_TEXT | DT_CENTER | DT_VCENTER;
constexpr ULONG kLeft = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER;
constexpr ULONG kWrapped = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK;
constexpr ULONG kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
// Marks the button that Enter works when no other button has the focus. Each table below gives it
// to one button: Cancel where there is one, else OK.
constexpr ULONG kDefaultButton = kButton | BS_DEFAULT;
constexpr ULONG kRadio = WS_VISIBLE | BS_AUTORADIOBUTTON;
// In PM a group runs from one WS_GROUP item to the next, and checking an automatic radio button
// clears the others in its group. So this style belongs to the first button of a set, and a later
// set or control must open a group of its own.
constexpr ULONG kFirstRadio = kRadio | WS_GROUP | WS_TABSTOP;
constexpr ULONG kGroupBox = WS_VISIBLE | SS_GROUPBOX | WS_GROUP;
constexpr ULONG kLine = WS_VISIBLE | SS_FGNDRECT;
constexpr ULONG kDialogStyle = WS_VISIBLE | WS_SAVEBITS;
constexpr ULONG kDialogFrame = FCF_DLGBORDER;

constexpr SHORT kButtonCx = 48, kButtonCy = 14;

// ---- 1003 ----
constexpr SHORT kCfgWidth = 348, kCfgHeight = 182;
// Each corner group: a box with a drawn screen outline whose corners carry
// the four radio buttons.
constexpr SHORT kGroupY = 80, kGroupCx = 104, kGroupCy = 84;
// The boxes cover x 8 to 112 and 120 to 224, so 8 units stay free between them and before the
// preview at 232.
constexpr SHORT kGroup1X = 8, kGroup2X = 120;
constexpr SHORT kRadioSize = 10;
constexpr SHORT kOutInsetX = 22, kOutBottom = 16, kOutTopGap = 24;  // outline inside the box

// For the first group, gx = 8, the outline runs from x = 30 here to x = 90 in OutR.
constexpr SHORT OutL(SHORT gx) { return SHORT(gx + kOutInsetX); }
constexpr SHORT OutR(SHORT gx) { return SHORT(gx + kGroupCx - kOutInsetX); }
// Y counts upwards: the bottom edge is at 80 + 16 = 96 and the top edge at 80 + 84 - 24 = 140.
constexpr SHORT kOutB = kGroupY + kOutBottom;
constexpr SHORT kOutT = kGroupY + kGroupCy - kOutTopGap;
constexpr SHORT kHalf = kRadioSize / 2;

// Expands to a box, four lines and four radio buttons, without a trailing comma, which the place
// of use supplies. The + 1 makes a line include both ends: 30 to 90 is 61 wide. The radio buttons
// must stay together with tl first, as it opens their group; in the first box it sits at 25, 135,
// centred on the corner.
#define CORNER_GROUP(gx, box, text, top, right, bottom, left, tl, tr, br, bl)                          \
    {WC_STATIC, text, box, gx, kGroupY, kGroupCx, kGroupCy, kGroupBox},                                 \
        {WC_STATIC, "", top, OutL(gx), kOutT, SHORT(OutR(gx) - OutL(gx) + 1), 1, kLine},               \
        {WC_STATIC, "", right, OutR(gx), kOutB, 1, SHORT(kOutT - kOutB + 1), kLine},                   \
        {WC_STATIC, "", bottom, OutL(gx), kOutB, SHORT(OutR(gx) - OutL(gx) + 1), 1, kLine},            \
        {WC_STATIC, "", left, OutL(gx), kOutB, 1, SHORT(kOutT - kOutB + 1), kLine},                    \
        {WC_BUTTON, "", tl, SHORT(OutL(gx) - kHalf), SHORT(kOutT - kHalf), kRadioSize, kRadioSize, kFirstRadio}, \
        {WC_BUTTON, "", tr, SHORT(OutR(gx) - kHalf), SHORT(kOutT - kHalf), kRadioSize, kRadioSize, kRadio},      \
        {WC_BUTTON, "", br, SHORT(OutR(gx) - kHalf), SHORT(kOutB - kHalf), kRadioSize, kRadioSize, kRadio},      \
        {WC_BUTTON, "", bl, SHORT(OutL(gx) - kHalf), SHORT(kOutB - kHalf), kRadioSize, kRadioSize, kRadio}

// The order of entries matters: the second box and then the preview frame, both with WS_GROUP, end
// the radio group before them. The label at y 58 is 12 high, so its top, 70, meets the top of the
// combo box at 10 + 60. A tilde marks the mnemonic letter.
const DLGITEM kConfigItems[] = {
    {WC_STATIC, "Configure Zeplo!", CFG_TITLE, 8, 168, kCfgWidth - 16, 10, kCentred},
    CORNER_GROUP(kGroup1X, CFG_ACT_GROUP, "Activate Corner ", CFG_ACT_LINE_TOP, CFG_ACT_LINE_RIGHT,
                 CFG_ACT_LINE_BOTTOM, CFG_ACT_LINE_LEFT, CFG_ACT_TL, CFG_ACT_TR, CFG_ACT_BR, CFG_ACT_BL),
    CORNER_GROUP(kGroup2X, CFG_NEV_GROUP, " Deactivate corner", CFG_NEV_LINE_TOP, CFG_NEV_LINE_RIGHT,
                 CFG_NEV_LINE_BOTTOM, CFG_NEV_LINE_LEFT, CFG_NEV_TL, CFG_NEV_TR, CFG_NEV_BR, CFG_NEV_BL),
    {WC_STATIC, "", CFG_PREVIEW, 232, 84, 108, 76, WS_VISIBLE | SS_FGNDFRAME | WS_GROUP},
    {WC_STATIC, "Currently selected graphic:", CFG_SELECTED_TEXT, 8, 58, 112, 12, kLeft},
    // The box's full height holds its list; closed it keeps the top line.
    {WC_COMBOBOX, "", CFG_MODULES, 124, 10, 216, 60, WS_VISIBLE | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST},
    {WC_BUTTON, "~Install, Remove & Config DLLs", CFG_MODMANAGER, 8, 32, 132, kButtonCy, kButton | WS_GROUP},
    {WC_BUTTON, "Set ~program to spawn...", CFG_PGMPATH, 148, 32, 104, kButtonCy, kButton},
    {WC_BUTTON, "Other ~Settings...", CFG_MISC, 260, 32, 80, kButtonCy, kButton},
    {WC_BUTTON, "~OK", CFG_OK, 236, 8, kButtonCx, kButtonCy, kButton},
    {WC_BUTTON, "~Cancel", CFG_CANCEL, 292, 8, kButtonCx, kButtonCy, kDefaultButton},
};

#undef CORNER_GROUP

// ---- 1004 ----
constexpr SHORT kBoxWidth = 220, kInner = kBoxWidth - 16;

const DLGITEM kCornerErrorItems[] = {
    {WC_STATIC, "**  ERROR **", CERR_HEADING, 8, 66, kInner, 10, kCentred},
    {WC_STATIC,
     "The \"activate now\" corner and the \"never activate\" corner can not be the same.  Please re-select "
     "one or both of the corners.",
     CERR_TEXT, 8, 28, kInner, 34, kWrapped},
    {WC_BUTTON, "~OK", CERR_OK, (kBoxWidth - kButtonCx) / 2, 8, kButtonCx, kButtonCy, kDefaultButton | WS_GROUP},
};

// ---- 1005 ----
const DLGITEM kProgramPathItems[] = {
    {WC_STATIC, "Enter full path of program to start when Zeplo! times out:", PGM_TEXT, 8, 58, 244, 10, kWrapped},
    {WC_STATIC, "Program Path:", PGM_LABEL, 8, 36, 56, 12, kLeft},
    {WC_ENTRYFIELD, "", PGM_ENTRY, 66, 36, 186, 12, WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_LEFT | ES_AUTOSCROLL | ES_MARGIN},
    {WC_BUTTON, "~OK", PGM_OK, 148, 8, kButtonCx, kButtonCy, kButton | WS_GROUP},
    {WC_BUTTON, "~Cancel", PGM_CANCEL, 204, 8, kButtonCx, kButtonCy, kDefaultButton},
};

// ---- 1006 ----
constexpr SHORT kMiscWidth = 220;
// The columns end at 176 and 212, leaving 2 units between them and 8 to the right edge of the
// dialog.
constexpr SHORT kRowCy = 12, kYesX = 142, kNoX = 178, kYesNoCx = 34;

// Yes opens a new radio group and No joins it, so the questions do not clear each other's answers.
#define QUESTION(y, textId, text, yes, no)                                          \
    {WC_STATIC, text, textId, 8, y, 132, kRowCy, kLeft},                            \
        {WC_BUTTON, "Yes", yes, kYesX, y, kYesNoCx, kRowCy, kFirstRadio},           \
        {WC_BUTTON, "No", no, kNoX, y, kYesNoCx, kRowCy, kRadio}

// OK carries WS_GROUP to close the last question's radio group. Rows step by 16 with a height of
// 12; a further row also needs a greater height in kDlgMiscOptions.
const DLGITEM kMiscOptionsItems[] = {
    {WC_STATIC, "Miscellaneous Options", MISC_TITLE, 8, 100, kMiscWidth - 16, 10, kCentred},
    QUESTION(82, MISC_RUNPGM_TEXT, "Run selected program at activation:", MISC_RUNPGM_YES, MISC_RUNPGM_NO),
    QUESTION(66, MISC_RUNEVERY_TEXT, "Run program on each activation:", MISC_RUNEVERY_YES, MISC_RUNEVERY_NO),
    QUESTION(50, MISC_RANDOM_TEXT, "Enable \"Random\" mode:", MISC_RANDOM_YES, MISC_RANDOM_NO),
    QUESTION(34, MISC_CLEAR_TEXT, "Always clear screen when activating:", MISC_CLEAR_YES, MISC_CLEAR_NO),
    {WC_BUTTON, "~OK", MISC_OK, 108, 8, kButtonCx, kButtonCy, kButton | WS_GROUP},
    {WC_BUTTON, "~Cancel", MISC_CANCEL, 164, 8, kButtonCx, kButtonCy, kDefaultButton},
};

#undef QUESTION

// N is deduced from the table itself, so entries can be added or removed without touching a count;
// a plain pointer does not compile here.
template <size_t N>
constexpr USHORT Count(const DLGITEM (&)[N]) {
    return USHORT(N);
}

}  // namespace

// extern gives the template external linkage, which a const at namespace scope does not get by
// default.
extern const DLGTEMPLATE kDlgConfig = {
    "", IDD_CONFIG, 0, 0, kCfgWidth, kCfgHeight, kDialogStyle, kDialogFrame, kConfigItems, Count(kConfigItems)};
extern const DLGTEMPLATE kDlgCornerError = {"",           IDD_CORNERERROR, 0, 0, kBoxWidth, 84, kDialogStyle,
                                            kDialogFrame, kCornerErrorItems, Count(kCornerErrorItems)};
// The 260 by 76 size leaves 8 units to the right of Cancel, which ends at 204 + 48 = 252, and
// above the text, which ends at 68.
extern const DLGTEMPLATE kDlgProgramPath = {"",           IDD_PGMPATH, 0, 0, 260, 76, kDialogStyle,
                                            kDialogFrame, kProgramPathItems, Count(kProgramPathItems)};
extern const DLGTEMPLATE kDlgMiscOptions = {"",           IDD_MISCOPTIONS, 0, 0, kMiscWidth, 118, kDialogStyle,
                                            kDialogFrame, kMiscOptionsItems, Count(kMiscOptionsItems)};
// clang-format on
