// Numbers of the status bar's and toolbar's own resources and controls.
#pragma once

// Child window ids.
#define IDC_STATUSBAR 2000
#define IDC_TOOLBAR 40

// Toolbar tooltips.
#define IDS_TIP_NEW 1905
#define IDS_TIP_OPEN 1906
#define IDS_TIP_SAVE 1907
#define IDS_TIP_PRINT 1908
#define IDS_TIP_CUT 1909
#define IDS_TIP_COPY 1910
#define IDS_TIP_PASTE 1911
#define IDS_TIP_DELETE 1912
#define IDS_TIP_UNDO 1913
#define IDS_TIP_REDO 1914
#define IDS_TIP_FIND 1915
#define IDS_TIP_REPLACE 1916
#define IDS_TIP_EXECUTE 1917
#define IDS_TIP_PROGRAM_RUN 1918
#define IDS_TIP_ABOUT 1919
