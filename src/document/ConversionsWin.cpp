// Line-end and tab conversions applied to the editor.
#include "document/ConversionCommands.h"

#include <string_view>

#include "core/AppState.h"
#include "core/MemoryFailure.h"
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
    long long growth = 0, changed = 0;
    for (const TextRun &run : runs) {
        growth += replaceLength - static_cast<Sci_Position>(run.length);
        changed += replaceLength + static_cast<Sci_Position>(run.length);
    }
    ReserveEditorRoom(growth, static_cast<long long>(runs.size()), changed);
    Sci_Position shift = 0;
    QuietChanges quiet;
    sci(SCI_BEGINUNDOACTION);
    for (const TextRun &run : runs) {
        const auto start = static_cast<Sci_Position>(run.position) + shift;
        sci(SCI_SETTARGETRANGE, start, start + static_cast<Sci_Position>(run.length));
        // A replacement the editor had no memory for did not happen: the
        // next ones would land in the wrong places.
        if (sci(SCI_REPLACETARGET, replaceLength, replacement.data()) != replaceLength &&
            sci(SCI_GETSTATUS) == SC_STATUS_BADALLOC)
            break;
        quiet.Changed();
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

// Each conversion is undone whole, and says so, when memory runs out part way.
void ConvertLineEnds(EolMode mode) {
    const SciCall &sci = App().sci;
    const int editorMode = EditorEolMode(mode);
    const bool converted = RunWholeEdit([&] {
        // Every line end may change: the notices come as one.
        QuietChanges quiet;
        const auto *text = reinterpret_cast<const char *>(sci(SCI_GETCHARACTERPOINTER));
        const bool changes =
            text && HasLineEndsOtherThan(std::string_view(text, static_cast<std::size_t>(sci.Length())), mode);
        sci(SCI_CONVERTEOLS, editorMode);
        if (changes) quiet.Changed();
    });
    if (!converted) return;
    sci(SCI_SETEOLMODE, editorMode);
    ApplyEolMode(mode);
}

void ConvertTabsToSpaces() {
    RunWholeEdit([] {
        const int width = TabWidth();
        const std::vector<TextRun> runs = TabRuns(EditorText(), width);
        ReplaceRunsInEditor(runs, TabsAsSpaces(width));
    });
}

void ConvertSpacesToTabs() {
    RunWholeEdit([] {
        const std::vector<TextRun> runs = SpaceRuns(EditorText(), TabWidth());
        ReplaceRunsInEditor(runs, "\t");
    });
}

void ToggleReplaceBySpaces() { SetUseTabs(!App().document.useTabs); }

void SetUseTabs(bool useTabs) {
    AppState &app = App();
    app.document.useTabs = useTabs;
    app.sci(SCI_SETUSETABS, useTabs ? 1 : 0);
}

}  // namespace qf
