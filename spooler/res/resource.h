// Resource ids of Penroute: the main frame's resources, dialogs, controls, commands, strings.
// Included by Penroute.rc and by the C++ sources (plain #defines for the resource compiler).
#pragma once

// The main frame: menu, accelerators, icon, toolbar bitmap and template string share id 2.
#define IDR_MAINFRAME 2
#define IDS_JOB_NAME 3                  // "Penroute: "

// Dialogs.
#define IDD_ABOUTBOX 100
#define IDD_PENROUTE_FORM 102
#define IDD_SETTINGS 103

// Commands (their strings hold the status prompt and the tooltip).
#define ID_EDIT_DELETE 101
#define ID_CONTINUE 105
#define ID_HELP_PENROUTE 1010
#define ID_OPTIONS_SETTINGS 32772
#define ID_PAUSE 32773
#define ID_FILE_OPEN 57601
#define ID_APP_ABOUT 57664
#define ID_APP_EXIT 57665
#define ID_VIEW_TOOLBAR 59392
#define ID_VIEW_STATUS_BAR 59393

// Controls of the form (102).
#define IDC_QUEUE 1009
#define IDC_PLOTTER 1011
#define IDC_PROGRESS 1018
#define IDC_FILENAME 1019
#define IDC_PAUSED 1020
// Controls of the settings dialog (103).
#define IDC_OTHER_FILES 1013
#define IDC_DELETE_FILES 1014
#define IDC_PAUSE_BETWEEN 1030
#define IDC_SOURCE_DIR 1031
#define IDC_DISABLE_LOG 1032
#define IDC_SOURCE_PATH 1033
#define IDC_BROWSE 3
// Control of the about box (100).
#define IDC_ABOUT_TEXT 1035
// The folder label of the system's file dialog.
#define IDC_FILEDLG_FOLDER_LABEL 1091

// Messages and texts of the string table.
#define IDS_CANT_OPEN_FILE 104
#define IDS_PAUSED 1020                 // "Приостановлен"
#define IDS_OPEN_ERROR 32774
#define IDS_DRIVER_DAMAGED 32775
#define IDS_SPOOL_ERROR 32776
#define IDS_SPOOLING_SUSPENDED 32777
#define IDS_CONFIRM_DELETE_SPOOLING 32778
#define IDS_DELETE_ERROR 32779
#define IDS_CONFIRM_STOP 32780
#define IDS_INVALID_SOURCE_DIR 32781
#define IDS_CANT_OPEN_LOG 32782
#define IDS_FILE_CHANGED 32783          // a sent file changed while it was sent: kept
#define IDS_FILE_KEPT 32784             // a sent file that could not be deleted stays
#define IDS_NO_PLOTTER 32785            // the system offers no plotter at all
#define IDS_LOG_FILE_NAME 32800
#define IDS_LOG_LAUNCHED 32801
#define IDS_LOG_EXITING 32802
#define IDS_LOG_SETTINGS 32803
#define IDS_ON 32804
#define IDS_OFF 32805
#define IDS_LOG_SHOW_ALL 32806
#define IDS_LOG_DELETE_SPOOLED 32807
#define IDS_LOG_PAUSE_EACH 32808
#define IDS_LOG_SOURCE_DIR 32809
#define IDS_LOG_LOGGING 32810
#define IDS_LOG_SPOOLING 32811
#define IDS_LOG_SPOOLED 32812
#define IDS_LOG_DEVICE_SELECTED 32813
#define IDS_LOG_DRIVER 32814
#define IDS_LOG_DEVICE 32815
#define IDS_LOG_PORT 32816
#define IDS_APP_TITLE 57344
#define IDS_READY 57345
#define IDS_FILTER_PLOT 61204
#define IDS_FILTER_OTHER 61205
#define IDS_SET_DIRECTORY 61208
#define IDS_EXT_PLT 61209
#define IDS_EXT_ANY 61210
#define IDS_ABOUT_TEXT 61211
#define IDS_SET_IN 61213
