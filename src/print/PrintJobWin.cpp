// The print job: header and footer lines, margins, and every page of the
// document drawn by the editing component on the printer.
#include "print/PrintJob.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "core/WindowRefresh.h"
#include "core/AppState.h"
#include "core/Handles.h"
#include "core/WideText.h"
#include "core/EditorIds.h"
#include "print/DateTimeText.h"
#include "print/PageLayout.h"
#include "print/PageSetup.h"
#include "print/PrintProgress.h"
#include "settings/SettingsStore.h"

namespace qf {

namespace {

// Reset at the start of every Run and returned by LastPrintJob.
PrintJobReport lastJob;

// One header or footer template after expansion. present is false when nothing is stored or the
// expansion fails.
struct ExpandedLine {
    std::array<char, kExpandedLineSize> text{};
    TemplateLayout layout;
    bool present = false;
};

ExpandedLine ReadExpandedLine(const char *name) {
    ExpandedLine line;
    // Reads at most size-1 bytes so that a terminator fits.
    const std::size_t length = SettingsStore::ReadValue(PageSetupKey, name, line.text.data(), line.text.size() - 1);
    if (length == 0) return line;
    line.text[length] = '\0';
    // The line is expanded as UTF-8, the form of the file name it may hold:
    // the stored template is text of the ANSI code page.
    const std::string utf8 = Utf8FromAnsi(line.text.data());
    // Clears the buffer first, so the copied UTF-8 text stays terminated. Text longer than the
    // buffer is cut to fit.
    line.text.fill('\0');
    utf8.copy(line.text.data(), std::min(utf8.size(), line.text.size() - 1));
    line.present = ExpandTemplate(line.text.data(), line.text.size(), &line.layout);
    return line;
}

// The dialog's margins are in the locale's default unit, as the Page Setup
// dialog is asked for neither.
MarginUnit LocaleMarginUnit() {
    char measure[4] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, sizeof measure);
    // A LOCALE_IMEASURE of "0" means metric, giving hundredths of a millimetre. Any other value
    // gives thousandths of an inch.
    return measure[0] == '0' ? MarginUnit::HundredthsOfMillimetre : MarginUnit::ThousandthsOfInch;
}

PrinterPage ReadPrinterPage(HDC dc) {
    PrinterPage page;
    page.dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    page.dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    page.paperWidth = GetDeviceCaps(dc, PHYSICALWIDTH);
    page.paperHeight = GetDeviceCaps(dc, PHYSICALHEIGHT);
    page.offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
    page.offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    page.printableWidth = GetDeviceCaps(dc, HORZRES);
    page.printableHeight = GetDeviceCaps(dc, VERTRES);
    // Devices that do not report a sheet: the printable area is the sheet.
    if (page.paperWidth <= 0) page.paperWidth = page.printableWidth;
    if (page.paperHeight <= 0) page.paperHeight = page.printableHeight;
    return page;
}

bool IsMonochrome(HDC dc) {
    // Either two colours or one bit per pixel counts as monochrome, which makes the editor print
    // black on white.
    return GetDeviceCaps(dc, NUMCOLORS) == 2 || GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES) == 1;
}

// Turns a system error code into its message without the trailing line breaks, spaces or full
// stop, since callers add their own. With no message, it gives "error N".
std::string LastErrorText(DWORD error) {
    char *text = nullptr;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                   reinterpret_cast<char *>(&text), 0, nullptr);
    std::string result = text ? text : "";
    if (text) LocalFree(text);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == ' ' || result.back() == '.'))
        result.pop_back();
    if (result.empty()) result = "error " + std::to_string(error);
    return result;
}

void ShowError(const std::string &text) { MessageBoxA(App().shell.mainWindow, text.c_str(), "Error", MB_OK | MB_ICONERROR); }

