// ps_api.cpp — presentation spaces and device contexts: WinGetPS and
// WinReleasePS for windows and the desktop, memory device contexts and the
// memory presentation spaces created on them.
#include <cstring>

#include "core/lock.h"
#include "core/screen.h"
#include "gpi/font.h"
#include "gpi/state.h"
#include "pm/win.h"

namespace zpm {

namespace {

// Creates, links and destroys presentation spaces and device contexts, which callers know only by
// handle. A space and its context name each other through ps->hdc and dc->ps, and the two fields
// must change together, or one is left holding a dead handle. Window spaces come from WinGetPS and
// end in WinReleasePS, which carries the attributes of windows with their own space over to the
// next WinGetPS; memory spaces go through GpiCreatePS, GpiAssociate and GpiDestroyPS. The API
// calls that touch these tables take the SystemLock first.
void DisassociateDc(PresentationSpace& ps) {
    if (ps.hdc == 0) return;
    if (DeviceContext* dc = Gpi().dc.find(ps.hdc)) dc->ps = 0;
    ps.hdc = 0;
}

// Clears the link on both sides, so the bitmap no longer counts as selected. A bitmap that is
// already gone is passed over.
void DeselectBitmap(PresentationSpace& ps) {
    if (ps.bitmap == 0) return;
    if (Bitmap* bm = Gpi().bitmaps.find(ps.bitmap)) bm->selectedIn = 0;
    ps.bitmap = 0;
}

// Resolution reported for the screen and memory devices: 96 dpi.
constexpr LONG kPelsPerMetre = 3780;

LONG Capability(LONG index) {
    Surface& screen = ScreenSurface();
    const FontMetricsPx& fm = SystemFontMetrics();
    switch (index) {
        case CAPS_FAMILY:
            return 0;
        case CAPS_IO_CAPS:
            return 1;
        case CAPS_TECHNOLOGY:
            return 1;
        case CAPS_DRIVER_VERSION:
            return 0x0200;
        case CAPS_WIDTH:
            return screen.width();
        case CAPS_HEIGHT:
            return screen.height();
        case CAPS_WIDTH_IN_CHARS:
            // The guard avoids a division by zero. With 1024 pixels and an average width of 7, 146
            // whole characters fit.
            return fm.aveCharWidth > 0 ? screen.width() / fm.aveCharWidth : 0;
        case CAPS_HEIGHT_IN_CHARS:
            return fm.baselineExt > 0 ? screen.height() / fm.baselineExt : 0;
        case CAPS_HORIZONTAL_RESOLUTION:
        case CAPS_VERTICAL_RESOLUTION:
            // 96 pels an inch divided by 0.0254 metres is 3779.5, rounded up.
            return kPelsPerMetre;
        case CAPS_CHAR_WIDTH:
        case CAPS_SMALL_CHAR_WIDTH:
            return fm.aveCharWidth;
        case CAPS_CHAR_HEIGHT:
        case CAPS_SMALL_CHAR_HEIGHT:
            return fm.baselineExt;
        case CAPS_COLORS:
            return 1L << 24;
        case CAPS_COLOR_PLANES:
            return 1;
        case CAPS_COLOR_BITCOUNT:
            return 24;
        case CAPS_COLOR_TABLE_SUPPORT:
            return 1;
        default:
            return 0;
    }
}

}  // namespace
}  // namespace zpm

using namespace zpm;

extern "C" {

PM_API HPS WinGetPS(HWND hwnd) {
    SystemLock lock;
    auto ps = std::make_unique<PresentationSpace>();
    if (hwnd != HWND_DESKTOP) {
        WindowDrawInfo info;
        if (!QueryWindowDrawInfo(hwnd, &info)) return 0;
        auto kept = Gpi().kept.find(hwnd);
        // Only the PsAttributes part is copied from the last release. Kind and window are set
        // afterwards for every space.
        if (info.ownPs && kept != Gpi().kept.end()) static_cast<PsAttributes&>(*ps) = kept->second;
    }
    ps->kind = PsKind::Window;
    ps->hwnd = hwnd;
    return Gpi().ps.add(std::move(ps));
}

PM_API BOOL WinReleasePS(HPS hps) {
    SystemLock lock;
    PresentationSpace* ps = Gpi().ps.find(hps);
    // Memory spaces are refused here, because their bitmap and context links have to be undone by
    // GpiDestroyPS.
    if (!ps || ps->kind != PsKind::Window) return FALSE;
    WindowDrawInfo info;
    // A window destroyed in the meantime fails the query, so nothing is stored for it. The copy
    // has to come before remove(), which deletes the space.
    if (ps->hwnd != HWND_DESKTOP && QueryWindowDrawInfo(ps->hwnd, &info) && info.ownPs)
        Gpi().kept[ps->hwnd] = static_cast<const PsAttributes&>(*ps);
    Gpi().ps.remove(hps);
    return TRUE;
}

PM_API BOOL GpiResetPS(HPS hps, ULONG flOptions) {
    SystemLock lock;
    PresentationSpace* ps = Gpi().ps.find(hps);
    // Any one of the three options is enough, and they all reset the same attributes.
    if (!ps || (flOptions & (GRES_ATTRS | GRES_SEGMENTS | GRES_ALL)) == 0) return FALSE;
    // Assigning through the base leaves what PresentationSpace itself adds as it was.
    static_cast<PsAttributes&>(*ps) = PsAttributes{};
    return TRUE;
}

PM_API HWND WinWindowFromDC(HDC) { return 0; }

}  // extern "C"

