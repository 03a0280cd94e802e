// signals.h — SIGTERM, SIGINT and SIGHUP as close requests to the saver
// window, so that they end the program in order and the settings are saved.
#pragma once

// Installs the handlers and starts the thread that turns them into WM_CLOSE.
void StartCloseOnSignals();

// True once one of the signals arrived.
bool CloseSignalled();
