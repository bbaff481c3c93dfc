// The launcher's controls: each icon a lit (white label) and an unlit (blue label) picture.
// Plain #defines: the portable model includes this header, resource.h includes it for the
// resource script and the Windows shells.
#pragma once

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
