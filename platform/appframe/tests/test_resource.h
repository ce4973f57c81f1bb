// Resource ids of the framework's test program.
#pragma once
#define IDR_TEST_FRAME 2
#define IDD_TEST_FORM 102
#define IDD_TEST_DIALOG 200
#define IDC_NAME 1101
#define IDC_FLAG 1102
#define IDC_COUNT 1103
// Commands, each claimed by the targets its name says.
#define ID_VIEW_AND_DOC 1001
#define ID_DOC_AND_FRAME 1002
#define ID_FRAME_AND_APP 1003
#define ID_APP_ONLY 1004
#define ID_NOBODY 1005
#define ID_DISABLED 1006
#define ID_CHECKED 1007
#define ID_THROWS 1008
