/* pm/win.h — the window system: anchor blocks, queues and messages, windows
 * and their geometry, input, the pointer, the input hook, dialogs, controls
 * and message boxes. */
#ifndef PM_WIN_H
#define PM_WIN_H

#include "pm/types.h"

PM_EXTERN_C_BEGIN

/* ---- Messages ------------------------------------------------------------ */
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0004
#define WM_SHOW 0x0005
#define WM_MOVE 0x0006
#define WM_SIZE 0x0007
#define WM_ADJUSTWINDOWPOS 0x0008
#define WM_SETWINDOWPARAMS 0x000A
#define WM_QUERYWINDOWPARAMS 0x000B
#define WM_HITTEST 0x000C
#define WM_ACTIVATE 0x000D
#define WM_SETFOCUS 0x000F
#define WM_SETSELECTION 0x0010
#define WM_COMMAND 0x0020
#define WM_SYSCOMMAND 0x0021
#define WM_HELP 0x0022
#define WM_PAINT 0x0023
#define WM_TIMER 0x0024
#define WM_CLOSE 0x0029
#define WM_QUIT 0x002A
#define WM_CONTROL 0x0030
#define WM_ERASEBACKGROUND 0x004F
/* Posted to every top-level window when system values changed (the screen's
   size: mp1 SV_CXSCREEN, mp2 SV_CYSCREEN); a frame passes it to its client. */
#define WM_SYSVALUECHANGED 0x0053
#define WM_QUERYDLGCODE 0x003A
#define WM_INITDLG 0x003B
#define WM_MATCHMNEMONIC 0x003D
#define WM_FOCUSCHANGE 0x0043
#define WM_MOUSEMOVE 0x0070
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
#define WM_BUTTON1DBLCLK 0x0073
#define WM_BUTTON2DOWN 0x0074
#define WM_BUTTON2UP 0x0075
#define WM_BUTTON2DBLCLK 0x0076
#define WM_BUTTON3DOWN 0x0077
#define WM_BUTTON3UP 0x0078
#define WM_BUTTON3DBLCLK 0x0079
#define WM_CHAR 0x007A
#define WM_USER 0x1000

/* ---- Anchor block and queues --------------------------------------------- */
PM_API HAB WinInitialize(USHORT fsOptions);
PM_API BOOL WinTerminate(HAB hab);
/* cmsg 0 = the default size (documented in the window core: 64 messages). */
PM_API HMQ WinCreateMsgQueue(HAB hab, SHORT cmsg);
PM_API BOOL WinDestroyMsgQueue(HMQ hmq);

typedef struct _QMSG {
    HWND hwnd;
    USHORT msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time;
    POINTL ptl;
} QMSG, *PQMSG;

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

PM_API BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, USHORT msgFilterFirst, USHORT msgFilterLast);
PM_API BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, USHORT msgFilterFirst, USHORT msgFilterLast,
                       USHORT fs);
PM_API MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg);
PM_API BOOL WinPostMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
PM_API MRESULT WinSendMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
PM_API BOOL WinPostQueueMsg(HMQ hmq, USHORT msg, MPARAM mp1, MPARAM mp2);

#define BMSG_POST 0x0000
#define BMSG_SEND 0x0001
#define BMSG_POSTQUEUE 0x0002
#define BMSG_DESCENDANTS 0x0004
#define BMSG_FRAMEONLY 0x0008
PM_API BOOL WinBroadcastMsg(HWND hwndParent, USHORT msg, MPARAM mp1, MPARAM mp2, USHORT rgf);

PM_API HAB WinQueryAnchorBlock(HWND hwnd);
PM_API ULONG WinGetLastError(HAB hab);

/* ---- Windows and classes ------------------------------------------------- */
#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

/* Window styles. */
#define WS_VISIBLE 0x80000000UL
#define WS_DISABLED 0x40000000UL
#define WS_CLIPCHILDREN 0x20000000UL
#define WS_CLIPSIBLINGS 0x10000000UL
#define WS_PARENTCLIP 0x08000000UL
#define WS_SAVEBITS 0x04000000UL
#define WS_SYNCPAINT 0x02000000UL
#define WS_MINIMIZED 0x01000000UL
#define WS_MAXIMIZED 0x00800000UL
#define WS_GROUP 0x00010000UL
#define WS_TABSTOP 0x00020000UL

