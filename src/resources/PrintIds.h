// Resource numbers of printing: the page setup and font chooser templates,
// the printing progress box and the tooltip strings. The numbers of the
// standard controls are those the platform's common dialogs look for.
#pragma once

// Page setup dialog template and the controls the hook uses.
#define IDD_PAGESETUP 1000
#define IDC_PAGESETUP_HEADER 1122
#define IDC_PAGESETUP_FOOTER 1123
#define IDC_PAGESETUP_FONT 1180
#define IDC_PAGESETUP_HEADER_LABEL 32
#define IDC_PAGESETUP_FOOTER_LABEL 33

// Header and footer font chooser template.
#define IDD_HEADERFOOTERFONT 1543

// The box that shows a print job's progress and lets the user cancel it.
#define IDD_PRINTING 1010
#define IDC_PRINTING_TEXT 1011

// Tooltip strings.
#define IDS_HEADERFOOTER_HELP 800
#define IDS_PAGESETUP_TIP_TITLE 801
#define IDS_HEADERFOOTER_FONT_HELP 802
