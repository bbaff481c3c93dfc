// The tools page's controls.
// Plain #defines: the portable model includes this header, resource.h includes it for the
// resource script and the Windows shells.
#pragma once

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
