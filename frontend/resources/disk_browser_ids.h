// The disk browser's controls.
// Plain #defines: the portable model includes this header, resource.h includes it for the
// resource script and the Windows shells.
#pragma once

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