namespace {
// WinBeginPaint and WinEndPaint in the window core hand out these.
[[maybe_unused]] const bool kPaintSpaces = (zpm::SetPaintSpaces(&WinGetPS, &WinReleasePS), true);
}  // namespace

extern "C" {

PM_API HDC DevOpenDC(HAB, LONG lType, PCSZ, LONG lCount, PDEVOPENDATA, HDC hdcComp) {
    SystemLock lock;
    // Only memory and information contexts exist; the device-open data
    // names the display, which is the only device.
    if (lType != OD_MEMORY && lType != OD_INFO) return 0;
    if (lCount < 0) return 0;
    // The compatible context only has to exist; nothing is taken from it.
    if (hdcComp != 0 && !Gpi().dc.find(hdcComp)) return 0;
    auto dc = std::make_unique<DeviceContext>();
    dc->type = lType;
    return Gpi().dc.add(std::move(dc));
}

PM_API HMF DevCloseDC(HDC hdc) {
    SystemLock lock;
    DeviceContext* dc = Gpi().dc.find(hdc);
    if (!dc) return 0;
    // A PS still on it stays valid but draws nothing from now on.
    if (PresentationSpace* ps = Gpi().ps.find(dc->ps)) ps->hdc = 0;
    Gpi().dc.remove(hdc);
    return 1;
}

PM_API BOOL DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, PLONG alArray) {
    SystemLock lock;
    // A count of zero is valid even with a null array.
    if (!Gpi().dc.find(hdc) || lStart < 0 || lCount < 0 || (lCount > 0 && !alArray)) return FALSE;
    for (LONG i = 0; i < lCount; ++i) alArray[i] = Capability(lStart + i);
    return TRUE;
}

PM_API HPS GpiCreatePS(HAB, HDC hdc, PSIZEL psizlSize, ULONG flOptions) {
    SystemLock lock;
    DeviceContext* dc = nullptr;
    if (flOptions & GPIA_ASSOC) {
        dc = Gpi().dc.find(hdc);
        // A context carries one space at a time, and information contexts carry none.
        if (!dc || dc->ps != 0 || dc->type != OD_MEMORY) return 0;
    }
    auto ps = std::make_unique<PresentationSpace>();
    ps->kind = PsKind::Memory;
    if (psizlSize) ps->size = *psizlSize;
    ps->hdc = dc ? hdc : 0;
    HPS h = Gpi().ps.add(std::move(ps));
    // Linked only once the handle exists: if the table is full, h is 0 and the context stays free.
    if (dc && h) dc->ps = h;
    return h;
}

PM_API BOOL GpiAssociate(HPS hps, HDC hdc) {
    SystemLock lock;
    PresentationSpace* ps = Gpi().ps.find(hps);
    if (!ps || ps->kind != PsKind::Memory) return FALSE;
    // Detaching succeeds even when nothing was attached.
    if (hdc == 0) {
        DisassociateDc(*ps);
        return TRUE;
    }
    DeviceContext* dc = Gpi().dc.find(hdc);
    // Both sides must be free, so moving a space to another context takes a call with 0 first.
    if (!dc || dc->ps != 0 || ps->hdc != 0 || dc->type != OD_MEMORY) return FALSE;
    dc->ps = hps;
    ps->hdc = hdc;
    return TRUE;
}

PM_API BOOL GpiDestroyPS(HPS hps) {
    SystemLock lock;
    PresentationSpace* ps = Gpi().ps.find(hps);
    if (!ps) return FALSE;
    // Both links are undone while the object still exists. Otherwise the context would keep naming
    // this space, and GpiCreatePS and GpiAssociate would refuse it from then on.
    DeselectBitmap(*ps);
    DisassociateDc(*ps);
    Gpi().ps.remove(hps);
    return TRUE;
}

}  // extern "C"