// The header/footer font is chosen on the screen, in screen pixels; the page
// gets the same size in points at the printer's resolution.
FontOwner PageFontFrom(HFONT screenFont, HDC printer) {
    LOGFONTA font = {};
    // Without a usable screen font, the stored or default record is used.
    if (!screenFont || GetObjectA(screenFont, sizeof font, &font) != sizeof font) font = HeaderFooterLogFont();
    HDC screen = GetDC(nullptr);
    // Falls back to 96 when the screen's device context can't be had.
    const int screenDpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    const int printerDpi = GetDeviceCaps(printer, LOGPIXELSY);
    if (screenDpi > 0 && printerDpi > 0) {
        // For example, height -11 with 96 dpi on the screen and 600 on the printer gives
        // MulDiv(-11, 600, 96) = -69.
        font.lfHeight = MulDiv(font.lfHeight, printerDpi, screenDpi);
        font.lfWidth = MulDiv(font.lfWidth, printerDpi, screenDpi);
    }
    return FontOwner(CreateFontIndirectA(&font));
}

// Editor settings changed for the length of a job and given back afterwards.
class EditorPrintSettings {
public:
    // Saves the colour mode and the line-number margin width so that the destructor can restore
    // them.
    EditorPrintSettings(bool monochrome, bool lineNumbers) {
        const SciCall &sci = App().sci;
        colourMode_ = sci(SCI_GETPRINTCOLOURMODE);
        marginWidth_ = sci(SCI_GETMARGINWIDTHN, kLineNumberMargin);
        sci(SCI_SETPRINTCOLOURMODE, monochrome ? SC_PRINT_BLACKONWHITE : SC_PRINT_COLOURONWHITE);
        // The component prints the line-number margin when it has a width,
        // sizing it for the page itself.
        sci(SCI_SETMARGINWIDTHN, kLineNumberMargin, lineNumbers ? 1 : 0);
    }
    ~EditorPrintSettings() {
        const SciCall &sci = App().sci;
        sci(SCI_FORMATRANGEFULL, 0, 0);  // drops the layout kept for printing
        sci(SCI_SETPRINTCOLOURMODE, colourMode_);
        sci(SCI_SETMARGINWIDTHN, kLineNumberMargin, marginWidth_);
    }
    EditorPrintSettings(const EditorPrintSettings &) = delete;
    EditorPrintSettings &operator=(const EditorPrintSettings &) = delete;

private:
    sptr_t colourMode_ = 0;
    sptr_t marginWidth_ = 0;
};

void DrawLine(HDC dc, HFONT font, const ExpandedLine &line, const PixelBox &band, int page) {
    // Nothing is drawn for a missing line, or for one whose text is empty on this page.
    if (!line.present) return;
    const std::string text = PageLineText(line.text.data(), line.layout, page);
    if (text.empty()) return;
    // Puts back the device context's previous font after drawing.
    const HGDIOBJ previous = SelectObject(dc, font);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    // Drawn with the wide calls: the file name shows every character it holds.
    const std::wstring wide = Wide(text);
    SIZE size = {};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    const RECT clip{band.left, band.top, band.right, band.bottom};
    // Drawn from the band's top and clipped to the band, so a long line stays out of the text
    // area.
    ExtTextOutW(dc, AlignedLeft(band, size.cx, line.layout.alignment), band.top, ETO_CLIPPED, &clip, wide.c_str(),
                static_cast<UINT>(wide.size()), nullptr);
    SelectObject(dc, previous);
}

// Prints one job on the request's device context. The request is held by reference and must
// outlive the run.
class PrintRun {
public:
    explicit PrintRun(PRINTDLGA &request) : request_(request), dc_(request.hDC) {}

