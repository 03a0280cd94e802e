/* classic.h — what the parts of ZEPCLASS share: the options, the draw
 * library as loaded at run time, and the dialog procedure. */
#ifndef ZEPCLASS_CLASSIC_H
#define ZEPCLASS_CLASSIC_H

#include "pm/pm.h"

namespace classic {

/* The choice that means a new algorithm at every activation. */
constexpr USHORT kRandom = 0xFFFF;

/* The options record as stored: two little-endian 16-bit fields. */
struct Options {
    USHORT choice = kRandom;  // an algorithm number, or kRandom
    USHORT param = 0;         // passed to a chosen algorithm; Random passes 0
};
constexpr ULONG kOptionsSize = 4;
extern Options options;

/* ZEPDRAW, loaded on first use and kept until term. */
bool OpenDrawLibrary();
void CloseDrawLibrary();
USHORT AlgorithmCount();              // 0 while the library cannot be loaded
const char* AlgorithmName(USHORT n);  // "" outside the table
bool ErasesFirst(USHORT n);
VOID DrawStep(HAB hab, HPS hps, HWND hwnd, USHORT algorithm, LONG param, PBYTE idle, bool reset);

/* What a chosen algorithm does with the parameter, or null when it has none. */
const char* ParameterUse(USHORT algorithm);

}  // namespace classic

extern "C" PM_API MRESULT CLASSDLGPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

#endif
