// firstmodules.h — the modules a profile without a module list starts with,
// in list order, where they are installed: the four flex figures, the star
// field, the classic animations and the space pictures.  Shared by the
// host's first run and zeplo-setup.
#pragma once

inline constexpr const char* kFirstModules[] = {"ZEPQIX",  "ZEPTRQX",  "ZEPOVQX", "ZEPBXQX",
                                                "ZEPPNTS", "ZEPCLASS", "ZEPSPC"};
