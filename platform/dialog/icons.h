// icons.h — the message box icons, drawn with the primitives: a red stop
// sign (MB_ICONHAND), a yellow warning triangle with "!" (MB_ICONEXCLAMATION),
// a question mark and an information sign.
#pragma once

#include "pm/pm.h"

namespace zpm {

// Draws icon `id` (kIconHand … kIconAsterisk of dialog.h) centred in r.
void PaintIcon(HPS hps, const RECTL& r, int id);

}  // namespace zpm
