// preview_ticker.cpp — one tick of the preview ticker: a UM_PREVIEWTICK to
// the dialog that holds the preview control.  The ticker sleeps its 10 ms
// also when there is no control, so a resumed ticker never spins.
#include "activation_engine.h"

namespace activation {

ULONG PreviewTick(HWND preview, const std::function<HWND(HWND)>& parentOf,
                  const std::function<void(HWND)>& post) {
    if (preview != 0) post(parentOf(preview));
    return kPreviewTickMs;
}

}  // namespace activation
