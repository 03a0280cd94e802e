// dlgtemplates.cpp — the templates of dialogs 1000, 1001 and 1002, in
// dialog units from each dialog's lower-left corner.
#include "ZEPLODLG.h"
#include "dialogs.h"

// Dialog templates are tables laid out by hand.
// clang-format off

namespace {

// Lays out three fixed dialogs as constant tables: shared style sets and sizes come first, then
// one item array per dialog, then a template that ties each array to its dialog id, frame and
// size. Y grows upwards, so every table starts with the title at the highest y and ends with the
// buttons at y 8. A dialog's height is a plain number in its template, so moving or adding rows
// means adjusting it by hand.
constexpr ULONG kCentred = WS_VISIBLE | SS_TEXT | DT_CENTER | DT_VCENTER;
constexpr ULONG kWrapped = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK;
constexpr ULONG kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr ULONG kDefaultButton = kButton | BS_DEFAULT;
constexpr ULONG kDialogStyle = WS_VISIBLE | WS_SAVEBITS;
constexpr ULONG kDialogFrame = FCF_DLGBORDER;

// All three are 220 units wide with 8 units of margin.
constexpr SHORT kWidth = 220;
// Takes the margin off both sides: 220 - 16 = 204, so an item at x 8 ends at 212.
constexpr SHORT kInner = kWidth - 16;
constexpr SHORT kButtonCx = 48, kButtonCy = 14;
// Centres a lone button: (220 - 48) / 2 = 86, leaving 86 units on either side.
constexpr SHORT kCentreButtonX = (kWidth - kButtonCx) / 2;

// The four buttons step by 52 units, 48 of width plus a gap of 4, so the last ends at 164 + 48 =
// 212, exactly on the right margin. A fifth would not fit at this width.
const DLGITEM kMainItems[] = {
    {WC_STATIC, "Zeplo!", MAIN_TITLE, 8, 88, kInner, 10, kCentred},
    {WC_STATIC, "A Screen Saver for OS/2 Presentation Manager", MAIN_SUBTITLE, 8, 76, kInner, 8, kCentred},
    {WC_STATIC, "Version 2.0a1", MAIN_VERSION, 8, 66, kInner, 8, kCentred},
    {WC_STATIC, "by", MAIN_BY, 8, 50, kInner, 8, kCentred},
    {WC_STATIC, "the Zeplo developers", MAIN_AUTHOR, 8, 40, kInner, 8, kCentred},
    {WC_BUTTON, "~Activate", MAIN_ACTIVATE, 8, 8, kButtonCx, kButtonCy, kDefaultButton | WS_GROUP},
    {WC_BUTTON, "A~bout...", MAIN_ABOUT, 60, 8, kButtonCx, kButtonCy, kButton},
    {WC_BUTTON, "Con~figure...", MAIN_CONFIGURE, 112, 8, kButtonCx, kButtonCy, kButton},
    {WC_BUTTON, "~Cancel", MAIN_CANCEL, 164, 8, kButtonCx, kButtonCy, kButton},
};

const DLGITEM kAboutItems[] = {
    {WC_STATIC, "About Zeplo! v2.0...", ABOUT_TITLE, 8, 118, kInner, 10, kCentred},
    {WC_STATIC,
     "Zeplo! is written in C++20 and built with CMake, Ninja, GCC and Clang. It runs on a small "
     "window system of its own that draws with FreeType and shows on X11, and it is tested with "
     "GoogleTest under AddressSanitizer.",
     ABOUT_TOOLS, 8, 70, kInner, 42, kWrapped},
    {WC_STATIC,
     "Many thanks to everyone who tested the earlier versions, told us what broke and asked for "
     "what was missing: this version is better for it.",
     ABOUT_THANKS, 8, 30, kInner, 34, kWrapped},
    {WC_BUTTON, "~OK", ABOUT_OK, kCentreButtonX, 8, kButtonCx, kButtonCy, kDefaultButton | WS_GROUP},
};

// The wrapped text spans y 28 to 76, between the button's top at 22 and the heading at 82; longer
// wording needs a taller item and dialog.
const DLGITEM kTimeoutWarnItems[] = {
    {WC_STATIC, "** WARNING **", WARN_HEADING, 8, 82, kInner, 10, kCentred},
    {WC_STATIC,
     "You have specified a time out value that is too big.  Selecting a timeout value greater than "
     "thirty minutes makes a screen saver pretty pointless.  A default of 120 seconds has been set.",
     WARN_TEXT, 8, 28, kInner, 48, kWrapped},
    {WC_BUTTON, "OK", WARN_OK, kCentreButtonX, 8, kButtonCx, kButtonCy, kDefaultButton | WS_GROUP},
};

// Deduces the length from the array's type, so a bare pointer does not compile and the count
// follows the table when rows change.
template <size_t N>
constexpr USHORT Count(const DLGITEM (&)[N]) {
    return USHORT(N);
}

}  // namespace

// A namespace-level const is private to its source file by default; extern gives the template
// external linkage.
extern const DLGTEMPLATE kDlgMain = {
    "", IDD_MAIN, 0, 0, kWidth, 106, kDialogStyle, kDialogFrame, kMainItems, Count(kMainItems)};
extern const DLGTEMPLATE kDlgAbout = {
    "", IDD_ABOUT, 0, 0, kWidth, 134, kDialogStyle, kDialogFrame, kAboutItems, Count(kAboutItems)};
extern const DLGTEMPLATE kDlgTimeoutWarn = {
    "", IDD_TIMEOUTWARN, 0, 0, kWidth, 100, kDialogStyle, kDialogFrame, kTimeoutWarnItems, Count(kTimeoutWarnItems)};
// clang-format on
