// semword.h — the 32-bit word in shared memory that is a system semaphore.
//
// bit 0       set (1) or clear (0)
// bits 1-15   count of clears, so a waiter that sleeps through a clear and a
//             new set still sees that the semaphore was cleared
// bits 16-30  count of interruptions: a suspension changes the word so that a
//             futex wait on it returns and the thread can park
// bit 31      someone may be blocked on the word: only then does a clear
//             make the system call that wakes waiters
// Waiters block on the word with a process-shared futex.
#pragma once

#include <atomic>
#include <cstdint>

namespace zpm {

inline bool SemWordIsSet(uint32_t v) { return (v & 1u) != 0; }
inline uint32_t SemWordClears(uint32_t v) { return (v >> 1) & 0x7FFFu; }

void SemWordSet(std::atomic<uint32_t>& w);
void SemWordClear(std::atomic<uint32_t>& w);      // wakes every waiter
void SemWordInterrupt(std::atomic<uint32_t>& w);  // wakes every waiter; they re-check
// Blocks while the word still holds `seen`, at most timeoutNs (< 0: no limit).
// Returns early on any change or a spurious wake; the caller re-checks.
void SemWordBlock(std::atomic<uint32_t>& w, uint32_t seen, long long timeoutNs);

}  // namespace zpm
