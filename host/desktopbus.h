// desktopbus.h — the saver on the session bus: org.freedesktop.ScreenSaver
// (what video players and browsers use to ask for no saver), the MIT
// screen-saver idle time of the X server (XResetScreenSaver, as `xset s
// reset` sends it, counts as input), and the control options of the
// command line, which talk to the same service.
#pragma once

#include <atomic>

// Set while a client of the bus holds an inhibit, or while a recent
// XResetScreenSaver has not let the X server's idle time reach the
// time-out: the monitor does not activate by time-out then.
extern std::atomic<bool> g_saverInhibited;
// Set by a request to activate now (SetActive(true)); the monitor takes it
// on its next pass, inhibited or not: the user asked.
extern std::atomic<bool> g_activateAsked;
// Set by SetActive(false) and SimulateUserActivity, beside the input
// semaphore: the monitor takes it as input on its next pass.
extern std::atomic<bool> g_deactivateAsked;

// Starts serving on the session bus (a thread of its own) under
// org.freedesktop.ScreenSaver and org.zeplo.Saver.  Without a bus it says so
// once on stderr and the saver works without it; when another program owns
// the standard name it says so once and serves the control options only.
void StartDesktopBus();
// Stops serving and leaves the bus; the saver window still exists.
void StopDesktopBus();

// The idle watcher (re)starts counting towards the time-out: the service
// asks the X server for its idle time only when that count can reach it.
void NoteIdleCountStart();
// The saver window was shown or hidden (for ActiveChanged); any thread.
void NoteSaverVisibility();

// --activate, --deactivate, --exit, --status as the only argument: talks to
// the running saver and gives the exit status; -1 when argv holds none of
// them.
int RunControlCommand(int argc, char** argv);
