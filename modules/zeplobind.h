// zeplobind.h — the one binder of a graphics module's six entry points, for
// the host, the preview tool and the tests.  `lookup(name)` finds an export
// (DosGetProcAddr, dlsym, …) and returns null when there is none.  Every
// slot is written, a failed lookup with null, so nothing of a module bound
// before stays behind.
#pragma once

#include <type_traits>

#include "zeplomod.h"

struct ZeploEntries {
    PFNZEPLODRAW draw = nullptr;
    PFNZEPLOQUERYNAME queryName = nullptr;
    PFNZEPLOQUERYERASE queryErase = nullptr;
    PFNZEPLOINIT init = nullptr;
    PFNZEPLOTERM term = nullptr;
    PFNZEPLOCONFIG config = nullptr;
};

template <typename Lookup>
void BindZeploEntries(Lookup lookup, ZeploEntries* e) {
    auto bind = [&](const char* name, auto* slot) {
        *slot = reinterpret_cast<std::remove_reference_t<decltype(*slot)>>(lookup(name));
    };
    bind(ZEPLO_EXPORT_DRAW, &e->draw);
    bind(ZEPLO_EXPORT_NAME, &e->queryName);
    bind(ZEPLO_EXPORT_ERASE, &e->queryErase);
    bind(ZEPLO_EXPORT_INIT, &e->init);
    bind(ZEPLO_EXPORT_TERM, &e->term);
    bind(ZEPLO_EXPORT_CONFIG, &e->config);
}

// The first of the five entries a saver run calls that is missing (the
// configuration entry is asked for only when withConfig), or null.
inline const char* MissingZeploEntry(const ZeploEntries& e, bool withConfig) {
    return !e.draw                   ? ZEPLO_EXPORT_DRAW
           : !e.queryName            ? ZEPLO_EXPORT_NAME
           : !e.queryErase           ? ZEPLO_EXPORT_ERASE
           : !e.init                 ? ZEPLO_EXPORT_INIT
           : !e.term                 ? ZEPLO_EXPORT_TERM
           : withConfig && !e.config ? ZEPLO_EXPORT_CONFIG
                                     : nullptr;
}
