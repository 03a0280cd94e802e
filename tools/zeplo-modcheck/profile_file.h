// profile_file.h — the options records in the scratch profile.  The
// platform has no call that lists applications, so their names come from
// the profile file itself; the records are then read through the Prf calls.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace modcheck {

using Record = std::vector<unsigned char>;

// Every application of the profile at `path` that has an "OPTIONS" record,
// with that record; empty when the file does not exist.
std::map<std::string, Record> OptionsRecords(const std::string& path);

// "0100 2c01" — the record as 16-bit fields, as stored.
std::string RecordText(const Record& r);

}  // namespace modcheck
