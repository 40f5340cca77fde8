// Numbers of the Extensions dialog, its controls and its default lists.
#pragma once

#define IDD_EXTENSIONS 1850

#define IDC_EXT_TABS 1851
#define IDC_EXT_OK 1852
#define IDC_EXT_CANCEL 1853
#define IDC_EXT_ASM 1855
#define IDC_EXT_EXPLANATION 1856
#define IDC_EXT_SHELL 1857
#define IDC_EXT_EXPLANATION_FRAME 1858
#define IDC_EXT_SHELL_FRAME 1859
#define IDC_EXT_CPP 1861
#define IDC_EXT_C 1862
#define IDC_EXT_VB 1863
#define IDC_EXT_RC 1864

// The lists the dialog offers while none is stored, in tab order.
#define IDS_EXT_DEFAULT_ASM 1900
#define IDS_EXT_DEFAULT_CPP 1901
#define IDS_EXT_DEFAULT_C 1902
#define IDS_EXT_DEFAULT_VB 1903
#define IDS_EXT_DEFAULT_RC 1904
