#pragma once

// Numbers shared by quillon.rc and the window's code. A toolbar button has
// the number of the command it gives, so that the button and its menu twin
// reach the window as the same WM_COMMAND.

// Resources.
#define IDI_QUILLON 1
#define IDR_MAIN_MENU 100
#define IDR_ACCELERATORS 101
#define IDR_LIST_MENU 102
#define IDD_ENCODER_OUTPUT 110

#define IDI_ADD 200
#define IDI_REMOVE 201
#define IDI_CONVERT 202
#define IDI_STOP 203
#define IDI_ADD_DISABLED 210
#define IDI_REMOVE_DISABLED 211
#define IDI_CONVERT_DISABLED 212
#define IDI_STOP_DISABLED 213
#define IDI_STATUS_WAITING 220
#define IDI_STATUS_CONVERTING 221
#define IDI_STATUS_DONE 222
#define IDI_STATUS_WARNING 223
#define IDI_STATUS_FAILED 224
#define IDI_STATUS_STOPPED 225
#define IDI_STATUS_SKIPPED 226
#define IDI_STATUS_NOT_STARTED 227

// Controls of the main window.
#define IDC_LIST 1001
#define IDC_STATUS_BAR 1002
#define IDC_PROGRESS 1003
#define IDC_AVI_TO_WMV 1004
#define IDC_WMV_TO_AVI 1005
#define IDC_TOOLBAR_LINE 1006
#define IDC_TOOLBAR_SEPARATOR 1007
#define IDC_TOOLTIPS 1008

// Controls of the Encoder Output dialog.
#define IDC_OUTPUT_TEXT 1101
#define IDC_OUTPUT_COPY 1102

// Controls of the When Done countdown box (made in code; its button is IDCANCEL).
#define IDC_WHEN_DONE_TEXT 1201

// Commands: menu items, accelerators and toolbar buttons.
#define ID_ADD_VIDEO 40001
#define ID_ADD_FOLDER 40002
#define ID_REMOVE_VIDEO 40003
#define ID_REMOVE_ALL 40004
#define ID_OPEN_OUTPUT_FOLDER 40005
#define ID_ENCODER_OUTPUT 40006
#define ID_EXIT 40007
#define ID_REMOVE_CONVERTED 40008
#define ID_PLAY_OUTPUT 40009
#define ID_SHOW_IN_FOLDER 40014
#define ID_CONVERT 40010
#define ID_CONVERT_AVI_TO_WMV 40011
#define ID_CONVERT_WMV_TO_AVI 40012
#define ID_STOP_CONVERSION 40013
#define ID_ASPECT_NO_CHANGE 40020
#define ID_ASPECT_4_3 40021
#define ID_ASPECT_16_10 40022
#define ID_ASPECT_16_9 40023
#define ID_SIMULTANEOUS_1 40030
#define ID_SIMULTANEOUS_2 40031
#define ID_SIMULTANEOUS_4 40032
#define ID_SIMULTANEOUS_CORES 40033
#define ID_QUALITY_HIGHEST 40034
#define ID_QUALITY_BALANCED 40035
#define ID_QUALITY_SMALLEST 40036
#define ID_KEEP_GOING 40037
#define ID_KEEP_SOURCE_DATES 40038
#define ID_REMEMBER_LIST 40039
#define ID_ON_EXISTS_RENAME 40050
#define ID_ON_EXISTS_SKIP 40051
#define ID_WHEN_DONE_NOTHING 40052
#define ID_WHEN_DONE_QUIT 40053
#define ID_WHEN_DONE_SUSPEND 40054
#define ID_WHEN_DONE_POWER_OFF 40055
#define ID_HOME_PAGE 40040
#define ID_ABOUT 40041