/* Class styles. */
#define CS_MOVENOTIFY 0x00000001UL
#define CS_SIZEREDRAW 0x00000004UL
#define CS_HITTEST 0x00000008UL
#define CS_PUBLIC 0x00000010UL
#define CS_FRAME 0x00000020UL
#define CS_CLIPCHILDREN 0x20000000UL
#define CS_CLIPSIBLINGS 0x10000000UL
#define CS_PARENTCLIP 0x08000000UL
#define CS_SAVEBITS 0x04000000UL
#define CS_SYNCPAINT 0x02000000UL
/* This platform's own: WinGetPS of such a window hands back the attributes
   (colours, mixes, pattern, arc parameters, colour table, position) its
   previous presentation space was released with, as a window's own
   presentation space would keep them.  Other windows get fresh ones. */
#define CS_OWNPS 0x00000100UL

/* The system's own window classes. */
#define WC_FRAME ((PCSZ)(uintptr_t)0xffff0001UL)
#define WC_COMBOBOX ((PCSZ)(uintptr_t)0xffff0002UL)
#define WC_BUTTON ((PCSZ)(uintptr_t)0xffff0003UL)
#define WC_MENU ((PCSZ)(uintptr_t)0xffff0004UL)
#define WC_STATIC ((PCSZ)(uintptr_t)0xffff0005UL)
#define WC_ENTRYFIELD ((PCSZ)(uintptr_t)0xffff0006UL)
#define WC_LISTBOX ((PCSZ)(uintptr_t)0xffff0007UL)
#define WC_SCROLLBAR ((PCSZ)(uintptr_t)0xffff0008UL)
#define WC_TITLEBAR ((PCSZ)(uintptr_t)0xffff0009UL)

PM_API BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                             USHORT cbWindowData);
PM_API HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, SHORT x, SHORT y,
                            SHORT cx, SHORT cy, HWND hwndOwner, HWND hwndInsertBehind, USHORT id,
                            PVOID pCtlData, PVOID pPresParams);
PM_API BOOL WinDestroyWindow(HWND hwnd);
PM_API MRESULT WinDefWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
PM_API BOOL WinIsWindow(HAB hab, HWND hwnd);

/* Frame creation flags. */
#define FCF_TITLEBAR 0x00000001UL
#define FCF_SYSMENU 0x00000002UL
#define FCF_MENU 0x00000004UL
#define FCF_SIZEBORDER 0x00000008UL
#define FCF_MINBUTTON 0x00000010UL
#define FCF_MAXBUTTON 0x00000020UL
#define FCF_MINMAX 0x00000030UL
#define FCF_VERTSCROLL 0x00000040UL
#define FCF_HORZSCROLL 0x00000080UL
#define FCF_DLGBORDER 0x00000100UL
#define FCF_BORDER 0x00000200UL
#define FCF_SHELLPOSITION 0x00000400UL
#define FCF_TASKLIST 0x00000800UL
#define FCF_NOBYTEALIGN 0x00001000UL
#define FCF_NOMOVEWITHOWNER 0x00002000UL
#define FCF_ICON 0x00004000UL
#define FCF_ACCELTABLE 0x00008000UL
#define FCF_SYSMODAL 0x00010000UL
#define FCF_STANDARD 0x0000CC3FUL

/* Frame control ids. */
#define FID_SYSMENU 0x8002
#define FID_TITLEBAR 0x8003
#define FID_MINMAX 0x8004
#define FID_MENU 0x8005
#define FID_VERTSCROLL 0x8006
#define FID_HORZSCROLL 0x8007
#define FID_CLIENT 0x8008

/* Control data of a WC_FRAME made with WinCreateWindow (pCtlData). */
typedef struct _FRAMECDATA {
    USHORT cb;
    ULONG flCreateFlags;
    HMODULE hmodResources;
    USHORT idResources;
} FRAMECDATA, *PFRAMECDATA;

PM_API HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
                               PCSZ pszTitle, ULONG flClientStyle, HMODULE hmod, USHORT idResources,
                               PHWND phwndClient);

