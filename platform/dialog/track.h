// track.h — moving and sizing a dialog's frame: the system menu's Move and
// Size (arrow keys, Enter keeps, Esc puts it back), dragging the title bar
// and dragging the sizing border.  One track runs at a time; while it runs
// the frame holds the keyboard (a keyboard track) or the pointer capture
// (a drag).
#pragma once

#include "pm/pm.h"

namespace zpm {

enum class TrackKind { Move, Size };

// Whether the frame can be sized: it has a sizing border.
bool CanSize(HWND frame);

// Starts a keyboard track (Move or Size from the system menu).
void BeginKeyboardTrack(HWND frame, TrackKind kind);

// A button-1 press at p (frame coordinates): starts a drag when p lies in
// the title bar or, for a sizing frame, on its border.  True if it did.
bool BeginMouseTrack(HWND frame, POINTL p);

bool IsTracking(HWND frame);

// Offers a message to the running track; true (with *result set) if the
// track took it.
bool TrackMessage(HWND frame, USHORT msg, MPARAM mp1, MPARAM mp2, MRESULT* result);

}  // namespace zpm
