// Line-end and tab conversions applied to the editor.
#include "document/ConversionCommands.h"

#include <string_view>

#include "core/AppState.h"
#include "core/QuietChanges.h"
#include "document/Conversions.h"
#include "document/Document.h"
#include "document/EolDetect.h"
#include "resources/ResourceIds.h"

namespace qf {

static_assert(EditorEolMode(EolMode::Windows) == SC_EOL_CRLF && EditorEolMode(EolMode::Unix) == SC_EOL_LF &&
              EditorEolMode(EolMode::Mac) == SC_EOL_CR);

namespace {

// The runs were found on the text as it stood; each is shifted by what the
// earlier replacements added or removed. Front to back keeps the editor's gap
// moving forward, so the whole pass is linear; one undo step.
void ReplaceRunsInEditor(const std::vector<TextRun> &runs, std::string_view replacement) {
    if (runs.empty()) return;
    const SciCall &sci = App().sci;
    const auto replaceLength = static_cast<Sci_Position>(replacement.size());
    Sci_Position shift = 0;
    QuietChanges quiet;
    quiet.Changed();
    sci(SCI_BEGINUNDOACTION);
    for (const TextRun &run : runs) {
        const auto start = static_cast<Sci_Position>(run.position) + shift;
        sci(SCI_SETTARGETRANGE, start, start + static_cast<Sci_Position>(run.length));
        sci(SCI_REPLACETARGET, replaceLength, replacement.data());
        shift += replaceLength - static_cast<Sci_Position>(run.length);
    }
    sci(SCI_ENDUNDOACTION);
}

// The editor's text without a copy (the pointer stays valid until the next edit).
std::string_view EditorText() {
    const SciCall &sci = App().sci;
    const auto *text = reinterpret_cast<const char *>(sci(SCI_GETCHARACTERPOINTER));
    return {text, static_cast<size_t>(sci.Length())};
}

int TabWidth() { return static_cast<int>(App().sci(SCI_GETTABWIDTH)); }

}  // namespace

void ConvertLineEnds(EolMode mode) {
    const SciCall &sci = App().sci;
    const int editorMode = EditorEolMode(mode);
    {
        // Every line end may change: the notices come as one.
        QuietChanges quiet;
        const auto *text = reinterpret_cast<const char *>(sci(SCI_GETCHARACTERPOINTER));
        if (text && HasLineEndsOtherThan(std::string_view(text, static_cast<std::size_t>(sci.Length())), mode))
            quiet.Changed();
        sci(SCI_CONVERTEOLS, editorMode);
    }
    sci(SCI_SETEOLMODE, editorMode);
    ApplyEolMode(mode);
}

void ConvertTabsToSpaces() {
    const int width = TabWidth();
    const std::vector<TextRun> runs = TabRuns(EditorText(), width);
    ReplaceRunsInEditor(runs, TabsAsSpaces(width));
}

void ConvertSpacesToTabs() {
    const std::vector<TextRun> runs = SpaceRuns(EditorText(), TabWidth());
    ReplaceRunsInEditor(runs, "\t");
}

void ToggleReplaceBySpaces() {
    AppState &app = App();
    app.document.useTabs = !app.document.useTabs;
    app.sci(SCI_SETUSETABS, app.document.useTabs ? 1 : 0);
}

}  // namespace qf
