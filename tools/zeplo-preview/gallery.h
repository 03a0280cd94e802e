// gallery.h — --gallery DIR: every module and every algorithm, one PNG and
// one GIF each.
#pragma once

#include "cmdline.h"

namespace preview {

// Renders the whole gallery into o.gallery; 0 when every picture was written.
int RunGallery(const PreviewOptions& o);

}  // namespace preview
