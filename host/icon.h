// icon.h — the host's icon bitmap file (resource 100), made at compile time.
#pragma once

const unsigned char* ZeploIconData();
unsigned int ZeploIconSize();
