// Resource ids of Kovra.exe: the dialogs, their controls, the bitmaps and the icons. Plain
// #defines, shared by kovra.rc and the C++ code (no Windows header needed).
#pragma once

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
#define IDC_ICON_DEBUG_LIT 1039
#define IDC_ICON_DEBUG_UNLIT 1038
#define IDC_ICON_DISK_LIT 1030
#define IDC_ICON_DISK_UNLIT 1031
#define IDC_ICON_OPTIONS_LIT 1032
#define IDC_ICON_OPTIONS_UNLIT 1033
#define IDC_ICON_RECORD_LIT 1042
#define IDC_ICON_RECORD_UNLIT 1041
#define IDC_ICON_RUN_LIT 1034
#define IDC_ICON_RUN_UNLIT 1035
#define IDC_ICON_QUIT_LIT 1037
#define IDC_ICON_QUIT_UNLIT 1036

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
#define IDC_DISK_TREE 1005
#define IDC_DISK_LIST 1029
#define IDC_DISK_PICTURE_INSERTED 1043
#define IDC_DISK_PICTURE_EMPTY 1044
#define IDC_DISK_PROTECT 1011
#define IDC_DISK_INSERT 1007
#define IDC_DISK_EJECT 1006
#define IDC_DISK_IMAGE_NAME 1050
#define IDC_DISK_FILENAME 1019
#define IDC_DISK_FILE_SIZE 1020
#define IDC_DISK_FILE_FORMAT 1021
#define IDC_DISK_TRACKS 1022
#define IDC_DISK_SECTORS 1023
#define IDC_DISK_SIDES 1024
#define IDC_DISK_CAPACITY 1026
#define IDC_DISK_COMPRESSION 1027
#define IDC_DISK_WRITE_FLUSH 1028
#define IDC_DISK_WARM_RESET 1169
#define IDC_DISK_COLD_RESET 1170
#define IDC_DISK_AUTO_INSERT 1198
#define IDC_DISK_ASK_RESET 1199
#define IDC_DISK_VERSION 1203

#define IDB_DISK_INSERTED 116
#define IDB_DISK_EMPTY 139
#define IDI_DISK_TREE_TITLE 138
#define IDI_DISK_LIST_TITLE 152
// The tree's image list: three 16 x 16 masked icons, of which the first is shown.
#define IDI_TREE_DRIVE 120
#define IDI_TREE_FOLDER 121
#define IDI_TREE_ARCHIVE 123

// ---- options (134) -------------------------------------------------------------------------
#define IDC_OPT_ADAPTER 1155
#define IDC_OPT_CPU_RENDERING 1190
#define IDC_OPT_GPU_TEXTURE 1191
#define IDC_OPT_BILINEAR 1196
#define IDC_OPT_DEFAULT_SNAPSHOT 1200
#define IDC_OPT_ASK_FULLSCREEN 1198
#define IDC_OPT_FULLSCREEN 1199
#define IDC_OPT_CONFIRM_QUIT 1201
#define IDC_OPT_FORCE_VBL_SYNC 1197
#define IDC_OPT_FRAME_SKIP 1161
#define IDC_OPT_FRAME_SKIP_ARROWS 1164
#define IDC_OPT_REFRESH 1156
#define IDC_OPT_DESKTOP_RESOLUTION 1205
#define IDC_OPT_DESKTOP_SIZE 1206
#define IDC_OPT_STFM 1149
#define IDC_OPT_STE 1150
#define IDC_OPT_RAM_512K 1145
#define IDC_OPT_RAM_1MB 1146
#define IDC_OPT_RAM_2MB 1147
#define IDC_OPT_RAM_4MB 1148
#define IDC_OPT_DRIVE_REAL_TIME 1153
#define IDC_OPT_DRIVE_ULTRA_FAST 1154
#define IDC_OPT_SPEED_ST 1157
#define IDC_OPT_SPEED_FULL 1158
#define IDC_OPT_ARROW_JOYSTICK 1189
#define IDC_OPT_PC_JOYSTICK 1186
#define IDC_OPT_MONO 1202
#define IDC_OPT_STEREO 1203
#define IDC_OPT_YM2149 1142
#define IDC_OPT_STE_DAC 1144
#define IDC_OPT_DRIVE_SOUND 1143
#define IDC_OPT_LOW_PASS 1188
#define IDC_OPT_KEEP_SOUND 1207
#define IDC_OPT_PROFILE 1187
#define IDC_OPT_SOUND_DEBUG 1184
#define IDC_OPT_ROM_LIST 1042
#define IDC_OPT_ROM_ADD 1053
#define IDC_OPT_ROM_SET_ACTIVE 1054
#define IDC_OPT_ROM_DELETE 1052

// Decorative icons of the groups.
#define IDI_OPT_GRAPHICS 135
#define IDI_OPT_STARTUP 153
#define IDI_OPT_EMULATION 136
#define IDI_OPT_JOYSTICK 155
#define IDI_OPT_SOUND 154
#define IDI_OPT_DEBUG 137

// ---- tools (143) ---------------------------------------------------------------------------
#define IDC_TOOLS_SLOT_1 1202  // slot n is IDC_TOOLS_SLOT_1 + n - 1
#define IDC_TOOLS_SLOT_2 1203
#define IDC_TOOLS_SLOT_3 1204
#define IDC_TOOLS_SLOT_4 1205
#define IDC_TOOLS_SLOT_5 1206
#define IDC_TOOLS_SLOT_6 1207
#define IDC_TOOLS_SLOT_7 1208
#define IDC_TOOLS_SLOT_8 1209
#define IDC_TOOLS_SLOT_9 1210
#define IDC_TOOLS_SLOT_10 1211
#define IDC_TOOLS_LOAD_RUN 1168
#define IDC_TOOLS_OVERWRITE 1170
#define IDC_TOOLS_ERASE 1175
#define IDC_TOOLS_PREVIEW 1169
#define IDC_TOOLS_PREVIEW_CAPTION 1180
#define IDC_TOOLS_SAVE_SHOT 1165
#define IDC_TOOLS_BMP 1166
#define IDC_TOOLS_GIF 1167
#define IDC_TOOLS_MOVIE 1172
#define IDC_TOOLS_MOVIE_STATUS_LABEL 1213
#define IDC_TOOLS_MOVIE_STATUS 1212
#define IDC_TOOLS_RATE_50 1176
#define IDC_TOOLS_RATE_25 1177
#define IDC_TOOLS_SOUND 1171
#define IDC_TOOLS_WAV 1173
#define IDC_TOOLS_YM 1174
#define IDC_TOOLS_WAIT_YM 1183
#define IDC_TOOLS_SOUND_STATUS 1182
#define IDC_TOOLS_SPARE_TEXT 1181  // nothing writes it

#define IDB_TOOLS_DECORATION 151

// ---- debugger (135) ------------------------------------------------------------------------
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

// ---- debugger input dialogs (142, 144) -----------------------------------------------------
#define IDC_ASK_ADDRESS_EDIT 1128
#define IDC_ASK_NOP_EDIT 1180
