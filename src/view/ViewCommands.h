// The editing and view commands and the editor reactions they own: the
// line-number margin, bookmarks, brace matching, the time stamp and the
// Insert key.
#pragma once

namespace qf {

// The View switches themselves are in view/ViewSwitches.h.

// Sizes margin 0 for the current line count, or hides it while line numbers
// are off. Costs the same whatever the document's length.
void UpdateLineNumberMargin();

void ToggleBookmark(int line);
void ToggleBookmarkAtCaret();
void NextBookmark();
void PreviousBookmark();
void ClearBookmarks();

// Highlights the brace next to the caret and its partner, or marks a brace
// without one. The partner is looked for a MiB each way: a brace whose partner
// lies further, or none, is left unmarked (every key pays for the search).
void MatchBraces();
// The partner of the brace at position in the editor's text, looked for at
// most reach bytes away (reach < 0: up to the text's edge); kNoPartner or
// kPartnerTooFar (view/ViewRules.h) when none was found.
long long FindMatchingBrace(long long position, long long reach);
// The brace styles: bold Arial two points above the general text font.
void SetBraceStyles();
void SetCurrentLineHighlight(bool on);

void InsertTimeStamp();
void InsertKey();
void EmptyClipboardCommand();
void SelectAll();

}  // namespace qf