/* Window words. */
#define QWS_ID (-1)
#define QWL_STYLE (-2)
#define QWP_PFNWP (-3)
#define QWL_USER 0
PM_API USHORT WinQueryWindowUShort(HWND hwnd, SHORT index);
PM_API BOOL WinSetWindowUShort(HWND hwnd, SHORT index, USHORT us);
PM_API ULONG WinQueryWindowULong(HWND hwnd, SHORT index);
PM_API BOOL WinSetWindowULong(HWND hwnd, SHORT index, ULONG ul);
PM_API PVOID WinQueryWindowPtr(HWND hwnd, SHORT index);
PM_API BOOL WinSetWindowPtr(HWND hwnd, SHORT index, PVOID p);
PM_API PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp);

PM_API BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);
PM_API SHORT WinQueryWindowText(HWND hwnd, SHORT cchBufferMax, PSZ pchBuffer);
PM_API SHORT WinQueryWindowTextLength(HWND hwnd);

/* ---- Geometry and state -------------------------------------------------- */
#define SWP_SIZE 0x0001
#define SWP_MOVE 0x0002
#define SWP_ZORDER 0x0004
#define SWP_SHOW 0x0008
#define SWP_HIDE 0x0010
#define SWP_NOREDRAW 0x0020
#define SWP_NOADJUST 0x0040
#define SWP_ACTIVATE 0x0080
#define SWP_DEACTIVATE 0x0100
#define SWP_MINIMIZE 0x0400
#define SWP_MAXIMIZE 0x0800
#define SWP_RESTORE 0x1000

/* Positions and sizes are 16-bit here, as in the original record. */
typedef struct _SWP {
    USHORT fs;
    SHORT cy;
    SHORT cx;
    SHORT y;
    SHORT x;
    HWND hwndInsertBehind;
    HWND hwnd;
} SWP, *PSWP;

PM_API BOOL WinShowWindow(HWND hwnd, BOOL fShow);
PM_API BOOL WinIsWindowVisible(HWND hwnd);
PM_API BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, SHORT x, SHORT y, SHORT cx, SHORT cy,
                            USHORT fs);
PM_API BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp);
PM_API BOOL WinQueryWindowRect(HWND hwnd, PRECTL prcl);
PM_API BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, SHORT cwpt);

#define QW_NEXT 0
#define QW_PREV 1
#define QW_TOP 2
#define QW_BOTTOM 3
#define QW_OWNER 4
#define QW_PARENT 5
#define QW_NEXTTOP 6
#define QW_PREVTOP 7
#define QW_FRAMEOWNER 8
PM_API HWND WinQueryWindow(HWND hwnd, SHORT cmd, BOOL fLock);
PM_API HWND WinWindowFromID(HWND hwndParent, USHORT id);
PM_API BOOL WinIsChild(HWND hwnd, HWND hwndParent);

PM_API BOOL WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus);
PM_API HWND WinQueryFocus(HWND hwndDesktop, BOOL fLock);
PM_API HWND WinQueryActiveWindow(HWND hwndDesktop, BOOL fLock);
PM_API BOOL WinEnableWindow(HWND hwnd, BOOL fEnable);
PM_API BOOL WinIsWindowEnabled(HWND hwnd);
PM_API BOOL WinEnableWindowUpdate(HWND hwnd, BOOL fEnable);

/* Z-order enumeration of the children of a window, topmost first. */
PM_API HENUM WinBeginEnumWindows(HWND hwnd);
PM_API HWND WinGetNextWindow(HENUM henum);
PM_API BOOL WinEndEnumWindows(HENUM henum);

PM_API BOOL WinInvalidateRect(HWND hwnd, const RECTL *prcl, BOOL fIncludeChildren);
PM_API BOOL WinValidateRect(HWND hwnd, const RECTL *prcl, BOOL fIncludeChildren);
PM_API BOOL WinUpdateWindow(HWND hwnd);
PM_API HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
PM_API BOOL WinEndPaint(HPS hps);

