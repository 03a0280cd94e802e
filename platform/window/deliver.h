// deliver.h — how a message reaches a window procedure: directly on the
// window's own thread, through the owner thread's sent-message list from any
// other thread.  Window procedures and hooks are always called with the
// SystemLock released, so a procedure may block (suspend a thread, run a
// modal loop, wait on a semaphore) without stalling the rest of the system.
#pragma once

#include "window/state.h"

namespace zpm::win {

// Calls the window's procedure on this thread.  0 for a stale handle.
MRESULT CallProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// A state notification: sent directly on the window's own thread, queued
// without waiting for a window of another thread.
void Notify(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// Handles the oldest message sent to this queue by another thread.  False
// when there was none.  Call with the lock held, on the queue's thread.
bool ProcessOneSent(Queue& q);

// Answers every pending send of a dying queue with 0.
void FailPendingSends(Queue& q);

// Something a test may be waiting for changed (a queue went idle, an input
// event was delivered).
void NoteActivity();
Waiter& ActivityWaiter();

}  // namespace zpm::win
