// bitmap_api.cpp — bitmaps: created from a header, loaded from a module's
// resources, selected into memory presentation spaces, deleted.
//
// A bitmap keeps its pixels as 0x00RRGGBB whatever its stated bit count, so
// copies between bitmaps and the screen reproduce every pixel exactly; the
// bit count is what GpiQueryBitmapParameters reports.
#include <cstdio>

#include "gpi/bmpfile.h"
#include "gpi/call.h"
#include "pm/dos.h"

namespace zpm {
namespace {

bool ValidBitCount(USHORT b) { return b == 1 || b == 4 || b == 8 || b == 24 || b == 32; }

HBITMAP AddBitmap(Surface pixels, USHORT bitCount) {
    auto bm = std::make_unique<Bitmap>();
    bm->pixels = std::move(pixels);
    bm->bitCount = bitCount;
    return Gpi().bitmaps.add(std::move(bm));
}

// Nearest-pixel scaling that samples at pixel centres: the source column is (2x + 1) * srcWidth /
// (2w), rounded down. Widening 2 columns to 4 gives 0, 0, 1, 1. As 2x + 1 is less than 2w, the
// result stays below the source size and needs no clamp; the 64-bit products keep large sizes from
// overflowing.
Surface Stretch(const Surface& src, int32_t w, int32_t h) {
    Surface out(w, h);
    for (int32_t y = 0; y < h; ++y) {
        int32_t sy = int32_t((int64_t(y) * 2 + 1) * src.height() / (int64_t(h) * 2));
        for (int32_t x = 0; x < w; ++x) {
            int32_t sx = int32_t((int64_t(x) * 2 + 1) * src.width() / (int64_t(w) * 2));
            out.at(x, y) = src.at(sx, sy);
        }
    }
    return out;
}

}  // namespace
}  // namespace zpm

using namespace zpm;

extern "C" {

PM_API HBITMAP GpiCreateBitmap(HPS hps, const BITMAPINFOHEADER* hdr, ULONG flOptions, const BYTE* pbInit,
                               const BITMAPINFO* info) {
    SystemLock lock;
    // The presentation space must exist, but the new bitmap is not tied to it; GpiSetBitmap makes
    // that link.
    if (!Gpi().ps.find(hps) || !hdr) return GPI_ERROR;
    if (hdr->cbFix < sizeof(BITMAPINFOHEADER) || hdr->cPlanes != 1 || !ValidBitCount(hdr->cBitCount))
        return GPI_ERROR;
    // Multiplied in 64 bits because two sides near 65535 would overflow an int.
    if (hdr->cx == 0 || hdr->cy == 0 || uint64_t(hdr->cx) * hdr->cy > kMaxBitmapPixels) return GPI_ERROR;
    Surface pixels(hdr->cx, hdr->cy);
    if (flOptions & CBM_INIT) {
        if (!pbInit) return GPI_ERROR;
        const uint8_t* palette = nullptr;
        size_t count = 0;
        // Depths up to 8 store palette indices, so the caller's argbColor must hold all 2^bits
        // triples, 16 of them for 4 bits. 24 and 32 bits carry their colours in the rows and need
        // no info.
        if (hdr->cBitCount <= 8) {
            if (!info) return GPI_ERROR;
            palette = reinterpret_cast<const uint8_t*>(info->argbColor);
            count = size_t(1) << hdr->cBitCount;
        }
        DecodeBitmapRows(pbInit, hdr->cx, hdr->cy, hdr->cBitCount, palette, count, pixels);
    }
    return AddBitmap(std::move(pixels), hdr->cBitCount);
}

PM_API HBITMAP GpiLoadBitmap(HPS hps, HMODULE hmod, USHORT id, LONG lWidth, LONG lHeight) {
    SystemLock lock;
    // Negative sizes are refused here; zero is valid and is handled below.
    if (!Gpi().ps.find(hps) || lWidth < 0 || lHeight < 0) return GPI_ERROR;
    const void* data = nullptr;
    ULONG size = 0;
    if (DosGetResource2(hmod, RT_BITMAP, id, &data, &size) != 0 || !data) return GPI_ERROR;
    BitmapImage img;
    std::string why;
    if (!ParseBitmapFile(static_cast<const uint8_t*>(data), size, &img, &why)) {
        std::fprintf(stderr, "zeplo: bitmap %u of module %u refused: %s\n", unsigned(id), unsigned(hmod),
                     why.c_str());
        return GPI_ERROR;
    }
    // A zero keeps the file's own size for that side alone, so proportions may change: a 100 by 50
    // picture loaded with width 200 and height 0 becomes 200 by 50.
    int32_t w = lWidth ? lWidth : img.pixels.width(), h = lHeight ? lHeight : img.pixels.height();
    // ParseBitmapFile has checked the file's size, but the requested size is the caller's, so the
    // limit is applied again before Stretch allocates.
    if (uint64_t(w) * uint64_t(h) > kMaxBitmapPixels) return GPI_ERROR;
    if (w != img.pixels.width() || h != img.pixels.height()) img.pixels = Stretch(img.pixels, w, h);
    return AddBitmap(std::move(img.pixels), img.bitCount);
}

PM_API BOOL GpiQueryBitmapParameters(HBITMAP hbm, PBITMAPINFOHEADER p) {
    SystemLock lock;
    Bitmap* bm = Gpi().bitmaps.find(hbm);
    if (!bm || !p) return FALSE;
    p->cbFix = sizeof(BITMAPINFOHEADER);
    p->cx = USHORT(bm->pixels.width());
    p->cy = USHORT(bm->pixels.height());
    p->cPlanes = 1;
    p->cBitCount = bm->bitCount;
    return TRUE;
}

PM_API HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm) {
    SystemLock lock;
    PresentationSpace* ps = Gpi().ps.find(hps);
    if (!ps || ps->kind != PsKind::Memory) return HBM_ERROR;
    Bitmap* next = nullptr;
    if (hbm != 0) {
        next = Gpi().bitmaps.find(hbm);
        // A bitmap belongs to at most one presentation space at a time. Selecting it again into
        // the space that already holds it is allowed.
        if (!next || (next->selectedIn != 0 && next->selectedIn != hps)) return HBM_ERROR;
    }
    HBITMAP prev = ps->bitmap;
    // The old bitmap is released before the new one is marked. When both are the same bitmap, the
    // reverse order would leave selectedIn at 0, and GpiDeleteBitmap would then remove a bitmap
    // that ps->bitmap still names.
    if (Bitmap* old = Gpi().bitmaps.find(prev)) old->selectedIn = 0;
    ps->bitmap = hbm;
    if (next) next->selectedIn = hps;
    return prev;
}

PM_API BOOL GpiDeleteBitmap(HBITMAP hbm) {
    SystemLock lock;
    Bitmap* bm = Gpi().bitmaps.find(hbm);
    // A selected bitmap cannot be deleted, which keeps ps->bitmap from naming a removed one.
    // Selecting another bitmap, or 0, into that space frees it first.
    if (!bm || bm->selectedIn != 0) return FALSE;
    Gpi().bitmaps.remove(hbm);
    return TRUE;
}

}  // extern "C"
