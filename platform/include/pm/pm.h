/* pm/pm.h — the whole platform API. */
#ifndef PM_PM_H
#define PM_PM_H

#include "pm/dlgtemplate.h"
#include "pm/dos.h"
#include "pm/gpi.h"
#include "pm/prf.h"
#include "pm/resource.h"
#include "pm/types.h"
#include "pm/win.h"

#endif