    // The order matters: templates, font and line height, StartDoc, page bands, then the copies.
    // Finally the document is ended or aborted.
    void Run() {
        AppState &app = App();
        lastJob = {};
        header_ = ReadExpandedLine(settings::kSzHeader);
        footer_ = ReadExpandedLine(settings::kSzFooter);

        // Creates the shared font on first use, so later jobs and the setup dialog reuse it.
        if (!app.print.headerFooterFont) app.print.headerFooterFont.reset(CreateHeaderFooterFont());
        pageFont_ = PageFontFrom(app.print.headerFooterFont.get(), dc_);
        const HGDIOBJ previousFont = SelectObject(dc_, pageFont_.get());
        TEXTMETRICA metrics = {};
        GetTextMetricsA(dc_, &metrics);
        // This one line height sizes both bands and the half-line gaps beside them.
        const int lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
        // Only measured here. DrawLine selects the font again for each line.
        SelectObject(dc_, previousFont);

        DOCINFOW document = {};
        document.cbSize = sizeof document;
        const std::wstring name = Wide(app.document.openedFileName.empty() ? std::string("Quillforge") : app.document.openedFileName);
        document.lpszDocName = name.c_str();
        if (StartDocW(dc_, &document) <= 0) {
            lastJob.failed = true;
            // Returns before the editor settings change, so there is nothing to restore.
            MessageBoxA(nullptr, "Can't start printer document", "Error", MB_OK);
            return;
        }

        const PrinterPage page = ReadPrinterPage(dc_);
        const PixelBox area = MarginArea(StoredMargins(), LocaleMarginUnit(), page);
        // A missing header or footer gets height 0, and the text takes its space.
        bands_ = SplitPage(area, header_.present ? lineHeight : 0, footer_.present ? lineHeight : 0);
        pageRect_ = {0, 0, page.printableWidth, page.printableHeight};

        const SciCall &sci = app.sci;
        start_ = 0;
        end_ = sci.Length();
        if (request_.Flags & PD_SELECTION) {
            // Whole lines; the component would also print the line the end
            // stands at the start of.
            const Sci_Position selectionEnd = sci(SCI_GETSELECTIONEND);
            const Sci_Position endLine = sci(SCI_LINEFROMPOSITION, selectionEnd);
            const LineSpan lines = SelectionLines(sci(SCI_LINEFROMPOSITION, sci(SCI_GETSELECTIONSTART)), endLine,
                                                  selectionEnd == sci(SCI_POSITIONFROMLINE, endLine));
            start_ = sci(SCI_POSITIONFROMLINE, lines.first);
            // Ends at the line's end position, so the last line ending itself is left out.
            end_ = sci(SCI_GETLINEENDPOSITION, lines.last);
        }
        // Without page numbers the range stays at every page.
        if (request_.Flags & PD_PAGENUMS) range_ = PageRange{request_.nFromPage, request_.nToPage};

        const bool lineNumbers = header_.layout.lineNumbers || footer_.layout.lineNumbers;
        // Line numbers are printed only when a template asks and at least one line is present. The
        // settings come back when this object goes out of scope at the end of Run.
        EditorPrintSettings editorSettings(IsMonochrome(dc_), lineNumbers && (header_.present || footer_.present));
        PrintProgress progress(app.shell.mainWindow);
        // Copies the driver cannot make itself come back in the request.
        const int copies = request_.nCopies > 1 ? request_.nCopies : 1;
        int pagesInDocument = 0;
        bool ok = true;
        // Each copy formats from the start again. Copying stops at the first failure.
        for (int copy = 0; copy < copies && ok; ++copy) ok = PrintCopy(progress, pagesInDocument);

        if (!ok || progress.Cancelled()) {
            // The failure was already reported by Fail. A cancel is reported only through lastJob.
            AbortDoc(dc_);
            lastJob.cancelled = progress.Cancelled();
        } else if (lastJob.pagesPrinted == 0) {
            AbortDoc(dc_);
            lastJob.failed = true;
            progress.Close();
            char text[160];
            std::snprintf(text, sizeof text, "Nothing was printed: the document has %d page%s, and pages %d to %d were asked for.",
                          pagesInDocument, pagesInDocument == 1 ? "" : "s", range_.from, range_.to);
            ShowError(text);
        } else if (EndDoc(dc_) <= 0) {
            lastJob.failed = true;
            // Read before anything else can change the last error.
            const DWORD error = GetLastError();
            progress.Close();
            ShowError("The printer did not take the document: " + LastErrorText(error) + ".");
        }
        // Clears the "Printing page N" note, however the job ended.
        App().window.statusNote.clear();
    }

private:
    // One copy of the asked pages. False when the printer failed.
    bool PrintCopy(PrintProgress &progress, int &pagesInDocument) {
        const SciCall &sci = App().sci;
        Sci_RangeToFormatFull format = {};
        format.hdc = dc_;
        format.hdcTarget = dc_;
        format.rc = {bands_.text.left, bands_.text.top, bands_.text.right, bands_.text.bottom};
        format.rcPage = {pageRect_.left, pageRect_.top, pageRect_.right, pageRect_.bottom};
        Sci_Position position = start_;
        // Page numbers restart at 1 in every copy.
        int page = 1;
        // An empty document (or selection) still gives one page with its header and footer.
        do {
            // Pages after the range end the copy. Pages before it are formatted without drawing to
            // find where the next page starts.
            if (range_.Past(page)) break;
            const bool draw = range_.Contains(page);
            if (draw) {
                char status[64];
                std::snprintf(status, sizeof status, "Printing page %d", page);
                App().window.statusNote = status;
                RefreshWindowNow();
                progress.Show(status);
                // Header and footer are drawn between StartPage and EndPage, before the text.
                if (StartPage(dc_) <= 0) return Fail("The printer did not start page " + std::to_string(page));
                DrawLine(dc_, pageFont_.get(), header_, bands_.header, page);
                DrawLine(dc_, pageFont_.get(), footer_, bands_.footer, page);
            }
            format.chrg = {position, end_};
            // Returns the position after the last character that fit. With 0 it only measures.
            const Sci_Position next = sci(SCI_FORMATRANGEFULL, draw ? 1 : 0, &format);
            if (draw) {
                if (EndPage(dc_) <= 0) return Fail("The printer did not finish page " + std::to_string(page));
                ++lastJob.pagesPrinted;
            }
            // Counts the pages reached, for the "Nothing was printed" message. The count stops at
            // the range's end.
            pagesInDocument = std::max(pagesInDocument, page);
            // A false return means the user cancelled. This is not a printer failure, so it
            // returns true and Run checks Cancelled.
            if (!progress.Pump()) return true;
            // A page that takes nothing (text too tall for it) would never end the job.
            if (next <= position) break;
            position = next;
            ++page;
        } while (position < end_);
        return true;
    }

