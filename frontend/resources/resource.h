// Resource ids of Kovra.exe: the dialogs, the bitmaps and the icons, and (through the control-id
// headers beside it and the debugger's in debugger/, which the portable models include) the
// controls. Plain #defines, shared by kovra.rc and the Windows shells (no Windows header needed).
#pragma once

#include "debugger/debugger_ids.h"
#include "frontend/resources/disk_browser_ids.h"
#include "frontend/resources/launcher_ids.h"
#include "frontend/resources/options_ids.h"
#include "frontend/resources/tools_ids.h"

#define IDC_STATIC (-1)

// ---- application ---------------------------------------------------------------------------
#define IDI_KOVRA 101

// ---- dialogs -------------------------------------------------------------------------------
#define IDD_LAUNCHER 125
#define IDD_DISK_BROWSER 105
#define IDD_OPTIONS 134
#define IDD_TOOLS 143
#define IDD_DEBUGGER 135
#define IDD_ASK_ADDRESS 142
#define IDD_ASK_NOP_COUNT 144

// ---- launcher (125): each icon a lit (white label) and an unlit (blue label) picture -------
#define IDB_LOGO 106
#define IDB_DEBUG_LIT 140
#define IDB_DEBUG_UNLIT 141
#define IDB_DISK_LIT 111
#define IDB_DISK_UNLIT 126
#define IDB_OPTIONS_LIT 117
#define IDB_OPTIONS_UNLIT 128
#define IDB_RECORD_LIT 144
#define IDB_RECORD_UNLIT 145
#define IDB_RUN_LIT 118
#define IDB_RUN_UNLIT 129
#define IDB_QUIT_LIT 124
#define IDB_QUIT_UNLIT 130

// ---- disk browser (105) --------------------------------------------------------------------
#define IDB_DISK_INSERTED 116
#define IDB_DISK_EMPTY 139
#define IDI_DISK_TREE_TITLE 138
#define IDI_DISK_LIST_TITLE 152
// The tree's image list: three 16 x 16 masked icons, of which the first is shown.
#define IDI_TREE_DRIVE 120
#define IDI_TREE_FOLDER 121
#define IDI_TREE_ARCHIVE 123

// ---- options (134) -------------------------------------------------------------------------
// Decorative icons of the groups.
#define IDI_OPT_GRAPHICS 135
#define IDI_OPT_STARTUP 153
#define IDI_OPT_EMULATION 136
#define IDI_OPT_JOYSTICK 155
#define IDI_OPT_SOUND 154
#define IDI_OPT_DEBUG 137

// ---- tools (143) ---------------------------------------------------------------------------
#define IDB_TOOLS_DECORATION 151
