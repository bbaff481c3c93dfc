// The debugger page's controls and those of its two input dialogs.
// Plain #defines: the portable model includes this header, resource.h includes it for the
// resource script and the Windows shells.
#pragma once

#define IDC_DBG_MEMORY 1125
#define IDC_DBG_DISASSEMBLY 1127
#define IDC_DBG_REGISTERS 1128
#define IDC_DBG_DISASSEMBLY_TITLE 1129
#define IDC_DBG_MEMORY_TITLE 1130
#define IDC_DBG_REGISTERS_TITLE 1131
#define IDC_DBG_BREAKPOINTS 1132
#define IDC_DBG_CLEAR 1169
#define IDC_DBG_BREAK_TIMER_A 1171
#define IDC_DBG_BREAK_TIMER_B 1172
#define IDC_DBG_BREAK_TIMER_C 1173
#define IDC_DBG_BREAK_TIMER_D 1174
#define IDC_DBG_BREAK_VBL 1175
#define IDC_DBG_BREAK_HBL 1176
#define IDC_DBG_BREAK_ACIA 1177
#define IDC_DBG_BREAK_FDC 1178
#define IDC_DBG_TRACK 1179
#define IDC_DBG_SECTOR 1180
#define IDC_DBG_DATA 1186
#define IDC_DBG_COMMAND 1181
#define IDC_DBG_DIRECTION 1182
#define IDC_DBG_ADDRESS 1183
#define IDC_DBG_ENABLED 1184
#define IDC_DBG_BLOCK_SIZE 1185

// The input dialogs.
#define IDC_ASK_ADDRESS_EDIT 1128
#define IDC_ASK_NOP_EDIT 1180
