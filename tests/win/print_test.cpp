// Printing through a real spooler: a Wine PostScript printer whose port hands
// each job to tests/support/print-sink.sh, which turns it into positioned text.
// Page setup values in the registry, the Print dialog's choices, the header and
// footer on the pages, cancelling, and a spooler that refuses the document.
#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "print/PageSetup.h"
#include "print/PrintJob.h"
#include "resources/PrintIds.h"
#include "resources/ResourceIds.h"
#include "settings/SettingsStore.h"

using qf::PageSetupKey;
using qf::SettingsStore;
namespace s = qf::settings;

namespace {

// The test printer is installed under this name and made the default printer, and SetUpTestSuite
// stops the suite if that fails.
constexpr char kPrinterName[] = "Quillforge Test Printer";
// Also used as the value name under Wine's Spooler key; that value holds the command the port runs
// for every job.
constexpr char kPortName[] = "QFTEST:";
// Controls of the platform's Print dialog.
constexpr int kAllRadio = 1056, kSelectionRadio = 1057, kPagesRadio = 1058, kFromEdit = 1152, kToEdit = 1153;
// Margin boxes of the page setup dialog.
constexpr int kLeftMarginEdit = 1155;

// The Linux path of a "Z:" path as the build defines them.
std::string UnixPath(std::string windowsPath) {
    // Only a leading "Z:" is stripped and other drive letters stay, so "Z:\build\qf.exe" becomes
    // "/build/qf.exe".
    if (windowsPath.rfind("Z:", 0) == 0) windowsPath.erase(0, 2);
    std::replace(windowsPath.begin(), windowsPath.end(), '\\', '/');
    return windowsPath;
}

// A folder for each shard of this program, as its shards print side by side.
std::string OutputDir() {
    // With the executable at "/build/tests/qf.exe" and shard 2 this gives
    // "/build/tests/print-output-2"; without sharding it gives "/build/tests/print-output".
    std::string exe = UnixPath(qftest::ProgramExePath());
    char shard[16] = {};
    // An unset variable makes the call return zero, and the folder name then gets no suffix.
    if (GetEnvironmentVariableA("GTEST_SHARD_INDEX", shard, sizeof shard) == 0) shard[0] = '\0';
    return exe.substr(0, exe.rfind('/')) + "/print-output" + (shard[0] ? std::string("-") + shard : std::string());
}

// Maps a Linux path back onto the Z: drive, so "/build/out" becomes "Z:\build\out";
// CreateDirectoryA and CreateFileA need this form.
std::string WindowsPath(const std::string &unixPath) {
    std::string path = "Z:" + unixPath;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Installs the PostScript driver with the fixture's printer description and
// the printer on a port that pipes every job into the sink script.
void InstallTestPrinter() {
    HKEY spooler = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\Printing\\Spooler", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &spooler, nullptr),
              ERROR_SUCCESS);
    // The script and output folder are single-quoted for sh so that blanks in either path survive;
    // the leading "|" sends the job into the command, as the file's opening comment describes.
    const std::string command = "|sh '" + UnixPath(qftest::SourceDirPath()) + "/tests/support/print-sink.sh' '" + OutputDir() + "'";
    // The size counts the terminating zero, as REG_SZ data carries one.
    RegSetValueExA(spooler, kPortName, 0, REG_SZ, reinterpret_cast<const BYTE *>(command.c_str()), static_cast<DWORD>(command.size() + 1));
    RegCloseKey(spooler);

    std::string ppd = qftest::FixturePath("print/test-printer.ppd");
    // FixturePath may use forward slashes, and the driver data file is given in backslash form.
    std::replace(ppd.begin(), ppd.end(), '/', '\\');
    DRIVER_INFO_3A driver = {};
    driver.cVersion = 3;
    driver.pName = const_cast<char *>("Wine PostScript Driver");
    driver.pDriverPath = const_cast<char *>("wineps.drv");
    driver.pConfigFile = const_cast<char *>("wineps.drv");
    driver.pDataFile = ppd.data();
    driver.pDefaultDataType = const_cast<char *>("RAW");
    // Neither this result nor AddPrinterA's is checked, so a driver or printer left from an
    // earlier run does not stop setup; only the SetDefaultPrinterA assertion below does.
    AddPrinterDriverExA(nullptr, 3, reinterpret_cast<BYTE *>(&driver), APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY);

    PRINTER_INFO_2A printer = {};
    printer.pPrinterName = const_cast<char *>(kPrinterName);
    printer.pPortName = const_cast<char *>(kPortName);
    printer.pDriverName = const_cast<char *>("Wine PostScript Driver");
    printer.pPrintProcessor = const_cast<char *>("WinPrint");
    printer.pDatatype = const_cast<char *>("RAW");
    // The handle is closed at once because only the printer's existence matters; a null result is
    // passed over.
    if (HANDLE added = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE *>(&printer))) ClosePrinter(added);
    ASSERT_TRUE(SetDefaultPrinterA(kPrinterName)) << "the test printer could not be installed";
}

