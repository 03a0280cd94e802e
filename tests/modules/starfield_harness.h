// starfield_harness.h — loads ZEPPNTS.DLL (through dlopen, never linked in),
// binds its real exports and turns its draw calls into journal lines.  Each
// test gets a freshly loaded module; the saver window, the platform and the
// fresh profile come from the flex harness.
#pragma once

#include "flex_harness.h"

namespace startest {

using flextest::FreshProfile;
using flextest::Platform;
using flextest::SaverWindow;

// The stars' options record: one little-endian 16-bit field.
inline std::vector<BYTE> StarsRecord(USHORT stars) { return {BYTE(stars), BYTE(stars >> 8)}; }

inline void StoreStars(const std::vector<BYTE>& rec) {
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "ZEPPNTS", "OPTIONS", rec.data(), ULONG(rec.size())));
}

// The stored record, empty when there is none.
inline std::vector<BYTE> StoredStars() {
    std::vector<BYTE> buf(64);
    ULONG cb = ULONG(buf.size());
    if (!PrfQueryProfileData(HINI_USERPROFILE, "ZEPPNTS", "OPTIONS", buf.data(), &cb)) return {};
    buf.resize(cb);
    return buf;
}

class LoadedStars {
public:
    LoadedStars() {
        const std::string path = flextest::DllPath("ZEPPNTS");
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            ADD_FAILURE() << "cannot load " << path << ": " << dlerror();
            return;
        }
        draw = sym<PFNZEPLODRAW>("ZEPLODRAWPROC");
        queryName = sym<PFNZEPLOQUERYNAME>("ZEPLOQUERYNAME");
        queryErase = sym<PFNZEPLOQUERYERASE>("ZEPLOQUERYERASE");
        init = sym<PFNZEPLOINIT>("ZEPLOINITPROC");
        term = sym<PFNZEPLOTERM>("ZEPLOTERMPROC");
        config = sym<PFNZEPLOCONFIG>("ZEPLOCONFIGPROC");
        dialogProc = sym<PFNWP>("PNTSDLGPROC");
        screenCleared = sym<USHORT*>("_screen_cleared");
        algName = sym<const char*>("_algName");
        algClear = sym<USHORT*>("_algClear");
        description = sym<const char*>("ZpmDescription");
    }
    ~LoadedStars() {
        if (handle_) dlclose(handle_);
    }
    LoadedStars(const LoadedStars&) = delete;
    LoadedStars& operator=(const LoadedStars&) = delete;

    bool ok() const { return handle_ && draw && queryName && queryErase && init && term && config && dialogProc; }

    BOOL Init(HWND hwnd = 0) { return init(0, hwnd, scratch_, reserved_); }
    BOOL Term(HWND hwnd = 0) { return term(0, hwnd, scratch_, reserved_); }

    // One draw call; returns its Gpi calls.
    std::vector<std::string> Frame(HWND hwnd, USHORT flags, BYTE* idle = nullptr) {
        HPS hps = WinGetPS(hwnd);
        auto lines = FrameIn(hps, hwnd, flags, idle);
        WinReleasePS(hps);
        return lines;
    }

    // The same with a presentation space the caller keeps across calls.
    std::vector<std::string> FrameIn(HPS hps, HWND hwnd, USHORT flags, BYTE* idle = nullptr) {
        BYTE awake = 1, status = 0;
        ZpmJournalStart(hps);
        draw(Platform::Get().hab, hps, hwnd, idle ? idle : &awake, &status, 0, flags);
        std::vector<std::string> lines;
        for (const auto& l : ZpmJournalLines())
            if (l.rfind("Gpi", 0) == 0) lines.push_back(l);
        ZpmJournalStop();
        EXPECT_EQ(status, 0) << "the star field never writes the status byte";
        return lines;
    }

    PFNZEPLODRAW draw = nullptr;
    PFNZEPLOQUERYNAME queryName = nullptr;
    PFNZEPLOQUERYERASE queryErase = nullptr;
    PFNZEPLOINIT init = nullptr;
    PFNZEPLOTERM term = nullptr;
    PFNZEPLOCONFIG config = nullptr;
    PFNWP dialogProc = nullptr;
    USHORT* screenCleared = nullptr;
    const char* algName = nullptr;
    USHORT* algClear = nullptr;
    const char* description = nullptr;

private:
    template <class T>
    T sym(const char* name) {
        void* p = dlsym(handle_, name);
        if (!p) ADD_FAILURE() << "ZEPPNTS does not export " << name;
        return reinterpret_cast<T>(p);
    }
    void* handle_ = nullptr;
    BYTE scratch_[ZEPLO_SCRATCH_SIZE] = {};
    BYTE reserved_[ZEPLO_RESERVED_SIZE] = {};
};

}  // namespace startest
