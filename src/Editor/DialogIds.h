#pragma once

// The ids of the dialog templates and their controls. Macros, because the resource compiler reads this file too.

#define IDD_TIME_PROCESSOR_SETUP 1400
#define IDC_RADIO_RESAMPLE 1401
#define IDC_RADIO_TS1 1402
#define IDC_RADIO_TS2 1403
#define IDC_RADIO_TS3 1404
#define IDC_RADIO_TS5 1405
#define IDC_RADIO_TS4 1406
#define IDC_RADIO_TS6 1407
#define IDC_RADIO_TS7 1408
#define IDC_RADIO_TS8 1409
#define IDC_SEPARARTOR1 1410
#define IDC_SEPARARTOR2 1411
#define IDC_STATIC_ALG_DESCRIPTION 1412
#define IDC_RADIO_AUTO 1413
#define IDC_RADIO_PATCH 1414
#define IDC_STATIC_GROUP1 1415
#define IDC_STATIC_GROUP2 1416
#define IDC_STATIC_GROUP3 1417
#define IDC_STATIC_GROUP4 1418
#define IDC_CHK_FORCE_HIQUAL 1419
#define IDC_RADIO_TS9 1420
#define IDC_CHK_RENDER_WITH_RESYNTH 1421

#define IDD_FX_RACK 10100
#define IDD_MENU_OWNER 10120

// The question boxes. Their caption and icon come from a language library, if at all.
#define IDD_TWO_REQ 30002
#define IDD_TWO_REQ_ASK_AGAIN 30062
#define IDD_THREE_REQ 30014
#define IDC_REQ_TEXT 10000
#define IDC_REQ_LINE 10001
#define IDC_REQ_DONT_ASK_AGAIN 10003
#define IDC_REQ_ICON 10004
#define IDC_REQ_FRAME 30058
#define IDS_REQ_CAPTION 25000
#define IDI_REQ 38000

// The rows that are added to the system's file dialog.
#define IDD_FILE_FOLDERS 30003
#define IDD_FILE_FOLDERS_AND_OPTIONS 30004
#define IDC_FILE_FOLDERS 209
#define IDC_FILE_EXTRA 10005
#define IDC_FILE_PAIR_LABEL 10006
#define IDC_FILE_PAIR_FIELD 10007
#define IDC_FILE_OPTION 10008