// One line of printed text: its baseline and horizontal extent in points from
// the page's top-left corner.
struct PrintedLine {
    // y is the y1 of the first character collected for the line; left and right are the smallest
    // x0 and largest x1 over all its characters, blanks included.
    double y = 0, left = 0, right = 0;
    std::string text;  // without blanks: the text extractor places them loosely
};
using PrintedPage = std::vector<PrintedLine>;

// Returns what stands between name=" and the next quote, or an empty string when the attribute is
// absent; for `<char c="A">` and "c" it returns "A".
std::string Attribute(const std::string &tag, const char *name) {
    const std::string key = std::string(name) + "=\"";
    const size_t at = tag.find(key);
    if (at == std::string::npos) return {};
    const size_t start = at + key.size();
    return tag.substr(start, tag.find('"', start) - start);
}

// Only a whole value is matched, which is enough because each char tag carries one character:
// "&amp;" gives "&", while "a&amp;" stays as it is.
std::string Unescape(const std::string &text) {
    static const std::pair<const char *, const char *> entities[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}};
    for (const auto &[entity, plain] : entities)
        if (text == entity) return plain;
    return text;
}

// Walks every tag in order: a page tag starts a new page, and each char tag joins the line whose
// y1, rounded to quarter points, matches its own. For example, 100.05 and 100.1 both give key 400
// and share a line, while 100.2 gives 401 and starts another.
std::vector<PrintedPage> ParsePages(const std::string &xml) {
    std::vector<PrintedPage> pages;
    // Because the map is ordered, each page's lines come out top to bottom by y.
    std::map<long, PrintedLine> lines;  // by baseline in quarter points
    auto flush = [&] {
        // With no page yet the lines are kept, not cleared, so characters seen before the first
        // page tag end up on the first page.
        if (pages.empty()) return;
        for (auto &[key, line] : lines) pages.back().push_back(line);
        lines.clear();
    };
    size_t at = 0;
    while ((at = xml.find('<', at)) != std::string::npos) {
        // A tag with no closing '>' takes the rest of the text, and `at` becomes npos, which ends
        // the loop.
        const size_t end = xml.find('>', at);
        const std::string tag = xml.substr(at, end - at + 1);
        at = end;
        if (tag.rfind("<page", 0) == 0) {
            flush();
            pages.emplace_back();
        } else if (tag.rfind("<char", 0) == 0) {
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            sscanf(Attribute(tag, "bbox").c_str(), "%lf %lf %lf %lf", &x0, &y0, &x1, &y1);
            const std::string c = Unescape(Attribute(tag, "c"));
            // The key is y1 in quarter points, so 100.1 gives 400 (100.1 × 4 = 400.4, rounded).
            PrintedLine &line = lines[std::lround(y1 * 4)];
            // An empty text with right still zero marks a new entry; after a blank, right is no
            // longer zero, so a line that begins with blanks keeps its first position.
            if (line.text.empty() && line.right == 0) {
                line.y = y1;
                line.left = x0;
            }
            if (c != " ") line.text += c;
            line.left = std::min(line.left, x0);
            line.right = std::max(line.right, x1);
        }
    }
    flush();
    return pages;
}

