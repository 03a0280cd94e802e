// lastpos.h — the hook's one piece of data: the last pointer position seen,
// x then y (8 bytes), shared by every process that loads the hook.
#pragma once

#include "pm/types.h"

namespace zephook {

// The shared record, mapped when the library is loaded; never null.  Starts at (0, 0)
// whenever no other process has it mapped.
POINTL* LastPosition();

// Name of the shared segment for this user ("/zeplo-<uid>-hook"), or the
// name in ZEPHOOK_SHM when that is set to a valid segment name.
void SegmentName(char* buf, unsigned size);

}  // namespace zephook