/* Rectangle helpers (the anchor block is accepted and ignored). */
PM_API BOOL WinSetRect(HAB hab, PRECTL prcl, LONG xLeft, LONG yBottom, LONG xRight, LONG yTop);
PM_API BOOL WinSetRectEmpty(HAB hab, PRECTL prcl);
PM_API BOOL WinCopyRect(HAB hab, PRECTL prclDst, const RECTL *prclSrc);
PM_API BOOL WinOffsetRect(HAB hab, PRECTL prcl, SHORT cx, SHORT cy);
PM_API BOOL WinInflateRect(HAB hab, PRECTL prcl, SHORT cx, SHORT cy);
PM_API BOOL WinIsRectEmpty(HAB hab, const RECTL *prcl);
PM_API BOOL WinPtInRect(HAB hab, const RECTL *prcl, const POINTL *pptl);
PM_API BOOL WinEqualRect(HAB hab, const RECTL *prcl1, const RECTL *prcl2);
PM_API BOOL WinIntersectRect(HAB hab, PRECTL prclDst, const RECTL *prcl1, const RECTL *prcl2);
PM_API BOOL WinUnionRect(HAB hab, PRECTL prclDst, const RECTL *prcl1, const RECTL *prcl2);

/* Timers (WM_TIMER to the window). */
PM_API USHORT WinStartTimer(HAB hab, HWND hwnd, USHORT idTimer, USHORT dtTimeout);
PM_API BOOL WinStopTimer(HAB hab, HWND hwnd, USHORT idTimer);

/* ---- Input ---------------------------------------------------------------- */
/* WM_CHAR: mp1 = MPFROMSH2CH(fs, repeat, scancode), mp2 = MPFROM2SHORT(chr, vkey). */
#define KC_NONE 0x0000
#define KC_CHAR 0x0001
#define KC_VIRTUALKEY 0x0002
#define KC_SCANCODE 0x0004
#define KC_SHIFT 0x0008
#define KC_CTRL 0x0010
#define KC_ALT 0x0020
#define KC_KEYUP 0x0040
#define KC_PREVDOWN 0x0080
#define KC_LONEKEY 0x0100
#define KC_DEADKEY 0x0200
#define KC_COMPOSITE 0x0400
#define KC_INVALIDCOMP 0x0800
#define KC_TOGGLE 0x1000
#define KC_INVALIDCHAR 0x2000

#define VK_BUTTON1 0x01
#define VK_BUTTON2 0x02
#define VK_BUTTON3 0x03
#define VK_BREAK 0x04
#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_BACKTAB 0x07
#define VK_NEWLINE 0x08
#define VK_SHIFT 0x09
#define VK_CTRL 0x0A
#define VK_ALT 0x0B
#define VK_ALTGRAF 0x0C
#define VK_PAUSE 0x0D
#define VK_CAPSLOCK 0x0E
#define VK_ESC 0x0F
#define VK_SPACE 0x10
#define VK_PAGEUP 0x11
#define VK_PAGEDOWN 0x12
#define VK_END 0x13
#define VK_HOME 0x14
#define VK_LEFT 0x15
#define VK_UP 0x16
#define VK_RIGHT 0x17
#define VK_DOWN 0x18
#define VK_PRINTSCRN 0x19
#define VK_INSERT 0x1A
#define VK_DELETE 0x1B
#define VK_SCRLLOCK 0x1C
#define VK_NUMLOCK 0x1D
#define VK_ENTER 0x1E
#define VK_SYSRQ 0x1F
#define VK_F1 0x20
#define VK_F2 0x21
#define VK_F3 0x22
#define VK_F4 0x23
#define VK_F5 0x24
#define VK_F6 0x25
#define VK_F7 0x26
#define VK_F8 0x27
#define VK_F9 0x28
#define VK_F10 0x29
#define VK_F11 0x2A
#define VK_F12 0x2B

/* 0x8000 = down, 0x0001 = toggled. */
PM_API SHORT WinGetKeyState(HWND hwndDesktop, SHORT vkey);
PM_API BOOL WinQueryPointerPos(HWND hwndDesktop, PPOINTL pptl);
PM_API BOOL WinSetPointerPos(HWND hwndDesktop, SHORT x, SHORT y);
/* Position of the message last retrieved (or being passed to a hook). */
PM_API BOOL WinQueryMsgPos(HAB hab, PPOINTL pptl);
PM_API ULONG WinQueryMsgTime(HAB hab);
PM_API HWND WinSetCapture(HWND hwndDesktop, HWND hwnd);
PM_API HWND WinQueryCapture(HWND hwndDesktop, BOOL fLock);
PM_API BOOL WinAlarm(HWND hwndDesktop, USHORT rgfType);