std::string ReadWholeFile(const std::string &path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    // FILE_SHARE_WRITE lets the read open succeed even if another process still has the file open
    // for writing; the string is cut to the bytes actually read.
    std::string data(GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    ReadFile(file, data.data(), static_cast<DWORD>(data.size()), &read, nullptr);
    CloseHandle(file);
    data.resize(read);
    return data;
}

class PrintTest : public qftest::UiTest {
protected:
    // Runs once before the suite's first test, so the printer is installed a single time for all
    // tests.
    static void SetUpTestSuite() { InstallTestPrinter(); }

    // Every test starts with no stored page setup values, an existing output folder and no
    // job.xml, so WaitForJob can only see that test's own job.
    void SetUp() override {
        qftest::UiTest::SetUp();
        RegDeleteTreeA(HKEY_CURRENT_USER, s::kPageSetupKeyPath);
        CreateDirectoryA(WindowsPath(OutputDir()).c_str(), nullptr);
        DeleteFileA(JobFile().c_str());
    }

    static std::string JobFile() { return WindowsPath(OutputDir() + "/job.xml"); }

    // Waits for the sink to finish the job the spooler handed it.
    // The sink renames job.xml into place last; the folder's change notices
    // say when something there changed.
    std::vector<PrintedPage> WaitForJob() {
        // A file counts once its attributes can be read; this is checked again after the loop.
        const auto exists = [] { return GetFileAttributesA(JobFile().c_str()) != INVALID_FILE_ATTRIBUTES; };
        // FALSE watches only the folder itself, and file-name changes include the rename that puts
        // job.xml in place.
        const HANDLE change = FindFirstChangeNotificationA(WindowsPath(OutputDir()).c_str(), FALSE,
                                                           FILE_NOTIFY_CHANGE_FILE_NAME);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        // The loop stops when the file is there, when no notification handle could be made, or
        // when the deadline has passed.
        while (!exists() && change != INVALID_HANDLE_VALUE && std::chrono::steady_clock::now() < deadline) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // The remaining time is clamped at zero so that a negative count is never cast into a
            // huge DWORD; a timeout or a failed wait ends the loop.
            if (WaitForSingleObject(change, static_cast<DWORD>(std::max<long long>(left.count(), 0))) != WAIT_OBJECT_0)
                break;
            // Re-arms the notification so the next wait blocks until another change in the folder.
            FindNextChangeNotification(change);
        }
        if (change != INVALID_HANDLE_VALUE) FindCloseChangeNotification(change);
        // The final check also catches a file that arrived as the wait timed out, and it is the
        // only check when no notification handle exists.
        if (exists()) return ParsePages(ReadWholeFile(JobFile()));
        ADD_FAILURE() << "no print job reached the printer's port within 120 s (waited for " << JobFile() << ")";
        return {};
    }

    // One-inch margins in the unit the page setup dialog uses here.
    void StoreOneInchMargins() {
        char measure[4] = {};
        GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, sizeof measure);
        // LOCALE_IMEASURE "0" means metric: an inch is then 2540 hundredths of a millimetre, and
        // otherwise 1000 thousandths of an inch.
        const std::int32_t inch = measure[0] == '0' ? 2540 : 1000;
        // Four 32-bit values, 16 bytes in all, which is the stored size the page setup test checks
        // for.
        const std::int32_t margins[4] = {inch, inch, inch, inch};
        SettingsStore::WriteBytes(PageSetupKey, s::kRtMargin, margins, sizeof margins);
    }

    void StoreTemplates(const std::string &header, const std::string &footer) {
        SettingsStore::WriteText(PageSetupKey, s::kSzHeader, header);
        SettingsStore::WriteText(PageSetupKey, s::kSzFooter, footer);
    }

    static std::string NumberedLines(int count) {
        std::string text;
        char line[32];
        for (int i = 1; i <= count; ++i) {
            snprintf(line, sizeof line, "Line %03d\r\n", i);
            text += line;
        }
        return text;
    }

    void UseTenPointText() {
        Sci(SCI_STYLESETSIZE, STYLE_DEFAULT, 10);
        // Copies the default style to all other styles, so every piece of text prints at 10
        // points; the page counts in the first test depend on this.
        Sci(SCI_STYLECLEARALL);
    }

    // Print through the dialog; `choose` sets its controls before OK.
    std::vector<PrintedPage> PrintWith(std::function<void(HWND)> choose = {}) {
        // The driver is set up before the menu command so it is waiting when the dialog appears;
        // it runs `choose` first and then presses OK.
        qftest::DialogDriver dialog("Print", [choose](HWND box) {
            if (choose) choose(box);
            qftest::PressButton(box, IDOK);
        });
        Command(IDM_PRINT);
        EXPECT_TRUE(dialog.Wait());
        // A failed start is checked before waiting, so that a refused job is reported here rather
        // than only as a 120 s timeout.
        EXPECT_FALSE(qf::LastPrintJob().failed);
        return WaitForJob();
    }

    // The body lines of a page ("LineNNN"), in order.
    static std::vector<std::string> BodyLines(const PrintedPage &page) {
        std::vector<std::string> body;
        for (const PrintedLine &line : page)
            if (line.text.rfind("Line", 0) == 0) body.push_back(line.text);
        return body;
    }

    static const PrintedLine *Find(const PrintedPage &page, const std::string &text) {
        // Compares whole, blank-free lines and returns the topmost match, or nullptr when no line
        // matches.
        for (const PrintedLine &line : page)
            if (line.text == text) return &line;
        return nullptr;
    }
};

