// semshared.h — one system semaphore as a small shared-memory file.
//
// "\SEM\INPUT.SEM" lives in /dev/shm/zeplo-<uid>-sem-<hash of the upper-case
// name>, mode 0600, owned by the user (zeplo-<uid>-<ns>-sem-… with the
// environment variable ZPM_SEM_NAMESPACE=<ns>, for tests that run hosts side
// by side).  Its creator holds an open-file-
// description lock on the file for as long as the semaphore exists; the kernel
// drops that lock when the creator closes it or dies, so a name left by a
// killed process counts as free and is taken over, and opening it fails.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "pm/types.h"

namespace zpm {

// "\sem\input.sem" -> "\SEM\INPUT.SEM"; empty when it is no semaphore name.
std::string NormalizeSemName(std::string_view name);

class SharedSemaphore {
public:
    // Return the platform's code; *out is set on success.
    static USHORT Create(const std::string& normName, std::unique_ptr<SharedSemaphore>* out);
    static USHORT Open(const std::string& normName, std::unique_ptr<SharedSemaphore>* out);
    // The shared file that stands for the name now (namespace included);
    // valid until the calling thread's next call.
    static const std::string& FileFor(const std::string& normName);
    ~SharedSemaphore();
    SharedSemaphore(const SharedSemaphore&) = delete;
    SharedSemaphore& operator=(const SharedSemaphore&) = delete;

    std::atomic<uint32_t>& word();
    // A clear stamps the time (monotonic nanoseconds, never going back)
    // before it clears the word; creation counts as the first clear.
    void stampClear();
    uint64_t lastClearNs() const;
    bool isCreator() const { return creator_; }
    // Ends the semaphore for everyone (the creator closed it): the name is
    // free and cannot be opened; this process's handles keep the mapping.
    void Retire();

private:
    SharedSemaphore(int fd, void* map, bool creator, std::string path);
    int fd_;
    void* map_;
    bool creator_;
    std::string path_;
};

}  // namespace zpm