/* ---- Pointer and system values --------------------------------------------- */
/* The hide level is system-wide: each FALSE raises it, each TRUE lowers it
 * (never below 0); the pointer is visible at level 0. */
PM_API BOOL WinShowPointer(HWND hwndDesktop, BOOL fShow);

#define SV_SWAPBUTTON 0
#define SV_DBLCLKTIME 1
#define SV_CXDBLCLK 2
#define SV_CYDBLCLK 3
#define SV_CXSIZEBORDER 4
#define SV_CYSIZEBORDER 5
#define SV_CURSORRATE 9
#define SV_CXSCREEN 20
#define SV_CYSCREEN 21
#define SV_CXVSCROLL 22
#define SV_CYHSCROLL 23
#define SV_CYTITLEBAR 30
#define SV_CXDLGFRAME 36
#define SV_CYDLGFRAME 37
#define SV_POINTERLEVEL 44
#define SV_CXICON 38
#define SV_CYICON 39
PM_API LONG WinQuerySysValue(HWND hwndDesktop, SHORT iSysValue);

/* ---- Input hook -------------------------------------------------------------- */
#define HMQ_CURRENT ((HMQ)1)
#define HK_SENDMSG 0
#define HK_INPUT 1
#define HK_MSGFILTER 2
#define HK_JOURNALRECORD 3
#define HK_JOURNALPLAYBACK 4
#define HK_HELP 5

/* An input hook sees every input event of the display, before any window
 * does; returning TRUE would swallow the message. */
typedef BOOL (*PFNINPUTHOOK)(HAB hab, PQMSG pqmsg, USHORT fs);
/* hmq NULLHANDLE = the system-wide chain. pfnHook is a PFNINPUTHOOK for HK_INPUT. */
PM_API BOOL WinSetHook(HAB hab, HMQ hmq, SHORT iHook, PFN pfnHook, HMODULE hmod);
PM_API BOOL WinReleaseHook(HAB hab, HMQ hmq, SHORT iHook, PFN pfnHook, HMODULE hmod);

/* ---- Dialogs ------------------------------------------------------------------ */
#define DID_OK 1
#define DID_CANCEL 2
#define DID_ERROR 0xffff

PM_API USHORT WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, USHORT idDlg,
                        PVOID pCreateParams);
PM_API HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, USHORT idDlg,
                       PVOID pCreateParams);
PM_API USHORT WinProcessDlg(HWND hwndDlg);
PM_API BOOL WinDismissDlg(HWND hwndDlg, USHORT usResult);
PM_API MRESULT WinDefDlgProc(HWND hwndDlg, USHORT msg, MPARAM mp1, MPARAM mp2);
PM_API MRESULT WinSendDlgItemMsg(HWND hwndDlg, USHORT idItem, USHORT msg, MPARAM mp1, MPARAM mp2);
PM_API BOOL WinSetDlgItemText(HWND hwndDlg, USHORT idItem, PCSZ pszText);
PM_API USHORT WinQueryDlgItemText(HWND hwndDlg, USHORT idItem, SHORT cchBufferMax, PSZ pchBuffer);
PM_API BOOL WinSetDlgItemShort(HWND hwndDlg, USHORT idItem, USHORT usValue, BOOL fSigned);
/* FALSE when the text is not a number; *psResult is then left alone.
 * A number: blanks, an optional sign ("-" only when fSigned, "+" always),
 * decimal digits, blanks.  "123" -> 123; "-5" -> -5 signed, FALSE unsigned;
 * "abc", "", "12x" -> FALSE; outside -32768..32767 (signed) or 0..65535
 * (unsigned, stored as its 16 bits) -> FALSE. */
PM_API BOOL WinQueryDlgItemShort(HWND hwndDlg, USHORT idItem, PSHORT psResult, BOOL fSigned);

/* WM_CONTROL: mp1 = MPFROM2SHORT(id, notifycode), mp2 = the control's data.
 * WM_COMMAND: mp1 = MPFROMSHORT(id), mp2 = MPFROM2SHORT(source, fPointer). */
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3
#define CMDSRC_OTHER 0

/* Static control styles. */
#define SS_TEXT 0x0001
#define SS_GROUPBOX 0x0002
#define SS_ICON 0x0003
#define SS_BITMAP 0x0004
#define SS_FGNDRECT 0x0005
#define SS_HALFTONERECT 0x0006
#define SS_BKGNDRECT 0x0007
#define SS_FGNDFRAME 0x0008
#define SS_HALFTONEFRAME 0x0009
#define SS_BKGNDFRAME 0x000A