void SetCheck(HWND dialog, int id, bool on) {
    // Only the check state changes and no click is sent; BM_SETCHECK does not clear the group's
    // other radios, which is why callers uncheck kAllRadio themselves.
    SendMessageA(GetDlgItem(dialog, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

TEST_F(PrintTest, PagesCarryTextHeaderAndFooterInsideTheMargins) {
    StoreOneInchMargins();
    // With blanks dropped, the header reads "Headsample.asm" and the footers read "Page1", "Page2"
    // and so on, which are the texts Find looks for below.
    StoreTemplates("+LHead +F", "Page +P+R");
    App().document.openedFileName = "sample.asm";
    UseTenPointText();
    SetText(NumberedLines(300));

    const std::vector<PrintedPage> pages = PrintWith();
    // At least two pages are asserted first, so that comparing page counts against pages[0] below
    // is meaningful.
    ASSERT_GE(pages.size(), 2u);
    // Ten-point lines on A4 inside one-inch margins: 45 to 69 lines a page.
    EXPECT_GE(pages.size(), 5u);
    EXPECT_LE(pages.size(), 7u);

    // A4 measures 595 by 842 points, and a one-inch margin is 72 points.
    const double pageWidth = 595, pageHeight = 842, inch = 72;
    // Numbering carries over from page to page, so a line lost or repeated at a page break shows
    // up as a mismatch.
    int expected = 1;
    for (size_t p = 0; p < pages.size(); ++p) {
        const PrintedPage &page = pages[p];
        const std::vector<std::string> body = BodyLines(page);
        ASSERT_FALSE(body.empty()) << "page " << p + 1;
        for (const std::string &line : body) {
            char want[16];
            snprintf(want, sizeof want, "Line%03d", expected++);
            EXPECT_EQ(line, want) << "page " << p + 1;
        }
        // The last page may hold fewer lines, so it is left out of this comparison.
        if (p + 1 < pages.size()) {
            EXPECT_EQ(body.size(), BodyLines(pages[0]).size()) << "every full page holds as many lines";
        }

        const PrintedLine *header = Find(page, "Headsample.asm");
        const PrintedLine *footer = Find(page, "Page" + std::to_string(p + 1));
        ASSERT_TRUE(header) << "page " << p + 1;
        ASSERT_TRUE(footer) << "page " << p + 1;
        // Three points of tolerance allow for the glyph extents the text extractor reports.
        EXPECT_NEAR(header->left, inch, 3) << "the header is left-aligned at the left margin";
        EXPECT_NEAR(footer->right, pageWidth - inch, 3) << "the footer is right-aligned at the right margin";
        EXPECT_GE(header->y, inch - 1) << "the header stands inside the top margin";
        EXPECT_LT(footer->y, pageHeight - inch + 1);
        for (const PrintedLine &line : page) {
            if (line.text.rfind("Line", 0) != 0) continue;
            EXPECT_GT(line.y, header->y);
            EXPECT_LT(line.y, footer->y);
            EXPECT_NEAR(line.left, inch, 3);
        }
    }
    // expected starts at 1 and grows by one for each body line, so 301 means all 300 lines were
    // printed once, in order.
    EXPECT_EQ(expected, 301) << "every line printed once";
}

TEST_F(PrintTest, PageRangePrintsExactlyThosePages) {
    StoreOneInchMargins();
    // A footer of "+P" alone gives a page's number as its own line, "2" or "3", which shows the
    // range keeps the document's page numbers.
    StoreTemplates("", "+P");
    UseTenPointText();
    SetText(NumberedLines(300));
    const std::vector<PrintedPage> all = PrintWith();
    ASSERT_GE(all.size(), 4u);
    // Removed so that the next WaitForJob waits for the range job and does not return the earlier
    // one.
    DeleteFileA(JobFile().c_str());

    const std::vector<PrintedPage> pages = PrintWith([](HWND dialog) {
        SetCheck(dialog, kAllRadio, false);
        SetCheck(dialog, kPagesRadio, true);
        SetDlgItemTextA(dialog, kFromEdit, "2");
        SetDlgItemTextA(dialog, kToEdit, "3");
    });
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(BodyLines(pages[0]), BodyLines(all[1]));
    EXPECT_EQ(BodyLines(pages[1]), BodyLines(all[2]));
    EXPECT_TRUE(Find(pages[0], "2"));
    EXPECT_TRUE(Find(pages[1], "3"));
}

TEST_F(PrintTest, SelectionPrintsOnlyItsLines) {
    SetText(NumberedLines(300));
    Sci(SCI_SETSEL, Sci(SCI_POSITIONFROMLINE, 9), Sci(SCI_GETLINEENDPOSITION, 11));
    const std::vector<PrintedPage> pages = PrintWith([](HWND dialog) {
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kSelectionRadio)));
        SetCheck(dialog, kAllRadio, false);
        SetCheck(dialog, kSelectionRadio, true);
    });
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(BodyLines(pages[0]), (std::vector<std::string>{"Line010", "Line011", "Line012"}));
}

