// store.h — the user profile's file: where it is, reading it, and the one
// safe way to change it.
//
// The file is USER_INI, else $XDG_CONFIG_HOME/zeplo/user.ini, else
// ~/.config/zeplo/user.ini.  Reads use a copy cached until the file changes.
// A change takes an exclusive lock on "<file>.lock", reads the file afresh,
// edits it, writes a temporary file beside it, syncs it, renames it over the
// file and syncs the directory: a writer killed at any point leaves the old
// file or the new one, never a torn one.  Files are 0600, a missing
// directory is made 0700.  Damaged lines are reported once on stderr.
#pragma once

#include <functional>
#include <optional>

#include "profile/inifile.h"

namespace zpm {

// The current contents (empty when there is no file yet); nullopt when the
// file exists but cannot be read.
std::optional<IniFile> ReadProfile();

// Applies `edit` to the current contents and stores the result; false when
// the file could not be read or written (the file is then unchanged).
bool ChangeProfile(const std::function<void(IniFile&)>& edit);

// Forgets the cache and the damaged lines already reported.
void ResetProfileStore();

}  // namespace zpm
