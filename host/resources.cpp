// resources.cpp — the program's resource table: its icon and its dialog
// templates.  A dialog of the host is listed here once its template exists.
#include "ZEPLODLG.h"
#include "dialogs.h"
#include "icon.h"

namespace {

const RESOURCEENTRY kEntries[] = {
    {RT_POINTER, ID_ZEPLOICON, ZeploIconData(), ZeploIconSize()},
    {RT_BITMAP, ID_ZEPLOICON, ZeploIconData(), ZeploIconSize()},
    {RT_DIALOG, IDD_MAIN, &kDlgMain, sizeof kDlgMain},
    {RT_DIALOG, IDD_ABOUT, &kDlgAbout, sizeof kDlgAbout},
    {RT_DIALOG, IDD_TIMEOUTWARN, &kDlgTimeoutWarn, sizeof kDlgTimeoutWarn},
    {RT_DIALOG, IDD_CONFIG, &kDlgConfig, sizeof kDlgConfig},
    {RT_DIALOG, IDD_CORNERERROR, &kDlgCornerError, sizeof kDlgCornerError},
    {RT_DIALOG, IDD_PGMPATH, &kDlgProgramPath, sizeof kDlgProgramPath},
    {RT_DIALOG, IDD_MISCOPTIONS, &kDlgMiscOptions, sizeof kDlgMiscOptions},
    {RT_DIALOG, IDD_MODMANAGER, &kDlgModuleManager, sizeof kDlgModuleManager},
    {RT_DIALOG, IDD_FILEPICKER, &kDlgFilePicker, sizeof kDlgFilePicker},
};

}  // namespace

ZPM_RESOURCE_TABLE(kEntries)