TEST_F(PrintTest, SelectionEndingAtALineStartLeavesThatLineOut) {
    SetText(NumberedLines(30));
    // lines(10, 12) gives {"Line010", "Line011", "Line012"}.
    const auto lines = [](int first, int last) {
        std::vector<std::string> expected;
        char line[16];
        for (int i = first; i <= last; ++i) {
            snprintf(line, sizeof line, "Line%03d", i);
            expected.push_back(line);
        }
        return expected;
    };
    const struct {
        const char *name;
        sptr_t end;  // where the drag ended
        std::vector<std::string> printed;
    } cases[] = {
        {"dragged to the start of line 20", Sci(SCI_POSITIONFROMLINE, 19), lines(10, 19)},
        {"ending inside line 20", Sci(SCI_POSITIONFROMLINE, 19) + 3, lines(10, 20)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case removes the previous job's file first, so WaitForJob sees only the new one.
        DeleteFileA(JobFile().c_str());
        Sci(SCI_SETSEL, Sci(SCI_POSITIONFROMLINE, 9), c.end);
        const std::vector<PrintedPage> pages = PrintWith([](HWND dialog) {
            SetCheck(dialog, kAllRadio, false);
            SetCheck(dialog, kSelectionRadio, true);
        });
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(BodyLines(pages[0]), c.printed);
    }
}

TEST_F(PrintTest, SelectionIsOfferedOnlyWithSelectedText) {
    SetText(NumberedLines(3));
    bool selectionEnabled = true;
    qftest::DialogDriver dialog("Print", [&](HWND box) {
        // Cancel is pressed straight away, so no job is started and no job file is awaited.
        selectionEnabled = IsWindowEnabled(GetDlgItem(box, kSelectionRadio)) != 0;
        qftest::PressButton(box, IDCANCEL);
    });
    Command(IDM_PRINT);
    ASSERT_TRUE(dialog.Wait());
    EXPECT_FALSE(selectionEnabled);
}

TEST_F(PrintTest, LineNumbersAskedForByTheFooterArePrinted) {
    StoreTemplates("", "+N");
    SetText("alpha\r\nbeta\r\ngamma\r\n");
    for (const bool numbersShown : {false, true}) {
        // Toggles the menu command only when its state differs, so that both passes run: one with
        // numbers hidden and one with numbers shown.
        if (numbersShown != Checked(IDM_LINENUMBERS)) Command(IDM_LINENUMBERS);
        // The view's margin is read before printing, to compare with the width after the job.
        const auto width = Sci(SCI_GETMARGINWIDTHN, 0);
        const std::vector<PrintedPage> pages = PrintWith();
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_TRUE(Find(pages[0], "2beta") || Find(pages[0], "2 beta")) << "line 2 with its number";
        // The view's own margin is given back.
        EXPECT_EQ(Sci(SCI_GETMARGINWIDTHN, 0), width) << numbersShown;
    }
}

TEST_F(PrintTest, CancellingALongJobLeavesNoJobAndAWorkingEditor) {
    // 20000 lines give far more than 300 pages, so a cancelled job cannot have finished.
    SetText(NumberedLines(20000));
    qftest::DialogDriver print("Print", [](HWND box) { qftest::PressButton(box, IDOK); });
    qftest::DialogDriver progress("Printing", [](HWND box) { qftest::PressButton(box, IDCANCEL); }, 60000);
    Command(IDM_PRINT);
    ASSERT_TRUE(print.Wait());
    ASSERT_TRUE(progress.Wait());
    EXPECT_TRUE(qf::LastPrintJob().cancelled);
    EXPECT_LT(qf::LastPrintJob().pagesPrinted, 300);
    // The frame must be enabled again once the progress dialog has closed.
    EXPECT_TRUE(IsWindowEnabled(Frame()));

    // The editor still edits, and the printer takes the next job.
    SetText("");
    Type("after");
    EXPECT_EQ(Text(), "after");
    // SetUp cleared job.xml only once, and this one-page job must reach the sink.
    const std::vector<PrintedPage> pages = PrintWith();
    ASSERT_EQ(pages.size(), 1u);
}

TEST_F(PrintTest, SpoolerRefusingTheDocumentShowsTheMessage) {
    SetText("text\r\n");
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, sizeof system);
    // The folder of the running system where the spooler keeps its jobs; it is moved aside and a
    // file is put in its place.
    const std::string spool = std::string(system) + "\\spool\\printers";
    const std::string saved = spool + ".saved";
    // A file where the spooler keeps its jobs: no job can be started.
    ASSERT_TRUE(MoveFileA(spool.c_str(), saved.c_str()));
    HANDLE blocker = CreateFileA(spool.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // The file is empty and closed at once; it only has to exist.
    CloseHandle(blocker);

    qftest::DialogDriver print("Print", [](HWND box) { qftest::PressButton(box, IDOK); });
    qftest::DialogDriver message("Error", [](HWND box) { qftest::PressButton(box, IDOK); });
    Command(IDM_PRINT);
    const bool printSeen = print.Wait();
    const bool messageSeen = message.Wait();
    // The folder is restored before any assertion can return, so later tests are not left with a
    // blocked spooler.
    DeleteFileA(spool.c_str());
    MoveFileA(saved.c_str(), spool.c_str());
    ASSERT_TRUE(printSeen);
    ASSERT_TRUE(messageSeen);
    EXPECT_EQ(message.Text(), "Can't start printer document");
    EXPECT_TRUE(qf::LastPrintJob().failed);
}

TEST_F(PrintTest, PageSetupStoresHeaderFooterAndMargins) {
    // First use: empty boxes; typed texts are stored without a zero.
    std::string headerShown = "x", footerShown = "x";
    {
        qftest::DialogDriver dialog("Quillforge Page Setup", [&](HWND box) {
            char text[64] = {};
            GetDlgItemTextA(box, IDC_PAGESETUP_HEADER, text, sizeof text);
            headerShown = text;
            GetDlgItemTextA(box, IDC_PAGESETUP_FOOTER, text, sizeof text);
            footerShown = text;
            SetDlgItemTextA(box, IDC_PAGESETUP_HEADER, "+F +D");
            SetDlgItemTextA(box, IDC_PAGESETUP_FOOTER, "Page +P");
            SetDlgItemTextA(box, kLeftMarginEdit, "1.5");
            qftest::PressButton(box, IDOK);
        });
        Command(IDM_PAGESETUP);
        ASSERT_TRUE(dialog.Wait());
    }
    EXPECT_EQ(headerShown, "");
    EXPECT_EQ(footerShown, "");
    // 47 is the largest length read back, matching the edit box limit checked later in this test.
    EXPECT_EQ(SettingsStore::ReadText(PageSetupKey, s::kSzHeader, 47), "+F +D");
    EXPECT_EQ(SettingsStore::ReadText(PageSetupKey, s::kSzFooter, 47), "Page +P");
    // Four 32-bit margins make 16 bytes.
    ASSERT_EQ(SettingsStore::ValueSize(PageSetupKey, s::kRtMargin), 16u);
    const qf::PageMargins margins = qf::StoredMargins();
    char measure[4] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, sizeof measure);
    // 1.5 typed into the box is 1.5 mm (150 hundredths) in metric locales and 1.5 in (1500
    // thousandths) otherwise.
    EXPECT_EQ(margins.left, measure[0] == '0' ? 150 : 1500) << "1.5 in the dialog's unit";
    EXPECT_EQ(margins.top, 2500) << "first use starts from 2500";
    EXPECT_TRUE(App().print.printerDevNames);

    // Read back into the boxes; an emptied box keeps the stored text; the
    // boxes take no 48th character.
    LRESULT limit = 0;
    int typed = 0;
    {
        qftest::DialogDriver dialog("Quillforge Page Setup", [&](HWND box) {
            char text[64] = {};
            GetDlgItemTextA(box, IDC_PAGESETUP_HEADER, text, sizeof text);
            headerShown = text;
            HWND footer = GetDlgItem(box, IDC_PAGESETUP_FOOTER);
            limit = SendMessageA(footer, EM_GETLIMITTEXT, 0, 0);
            SetWindowTextA(footer, "");
            // Types 48 characters, 'a' to 'z' and then 'a' to 'v'; with a limit of 47 the last one
            // is refused.
            for (int i = 0; i < 48; ++i) SendMessageA(footer, WM_CHAR, 'a' + i % 26, 1);
            typed = GetWindowTextLengthA(footer);
            // The header box is emptied here, yet the stored "+F +D" stays, as checked below.
            SetDlgItemTextA(box, IDC_PAGESETUP_HEADER, "");
            qftest::PressButton(box, IDOK);
        });
        Command(IDM_PAGESETUP);
        ASSERT_TRUE(dialog.Wait());
    }
    EXPECT_EQ(headerShown, "+F +D");
    EXPECT_EQ(limit, 47);
    EXPECT_EQ(typed, 47);
    EXPECT_EQ(SettingsStore::ReadText(PageSetupKey, s::kSzHeader, 47), "+F +D");
    EXPECT_EQ(SettingsStore::ReadText(PageSetupKey, s::kSzFooter, 47).size(), 47u);
}

