/* sprite.h — the memory device context and presentation space that the
 * bitmap algorithms share: Bouncing Smiley and Binky copy their pictures
 * from it, and Breakdown makes it the home of its falling piece.  Whoever
 * starts up last has replaced it. */
#ifndef ZEPDRAW_SPRITE_H
#define ZEPDRAW_SPRITE_H

#include "drawlib.h"

/* Device-open data of every memory context: no logical address, the
 * "DISPLAY" driver, nothing else. */
ZEPDRAW_EXPORT PSZ _dcdatablk[8];

/* The pictures Bouncing Smiley and Binky keep (sprites.cpp). */
ZEPDRAW_EXPORT HBITMAP _hSmileyBMP;
ZEPDRAW_EXPORT HBITMAP _hBinkyBMP;
ZEPDRAW_EXPORT BYTE _binkyLoaded;

namespace zepdraw {

struct SpriteSurface {
    HDC dc = 0;
    HPS ps = 0;
};
extern SpriteSurface sprite;

/* A memory context for the display, as every bitmap algorithm opens it. */
HDC OpenMemoryDC(HAB hab);
/* A presentation space of cx × cy pels on dc. */
HPS CreateMemoryPS(HAB hab, HDC dc, LONG cx, LONG cy);

/* Gives back every platform object the bitmap algorithms keep between calls
 * (breakdown.cpp); run when the library is unloaded. */
void ReleaseBitmapObjects();

}  // namespace zepdraw

#endif
