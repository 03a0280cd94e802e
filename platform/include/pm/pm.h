/* pm/pm.h — the whole platform API. */
#ifndef PM_PM_H
#define PM_PM_H

#include "pm/types.h"
#include "pm/dos.h"
#include "pm/prf.h"
#include "pm/win.h"
#include "pm/gpi.h"
#include "pm/dlgtemplate.h"
#include "pm/resource.h"

#endif