// Page settings that cannot be stored are said so. The header and footer
// are kept in the dialog, still open, to try again; the margins, read once
// the dialog has ended, are said lost.
TEST_F(PrintTest, PageSettingsThatCannotBeStoredAreSaidSo) {
    ASSERT_TRUE(qftest::MakeSettingsUnwritable());
    std::string message;
    bool stayedOpen = false;
    std::string headerKept;
    // Registered before the page setup dialog opens so that it answers the first error; it reads
    // the still-open dialog, then cancels it.
    qftest::DialogDriver error("Error", [&](HWND box) {
        const HWND dialog = qftest::AnswerMessageBox(box, message);
        stayedOpen = IsWindowVisible(dialog) != FALSE;
        char text[64] = {};
        GetDlgItemTextA(dialog, IDC_PAGESETUP_HEADER, text, sizeof text);
        headerKept = text;
        qftest::PressButton(dialog, IDCANCEL);
    });
    {
        qftest::DialogDriver dialog("Quillforge Page Setup", [&](HWND box) {
            SetDlgItemTextA(box, IDC_PAGESETUP_HEADER, "+F +D");
            qftest::PressButton(box, IDOK);
        });
        Command(IDM_PAGESETUP);
        ASSERT_TRUE(dialog.Wait());
    }
    ASSERT_TRUE(error.Wait());
    EXPECT_EQ(message, "The header and footer could not be stored.");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(headerKept, "+F +D");

    // Nothing typed in the boxes: only the margins are written, after the dialog.
    qftest::DialogDriver marginsLost("Error", [&](HWND box) { qftest::AnswerMessageBox(box, message); });
    {
        // Pressing OK with untouched boxes writes no header or footer, so the only failure left is
        // the margins.
        qftest::DialogDriver dialog("Quillforge Page Setup", [&](HWND box) { qftest::PressButton(box, IDOK); });
        Command(IDM_PAGESETUP);
        ASSERT_TRUE(dialog.Wait());
    }
    ASSERT_TRUE(marginsLost.Wait());
    EXPECT_EQ(message, "The page margins could not be stored.");
}

