// stuckdraw.h — ending in order although a module's draw call hangs.
#pragma once

// Bracket every call into the module's draw entry (main thread).
void DrawCallBegins();
void DrawCallEnds();

// Called by the signal thread once it has posted the close request:
// returns when the main thread has taken it; ends the program itself when
// a draw call keeps the main thread for longer than a short grace.
void WaitForCloseToBeTaken();
