// The editor's margins, bookmark marker and notifications.
#include "app/EditorSetup.h"

#include <algorithm>
#include <string>

#include "core/AppState.h"
#include "view/ViewCommands.h"
#include "core/ResourceBytes.h"
#include "core/Dpi.h"
#include "document/Document.h"
#include "language/Folding.h"
#include "search/AssistCommands.h"
#include "resources/ResourceIds.h"

namespace qf {

void SetUpMargins() {
    const SciCall &sci = App().sci;
    sci(SCI_SETMARGINWIDTHN, kBookmarkMargin, 0);
    sci(SCI_SETMARGINTYPEN, kBookmarkMargin, SC_MARGIN_SYMBOL);
    sci(SCI_SETMARGINSENSITIVEN, kBookmarkMargin, 1);
    DefineBookmarkPicture();

    sci(SCI_SETMARGINMASKN, kFoldMargin, SC_MASK_FOLDERS);
    sci(SCI_SETMARGINSENSITIVEN, kFoldMargin, 1);
    SetUpFolding();

    sci(SCI_STYLESETFORE, STYLE_LINENUMBER, kLineNumberFore);
    sci(SCI_STYLESETBACK, STYLE_LINENUMBER, kLineNumberBack);
}

void DefineBookmarkPicture() {
    // The bookmark picture is XPM text kept as a raw resource, handed over
    // unchanged; the copy only adds the zero the parser relies on. It is drawn
    // at 16, 24 and 32 pixels; the editor shows it at its own size.
    int resource = IDR_BOOKMARK_XPM;
    switch (PictureSizeForDpi(App().shell.dpi)) {
    case 24: resource = IDR_BOOKMARK_XPM_24; break;
    case 32: resource = IDR_BOOKMARK_XPM_32; break;
    default: break;
    }
    const std::string pixmap = LoadResourceBytes(resource, "RAW");
    if (!pixmap.empty()) App().sci(SCI_MARKERDEFINEPIXMAP, kBookmarkMarker, pixmap.c_str());
}

void SetUpEditor() {
    // The component starts in UTF-8; the document is ANSI until a file says otherwise.
    App().sci(SCI_SETCODEPAGE, 0);
    // Showing a part of a huge text that is not coloured yet colours only a
    // little of what comes before it at once and the rest up to it in idle
    // time, so a jump into a huge file answers at once; after an edit, idle
    // time recolours only up to what is shown. A loaded text or a new
    // language is coloured whole in the background (ColourWholeTextInBackground).
    App().sci(SCI_SETIDLESTYLING, SC_IDLESTYLING_TOVISIBLE);
    // Only text changes are of interest here. Left at all kinds, colouring a
    // huge file sends one notice for every line whose fold level it sets:
    // millions of them for Fold All, and most of each idle styling step.
    App().sci(SCI_SETMODEVENTMASK, SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT);
    SetUpMargins();
}

void TextChanged(long long linesAdded, sptr_t from) {
    AppState &app = App();
    ++app.document.textChanges;
    app.window.changedFrom = std::min(app.window.changedFrom, from);
    if (linesAdded != 0 && app.view.lineNumbersVisible) UpdateLineNumberMargin();
    NoteTextChanged();
}

void HandleEditorNotification(const SCNotification &n) {
    AppState &app = App();
    HandleAssistNotification(n);
    switch (n.nmhdr.code) {
    case SCN_MODIFIED:
        // Only insertions and removals are asked for (the event mask).
        if (n.modificationType & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)) TextChanged(n.linesAdded, n.position);
        break;
    case SCN_MARGINCLICK: {
        const int line = static_cast<int>(app.sci(SCI_LINEFROMPOSITION, static_cast<uptr_t>(n.position)));
        if (n.margin == kBookmarkMargin)
            ToggleBookmark(line);
        else if (n.margin == kFoldMargin)
            app.sci(SCI_TOGGLEFOLD, static_cast<uptr_t>(line));
        break;
    }
    case SCN_UPDATEUI:
        // The status bar and the toolbar follow in the frame's refresh.
        if (app.view.braceHighlight) MatchBraces();
        break;
    case SCN_STYLENEEDED: {
        // Only a document without a lexer asks: it has one style, and an
        // unanswered request keeps the editor's idle styling running for ever.
        const sptr_t from = app.sci(SCI_GETENDSTYLED);
        app.sci(SCI_STARTSTYLING, static_cast<uptr_t>(from));
        app.sci(SCI_SETSTYLING, static_cast<uptr_t>(n.position - from), 0);
        break;
    }
    case SCN_ZOOM:
        UpdateLineNumberMargin();
        break;
    default:
        break;
    }
}

}  // namespace qf