TEST_F(PrintTest, HeaderFooterFontIsStoredOnOkAndMadeEvenOnCancel) {
    // Before any choice, the font is Arial at height -11 and bold.
    const LOGFONTA initial = qf::HeaderFooterLogFont();
    EXPECT_STREQ(initial.lfFaceName, "Arial");
    EXPECT_EQ(initial.lfHeight, -11);
    EXPECT_EQ(initial.lfWeight, FW_BOLD);

    auto chooseFont = [&](int button) {
        // Setting up the font driver first lets the page setup callback wait for it while the page
        // setup dialog stays open.
        qftest::DialogDriver font("Font", [button](HWND box) { qftest::PressButton(box, button); });
        qftest::DialogDriver setup("Quillforge Page Setup", [&font](HWND box) {
            qftest::PressButton(box, IDC_PAGESETUP_FONT);
            font.Wait();
            // Page setup itself is always cancelled, so only the font dialog's button decides what
            // is stored.
            qftest::PressButton(box, IDCANCEL);
        });
        Command(IDM_PAGESETUP);
        EXPECT_TRUE(setup.Wait());
        EXPECT_TRUE(font.Wait());
    };
    chooseFont(IDCANCEL);
    EXPECT_EQ(SettingsStore::ValueSize(PageSetupKey, s::kLf), 0u) << "Cancel stores nothing";
    EXPECT_TRUE(App().print.headerFooterFont) << "but still makes the font";

    chooseFont(IDOK);
    // 60 bytes is sizeof(LOGFONTA): five LONGs (20), eight BYTEs (8) and a 32-character face name.
    ASSERT_EQ(SettingsStore::ValueSize(PageSetupKey, s::kLf), 60u);
    LOGFONTA stored = {};
    SettingsStore::ReadBytes(PageSetupKey, s::kLf, &stored, sizeof stored);
    // The chooser may not offer the default face here; what it returned is stored and used.
    EXPECT_NE(stored.lfFaceName[0], '\0');
    LOGFONTA made = {};
    // GetObjectA returns the bytes it copied, so a full LOGFONTA shows that the handle is a real
    // font.
    ASSERT_EQ(GetObjectA(App().print.headerFooterFont.get(), sizeof made, &made), static_cast<int>(sizeof made));
    EXPECT_STREQ(made.lfFaceName, stored.lfFaceName);
    EXPECT_EQ(made.lfHeight, stored.lfHeight);
    EXPECT_EQ(made.lfWeight, stored.lfWeight);
    // The font is stored even though the dialog was cancelled, while the margins are not.
    EXPECT_EQ(SettingsStore::ValueSize(PageSetupKey, s::kRtMargin), 0u) << "the page setup itself was cancelled";
}

}  // namespace
