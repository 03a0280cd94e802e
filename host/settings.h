// settings.h — the host's settings in the user profile, application
// "ZEPLO": read once at start-up, written once at an orderly end.
#pragma once

#include <vector>

#include "pm/types.h"

inline constexpr const char* kSettingsApp = "ZEPLO";

// "MISCOPTIONS" bits as stored.
inline constexpr ULONG MO_RUNPGM = 0x01;
inline constexpr ULONG MO_CLEARSCREEN = 0x02;
inline constexpr ULONG MO_RANDOM = 0x04;
inline constexpr ULONG MO_RUNEVERY = 0x08;

void LoadSettings();
// Says on stderr when the settings could not be stored.
void SaveSettings();
// False when the profile exists but cannot be read (as opposed to empty).
bool ProfileReadable();

// Sets HostOptions/DrawFlags bits from a stored value (only sets bits).
void MapOptionsIn(ULONG options);
// Builds the stored value from the in-memory bits.
void MapOptionsOut(ULONG* options);

// The usable part of a "ZEPLODLLS" record of `got` bytes (-1: unreadable)
// read for `count` slots: the slots whose terminator lies within the bytes
// read, in order, and for each stored slot its new 1-based index (0 = left
// out).
struct ModuleListRecord {
    std::vector<char> slots;  // count × 64 bytes
    USHORT count = 0;
    std::vector<USHORT> newIndex;
};
ModuleListRecord ModuleListFromRecord(const char* raw, long got, USHORT count);