/* Text drawing flags (also static text alignment). */
#define DT_LEFT 0x0000
#define DT_QUERYEXTENT 0x0002
#define DT_UNDERSCORE 0x0010
#define DT_STRIKEOUT 0x0020
#define DT_TEXTATTRS 0x0040
#define DT_EXTERNALLEADING 0x0080
#define DT_CENTER 0x0100
#define DT_RIGHT 0x0200
#define DT_TOP 0x0000
#define DT_VCENTER 0x0400
#define DT_BOTTOM 0x0800
#define DT_HALFTONE 0x1000
#define DT_MNEMONIC 0x2000
#define DT_WORDBREAK 0x4000
#define DT_ERASERECT 0x8000
PM_API SHORT WinDrawText(HPS hps, SHORT cchText, PCSZ lpchText, PRECTL prcl, LONG clrFore, LONG clrBack,
                         USHORT rgfCmd);

/* Button styles and messages. */
#define BS_PUSHBUTTON 0
#define BS_CHECKBOX 1
#define BS_AUTOCHECKBOX 2
#define BS_RADIOBUTTON 3
#define BS_AUTORADIOBUTTON 4
#define BS_3STATE 5
#define BS_AUTO3STATE 6
#define BS_USERBUTTON 7
#define BS_HELP 0x0100
#define BS_SYSCOMMAND 0x0200
#define BS_DEFAULT 0x0400
#define BS_NOPOINTERFOCUS 0x0800
#define BS_NOBORDER 0x1000
#define BS_NOCURSORSELECT 0x2000

#define BM_CLICK 0x0120
#define BM_QUERYCHECKINDEX 0x0121
#define BM_QUERYHILITE 0x0122
#define BM_SETHILITE 0x0123
#define BM_QUERYCHECK 0x0124
#define BM_SETCHECK 0x0125
#define BM_SETDEFAULT 0x0126

#define BN_CLICKED 1
#define BN_DBLCLICKED 2

/* Entry field styles, messages and notifications. */
#define ES_LEFT 0x0000
#define ES_CENTER 0x0001
#define ES_RIGHT 0x0002
#define ES_AUTOSCROLL 0x0004
#define ES_MARGIN 0x0008
#define ES_AUTOTAB 0x0010
#define ES_READONLY 0x0020
#define ES_COMMAND 0x0040
#define ES_UNREADABLE 0x0080

#define EM_QUERYCHANGED 0x0140
#define EM_QUERYSEL 0x0141
#define EM_SETSEL 0x0142
#define EM_SETTEXTLIMIT 0x0143
#define EM_CUT 0x0144
#define EM_COPY 0x0145
#define EM_CLEAR 0x0146
#define EM_PASTE 0x0147
#define EM_QUERYFIRSTCHAR 0x0148
#define EM_SETFIRSTCHAR 0x0149

#define EN_SETFOCUS 0x0001
#define EN_KILLFOCUS 0x0002
#define EN_CHANGE 0x0004
#define EN_SCROLL 0x0008
#define EN_MEMERROR 0x0010
#define EN_OVERFLOW 0x0020

/* List box styles, messages and notifications. */
#define LS_MULTIPLESEL 0x0001
#define LS_OWNERDRAW 0x0002
#define LS_NOADJUSTPOS 0x0004

#define LIT_END (-1)
#define LIT_SORTASCENDING (-2)
#define LIT_SORTDESCENDING (-3)
#define LIT_NONE (-1)
#define LIT_FIRST (-1)
#define LIT_ERROR (-3)
#define LIT_MEMERROR (-2)

#define LM_QUERYITEMCOUNT 0x0160
#define LM_INSERTITEM 0x0161
#define LM_SETTOPINDEX 0x0162
#define LM_DELETEITEM 0x0163
#define LM_SELECTITEM 0x0164
#define LM_QUERYSELECTION 0x0165
#define LM_SETITEMTEXT 0x0166
#define LM_QUERYITEMTEXTLENGTH 0x0167
#define LM_QUERYITEMTEXT 0x0168
#define LM_SETITEMHANDLE 0x0169
#define LM_QUERYITEMHANDLE 0x016A
#define LM_SEARCHSTRING 0x016B
#define LM_SETITEMHEIGHT 0x016C
#define LM_QUERYTOPINDEX 0x016D
#define LM_DELETEALL 0x016E

