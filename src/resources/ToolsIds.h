// Dialogs and controls of the running-tools commands.
#pragma once

#define IDD_COMMAND_BUILDER 1200
#define IDC_BUILDER_EDIT 1201
#define IDC_BUILDER_LABEL 1202
#define IDC_BUILDER_ENTER 1203

#define IDD_TOOL_OUTPUT 2001
#define IDC_OUTPUT_EDIT 2002
