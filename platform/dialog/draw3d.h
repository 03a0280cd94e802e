// draw3d.h — the look of the dialogs and controls: the colours and the
// bevels, sunken wells, focus rectangles and text that every control draws
// with.  Everything goes through the Gpi/Win drawing calls on the PS it is
// given, in that window's coordinates (right and top exclusive).
#pragma once

#include <string_view>

#include "pm/pm.h"

namespace zpm::look {

// The colours, as indices of the default table.
inline constexpr LONG kFace = CLR_PALEGRAY;  // dialogs, buttons
inline constexpr LONG kLight = CLR_WHITE;    // lit edge of a bevel
inline constexpr LONG kShadow = CLR_DARKGRAY;
inline constexpr LONG kDark = CLR_BLACK;
inline constexpr LONG kText = CLR_BLACK;
inline constexpr LONG kGrayText = CLR_DARKGRAY;  // disabled
inline constexpr LONG kWell = CLR_WHITE;         // inside entry fields and lists
inline constexpr LONG kSelection = CLR_DARKBLUE;
inline constexpr LONG kSelectionText = CLR_WHITE;
inline constexpr LONG kTitle = CLR_DARKBLUE;
inline constexpr LONG kTitleInactive = CLR_DARKGRAY;
inline constexpr LONG kTitleText = CLR_WHITE;

void Fill(HPS hps, const RECTL& r, LONG color);
void HLine(HPS hps, LONG x0, LONG x1, LONG y, LONG color);  // x1 inclusive
void VLine(HPS hps, LONG x, LONG y0, LONG y1, LONG color);  // y1 inclusive
void Frame(HPS hps, const RECTL& r, LONG color);            // one-pixel outline inside r

enum class Bevel { Raised, Sunken };
// Two-pixel bevel just inside r (outer: light/dark, inner: face-light/shadow).
void Bevel3D(HPS hps, const RECTL& r, Bevel b);
// A thin etched line frame (group boxes): shadow then light, offset by one.
void Etched(HPS hps, const RECTL& r);
// A dotted rectangle just inside r.
void FocusRect(HPS hps, const RECTL& r);

RECTL Inset(const RECTL& r, LONG d);

// Text in r with DT_* flags; '~' marks the underlined mnemonic when
// DT_MNEMONIC is given.  Returns what WinDrawText returns.
SHORT Text(HPS hps, std::string_view s, RECTL r, LONG fg, LONG bg, USHORT flags);
// Width in pixels of s (without '~' handling).
LONG TextWidth(HPS hps, std::string_view s);

// Metrics of the system font.
struct Font {
    LONG ascender = 12, descender = 3, avgWidth = 7;
    LONG height() const { return ascender + descender; }
};
Font SystemFont();

}  // namespace zpm::look
