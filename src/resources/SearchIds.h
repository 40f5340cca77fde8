// Dialog and control numbers of search and navigation.
#pragma once

#define IDD_GOTOLINE 1400
#define IDC_GOTO_CURRENT_LABEL 1401
#define IDC_GOTO_MAXIMUM_LABEL 1402
#define IDC_GOTO_CURRENT 1403
#define IDC_GOTO_MAXIMUM 1404
#define IDC_GOTO_LINE 1405
#define IDC_GOTO_GO 1406

#define IDD_GOTOSYMBOL 1600
#define IDC_SYMBOL_FILTER 1601
#define IDC_SYMBOL_LIST 1602
