// profile.cpp — PrfQueryProfileData, PrfQueryProfileSize, PrfWriteProfileData.
//
// HINI_USERPROFILE and HINI_PROFILE (0) both name the user profile; any
// other handle fails.  Reading with a NULL key gives the application's key
// names, with a NULL application the application names, as a list of
// NUL-terminated names ending with an empty one.  Writing with NULL data
// deletes the key, with a NULL key the whole application; a NULL
// application, or a name the file cannot hold (a line break, blanks around
// it, "=" in a key), fails and changes nothing.
#include <cstring>
#include <optional>

#include "pm/prf.h"
#include "profile/store.h"

namespace zpm {
namespace {

bool IsUserProfile(HINI h) { return h == HINI_USERPROFILE || h == HINI_PROFILE; }

Bytes NameList(const std::vector<std::string>& names) {
    Bytes out;
    for (const auto& n : names) {
        out.insert(out.end(), n.begin(), n.end());
        out.push_back(0);
    }
    out.push_back(0);
    return out;
}

// The bytes a query returns; nullopt when there is no such thing.
std::optional<Bytes> Lookup(PCSZ app, PCSZ key) {
    auto f = ReadProfile();
    if (!f) return std::nullopt;
    if (!app) return NameList(f->Apps());
    if (!key) {
        if (!f->HasApp(app)) return std::nullopt;
        return NameList(f->Keys(app));
    }
    const Bytes* v = f->Find(app, key);
    if (!v) return std::nullopt;
    return *v;
}

using Edit = std::function<void(IniFile&)>;
thread_local std::optional<std::vector<Edit>> t_batch;

bool Apply(Edit edit) {
    if (t_batch) {
        t_batch->push_back(std::move(edit));
        return true;
    }
    return ChangeProfile(edit);
}

}  // namespace
}  // namespace zpm

using namespace zpm;

extern "C" {

// A record longer than the buffer: the buffer is filled, *pcbBuf is its
// size and the result is TRUE (PrfQueryProfileSize tells the whole size).
BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, PULONG pcbBuf) {
    if (!IsUserProfile(hini) || !pcbBuf) return FALSE;
    if (*pcbBuf > 0 && !pBuffer) return FALSE;
    auto data = Lookup(pszApp, pszKey);
    if (!data) return FALSE;
    ULONG n = data->size() < *pcbBuf ? static_cast<ULONG>(data->size()) : *pcbBuf;
    if (n) std::memcpy(pBuffer, data->data(), n);
    *pcbBuf = n;
    return TRUE;
}

BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pcbData) {
    if (!IsUserProfile(hini) || !pcbData) return FALSE;
    auto data = Lookup(pszApp, pszKey);
    if (!data) return FALSE;
    *pcbData = static_cast<ULONG>(data->size());
    return TRUE;
}

BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void* pData, ULONG cbData) {
    if (!IsUserProfile(hini) || !pszApp || !IniFile::ValidApp(pszApp)) return FALSE;
    if (pszKey && !IniFile::ValidKey(pszKey)) return FALSE;
    if (pszKey && pData && cbData > 0x7FFFFFFFu) return FALSE;
    std::string app = pszApp;
    std::optional<std::string> key;
    if (pszKey) key = pszKey;
    std::optional<Bytes> data;
    if (pszKey && pData) {
        const auto* p = static_cast<const uint8_t*>(pData);
        data = Bytes(p, p + cbData);
    }
    bool ok = Apply([app = std::move(app), key = std::move(key), data = std::move(data)](IniFile& f) {
        if (!key) {
            f.DeleteApp(app);
        } else if (!data) {
            f.DeleteKey(app, *key);
        } else {
            f.Set(app, *key, *data);
        }
    });
    return ok ? TRUE : FALSE;
}

void ZpmPrfBeginBatch(HINI hini) {
    if (IsUserProfile(hini)) t_batch.emplace();
}

BOOL ZpmPrfCommitBatch(HINI hini) {
    if (!IsUserProfile(hini) || !t_batch) return FALSE;
    std::vector<Edit> edits = std::move(*t_batch);
    t_batch.reset();
    if (edits.empty()) return TRUE;
    bool ok = ChangeProfile([&](IniFile& f) {
        for (const Edit& e : edits) e(f);
    });
    return ok ? TRUE : FALSE;
}

}  // extern "C"