    bool Fail(const std::string &what) {
        // Read before ShowError, whose calls could replace the code.
        const DWORD error = GetLastError();
        lastJob.failed = true;
        ShowError(what + ": " + LastErrorText(error) + ".");
        return false;
    }

    // The caller's request. StartPrintJob deletes its device context after the run.
    PRINTDLGA &request_;
    HDC dc_;
    ExpandedLine header_, footer_;
    FontOwner pageFont_;
    PageBands bands_;
    PixelBox pageRect_;
    PageRange range_;
    Sci_Position start_ = 0, end_ = 0;
};

}  // namespace

bool ExpandTemplate(char *buffer, std::size_t bufferSize, TemplateLayout *layout) {
    // As UTF-8, like the file name and the template (see ReadExpandedLine).
    const std::string date = Utf8FromAnsi(DateText());
    const std::string time = Utf8FromAnsi(TimeText());
    // Date and time are converted to UTF-8 to match the template and the file name.
    return ExpandTemplate(buffer, bufferSize, layout, TemplateInserts{date, time, App().document.openedFileName});
}

const PrintJobReport &LastPrintJob() { return lastJob; }

void StartPrintJob(PRINTDLGA &request) {
    // Without a device context there is nothing to print on.
    if (!request.hDC) return;
    {
        // The inner scope ends the run, with its editor settings and page font, before the context
        // is deleted.
        PrintRun run(request);
        run.Run();
    }
    DeleteDC(request.hDC);
    // Leaves the request without a pointer to the deleted context.
    request.hDC = nullptr;
}

void PrintDocument(HWND owner) {
    AppState &app = App();
    PRINTDLGA request = {};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner;
    request.hDevMode = app.print.printerDevMode;
    request.hDevNames = app.print.printerDevNames;
    // PD_RETURNDC provides the context that StartPrintJob prints on. With the other flag, nCopies
    // comes back 1 when the driver makes the copies.
    request.Flags = PD_RETURNDC | PD_USEDEVMODECOPIESANDCOLLATE;
    // "Selection" is offered only when there is one.
    if (app.sci(SCI_GETSELECTIONEMPTY)) request.Flags |= PD_NOSELECTION;
    request.nFromPage = 1;
    request.nToPage = 1;
    request.nMinPage = 1;
    request.nMaxPage = 0xFFFF;
    request.nCopies = 1;
    request.hInstance = app.shell.instance;
    if (!PrintDlgA(&request)) return;
    // Keeps the chosen printer for Page Setup and the next Print.
    app.print.printerDevMode = request.hDevMode;
    app.print.printerDevNames = request.hDevNames;
    StartPrintJob(request);
}

}  // namespace qf
