// Numbers of the program's resources and commands, shared by the resource
// script and the code. Command numbers are grouped the way the menu is.
#pragma once

// Resources
#define IDR_ACCELERATORS 49
// Resource numbers stay between 49 and 100 and command numbers between 101 and 179 in this header,
// so no resource here shares a number with a command.
#define IDI_QUILLFORGE 50
#define IDB_TOOLBAR 51
#define IDR_BOOKMARK_XPM 55
// The toolbar strip and the bookmark picture drawn for higher DPIs.
#define IDB_TOOLBAR_24 52
#define IDB_TOOLBAR_32 53
// Each larger variant is its base number plus one for 24 and plus two for 32: 51, 52, 53 for the
// toolbar and 55, 56, 57 for the bookmark.
#define IDR_BOOKMARK_XPM_24 56
#define IDR_BOOKMARK_XPM_32 57
#define IDR_MAINMENU 100

// File
#define IDM_EXIT 101
#define IDM_OPEN 102
#define IDM_NEW 103
#define IDM_SAVEAS 104
// 106 follows 104 because 105 is IDM_LINENUMBERS under View; numbers run across all groups, so a
// new command must take one unused in the whole header, the highest now being 179.
#define IDM_SAVE 106
#define IDM_PRINT 112
#define IDM_PAGESETUP 160

// Edit
#define IDM_UNDO 114
#define IDM_REDO 115
#define IDM_CUT 116
#define IDM_COPY 117
#define IDM_PASTE 118
#define IDM_DELETE 119
#define IDM_SELECTALL 120
#define IDM_INSERTTAB 121
#define IDM_REMOVETAB 122
#define IDM_TIMEDATE 145
#define IDM_UPPERCASE 142
#define IDM_LOWERCASE 143
#define IDM_EMPTYCLIPBOARD 179
#define IDM_INSERTKEY 153

// Search
#define IDM_FIND 123
#define IDM_FINDNEXT 124
#define IDM_FINDPREV 125
#define IDM_GOTOLINE 126
#define IDM_REPLACE 127
#define IDM_BOOKMARK_TOGGLE 162
#define IDM_BOOKMARK_NEXT 163
#define IDM_BOOKMARK_PREV 164
#define IDM_BOOKMARK_CLEARALL 165

// View
#define IDM_LINENUMBERS 105
#define IDM_WORDWRAP 107
#define IDM_INDENTGUIDE 111
#define IDM_SHOWSPECIAL 128
#define IDM_BOOKMARKMARGIN 130
#define IDM_ZOOMIN 134
#define IDM_ZOOMOUT 135
#define IDM_STATUSBAR 139
#define IDM_FULLSCREEN 144
#define IDM_BRACEHIGHLIGHT 151
#define IDM_FOLDERMARGIN 152
#define IDM_HIGHLIGHTLINE 154
#define IDM_TOOLBAR 156
#define IDM_FOLD_TOGGLE 169
#define IDM_FOLD_ALL 170
#define IDM_UNFOLD_ALL 171
#define IDM_FOLDSTYLE_BOX 172
#define IDM_FOLDSTYLE_ARROW 173
#define IDM_FOLDSTYLE_SIMPLE 174
#define IDM_FOLDSTYLE_CIRCLE 175
#define IDM_FOLDSTYLE_ARROWCONT 176
#define IDM_FOLDSTYLE_SIMPLECONT 177

// Language
#define IDM_LANG_OFF 131
#define IDM_LANG_ASM 132
#define IDM_LANG_C 133
#define IDM_LANG_CPP 166
#define IDM_LANG_VB 167
#define IDM_LANG_RC 168
#define IDM_EXTENSIONS 178

// Settings
#define IDM_TABSIZE 109
#define IDM_REPLACETABS 110
#define IDM_TABS2SPACES 159
#define IDM_SPACES2TABS 161
#define IDM_FONTS 129
#define IDM_COLOURS 150

// Format
#define IDM_EOL_WINDOWS 146
#define IDM_EOL_UNIX 147
// IDM_EOL_MAC is 155, apart from 146 and 147, and the encodings likewise jump from 149 to 157, so
// no group can be read as a continuous range.
#define IDM_EOL_MAC 155
#define IDM_ENC_ANSI 148
#define IDM_ENC_UTF8 149
#define IDM_ENC_UCS2BE 157
#define IDM_ENC_UCS2LE 158

// Run
#define IDM_SHELLRUN 136
#define IDM_EXECUTE 137
#define IDM_COMMANDLINE 138
#define IDM_PROGRAM_SELECT 140
#define IDM_PROGRAM_RUN 141

// Help
#define IDM_ABOUT 113