/* LM_SEARCHSTRING: mp1 = MPFROM2SHORT(LSS_*, start index or LIT_FIRST). */
#define LSS_SUBSTRING 0x0001
#define LSS_PREFIX 0x0002
#define LSS_CASESENSITIVE 0x0004

#define LN_SELECT 1
#define LN_SETFOCUS 2
#define LN_KILLFOCUS 3
#define LN_SCROLL 4
#define LN_ENTER 5

/* Combo box styles and notifications (the list messages apply too). */
#define CBS_SIMPLE 0x0001
#define CBS_DROPDOWN 0x0002
#define CBS_DROPDOWNLIST 0x0004

#define CBN_EFCHANGE 1
#define CBN_EFSCROLL 2
#define CBN_MEMBERS 3
#define CBN_LBSELECT 4
#define CBN_LBSCROLL 5
#define CBN_SHOWLIST 6
#define CBN_ENTER 7

#define CBM_SHOWLIST 0x0170
#define CBM_HILITE 0x0171
#define CBM_ISLISTSHOWING 0x0172

/* Menus (the system menu of a frame or dialog). */
#define MIT_END (-1)
#define MIT_NONE (-1)
#define MIT_ERROR (-1)
#define MM_INSERTITEM 0x0180
#define MM_DELETEITEM 0x0181
#define MM_QUERYITEM 0x0182
#define MM_SETITEM 0x0183
#define MM_QUERYITEMCOUNT 0x0184
#define MM_REMOVEITEM 0x0188
#define MM_QUERYITEMTEXT 0x018B
#define MM_QUERYITEMTEXTLENGTH 0x018C
#define MM_SETITEMTEXT 0x018E
#define MM_ITEMPOSITIONFROMID 0x018F
#define MM_ITEMIDFROMPOSITION 0x0190
#define MM_ISITEMVALID 0x0193

/* System commands (WM_SYSCOMMAND mp1 and the system menu's item ids). */
#define SC_SIZE 0x8000
#define SC_MOVE 0x8001
#define SC_MINIMIZE 0x8002
#define SC_MAXIMIZE 0x8003
#define SC_CLOSE 0x8004
#define SC_NEXT 0x8005
#define SC_APPMENU 0x8006
#define SC_SYSMENU 0x8007
#define SC_RESTORE 0x8008
#define SC_TASKMANAGER 0x8011

/* WM_QUERYDLGCODE results. */
#define DLGC_ENTRYFIELD 0x0001
#define DLGC_BUTTON 0x0002
#define DLGC_RADIOBUTTON 0x0004
#define DLGC_STATIC 0x0008
#define DLGC_DEFAULT 0x0010
#define DLGC_PUSHBUTTON 0x0020
#define DLGC_CHECKBOX 0x0040
#define DLGC_SCROLLBAR 0x0080
#define DLGC_MENU 0x0100

/* ---- Message boxes --------------------------------------------------------- */
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_RETRYCANCEL 0x0002
#define MB_ABORTRETRYIGNORE 0x0003
#define MB_YESNO 0x0004
#define MB_YESNOCANCEL 0x0005
#define MB_CANCEL 0x0006
#define MB_ENTER 0x0007
#define MB_ENTERCANCEL 0x0008
#define MB_NOICON 0x0000
#define MB_ICONQUESTION 0x0010
#define MB_ICONEXCLAMATION 0x0020
#define MB_ICONASTERISK 0x0030
#define MB_ICONHAND 0x0040
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_HELP 0x2000
#define MB_MOVEABLE 0x4000

#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_ABORT 3
#define MBID_RETRY 4
#define MBID_IGNORE 5
#define MBID_YES 6
#define MBID_NO 7
#define MBID_HELP 8
#define MBID_ENTER 9
#define MBID_ERROR 0xffff

/* Writes "caption: text" to stderr too; with ZPM_MSGBOX=stderr that is all it
 * does, and it returns the first button's id at once. */
PM_API USHORT WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, USHORT idWindow,
                            USHORT flStyle);

PM_EXTERN_C_END

#endif
