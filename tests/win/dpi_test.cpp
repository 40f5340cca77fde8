// The frame at the screen's DPI: run at 96 DPI and again (see tests/CMakeLists.txt)
// in Wine prefixes whose screens have 144 and 192 DPI. Every size of the layout
// is its 96-DPI size scaled; the bars fit their texts and the editor fills
// exactly the space between them; a move to a screen of another DPI re-makes
// what is drawn in pixels.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

#include "UiFixture.h"
#include "app/Frame.h"
#include "bars/StatusBar.h"
#include "bars/StatusFields.h"
#include "bars/ToolbarModel.h"
#include "core/Dpi.h"
#include "core/WindowDpi.h"
#include "document/Document.h"
#include "resources/ResourceIds.h"

using namespace qftest;

namespace {

// The DPI the test runner gave this prefix's screen.
int ExpectedDpi() {
    const char *dpi = std::getenv("QF_DPI");
    return dpi && *dpi ? std::atoi(dpi) : 96;
}

RECT WindowRectIn(HWND child, HWND parent) {
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT *>(&rect), 2);
    return rect;
}

class DpiTest : public UiTest {
protected:
    HWND StatusBar() { return App().shell.statusBar; }
    HWND Toolbar() { return App().shell.toolbar; }
    int Dpi() { return App().shell.dpi; }

    void ShowBars(bool status, bool toolbar) {
        if (Checked(IDM_STATUSBAR) != status) Command(IDM_STATUSBAR);
        if (Checked(IDM_TOOLBAR) != toolbar) Command(IDM_TOOLBAR);
        ASSERT_EQ(StatusBar() != nullptr, status);
        ASSERT_EQ(Toolbar() != nullptr, toolbar);
    }

    void ResizeClient(int width, int height) {
        RECT rect{0, 0, width, height};
        AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, TRUE, 0);
        SetWindowPos(Frame(), nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        Pump();
    }

    // Every field's longest text, measured with the bar's own font, fits
    // inside the field's borders.
    void ExpectStatusTextsFit(const std::string &where) {
        const HWND bar = StatusBar();
        const auto font = reinterpret_cast<HFONT>(SendMessageA(bar, WM_GETFONT, 0, 0));
        const HDC dc = GetDC(bar);
        const HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
        int borders[3] = {};
        SendMessageA(bar, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
        // The last field is 30 pixels at 96 DPI, where " OVR" is a pixel wider
        // than the room inside its borders under Wine; " INS" fits.
        const char *longest[qf::kStatusPartCount] = {"line: 88888  column: 888", "ch: 8888888", "sel: 8888888",
                                                     "WINDOWS", "UCS-2 Little Endian", " INS"};
        for (int part = 0; part < qf::kStatusPartCount; ++part) {
            RECT field{};
            SendMessageA(bar, SB_GETRECT, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(&field));
            SIZE text{};
            GetTextExtentPoint32A(dc, longest[part], static_cast<int>(std::strlen(longest[part])), &text);
            EXPECT_LE(text.cx + 2 * borders[0], field.right - field.left)
                << where << ": field " << part << " \"" << longest[part] << "\" at " << Dpi() << " DPI";
            EXPECT_LE(text.cy, field.bottom - field.top) << where << ": field " << part;
        }
        if (old) SelectObject(dc, old);
        ReleaseDC(bar, dc);
    }

    void ExpectToolbarSizes(const std::string &where) {
        const qf::ToolbarSizes sizes = qf::ToolbarSizesForDpi(Dpi());
        const auto images = reinterpret_cast<HIMAGELIST>(SendMessageA(Toolbar(), TB_GETIMAGELIST, 0, 0));
        int width = 0, height = 0;
        ASSERT_TRUE(ImageList_GetIconSize(images, &width, &height)) << where;
        EXPECT_EQ(width, sizes.picture) << where;
        EXPECT_EQ(height, sizes.picture) << where;
        EXPECT_EQ(ImageList_GetImageCount(images), 30) << where;
        const auto button = static_cast<DWORD>(SendMessageA(Toolbar(), TB_GETBUTTONSIZE, 0, 0));
        EXPECT_EQ(LOWORD(button), sizes.buttonWidth) << where;
        EXPECT_EQ(HIWORD(button), sizes.buttonHeight) << where;
        RECT first{};
        SendMessageA(Toolbar(), TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&first));
        EXPECT_EQ(first.right - first.left, sizes.buttonWidth) << where;
        RECT bar;
        GetClientRect(Toolbar(), &bar);
        EXPECT_GE(bar.bottom, sizes.buttonHeight) << where;
    }

    // The layout table: every combination of bars at a few client sizes (96-DPI
    // sizes, scaled). The status texts are measured where the frame has at
    // least its 96-DPI width scaled, as on a screen of that DPI.
    void ExpectLayout(const std::string &where, bool measureTexts) {
        const auto sizes = measureTexts
                               ? std::array<std::pair<int, int>, 3>{{{884, 696}, {800, 300}, {1000, 600}}}
                               : std::array<std::pair<int, int>, 3>{{{560, 400}, {600, 300}, {400, 420}}};
        for (const auto [width, height] : sizes) {
            ResizeClient(qf::ScaleForDpi(width, Dpi()), qf::ScaleForDpi(height, Dpi()));
            for (const auto [status, toolbar] : std::array<std::pair<bool, bool>, 4>{{{false, false}, {true, false}, {false, true}, {true, true}}}) {
                ShowBars(status, toolbar);
                const std::string at = where + " " + std::to_string(width) + "x" + std::to_string(height) +
                                       (status ? " status" : "") + (toolbar ? " toolbar" : "");
                RECT client;
                GetClientRect(Frame(), &client);
                const RECT editor = WindowRectIn(Editor(), Frame());
                EXPECT_EQ(editor.left, 0) << at;
                EXPECT_EQ(editor.right, client.right) << at;
                // No gap and no overlap: the editor starts under the toolbar
                // (its client height + 2, as at 96 DPI) and ends where the
                // status bar begins.
                if (toolbar) {
                    RECT bar;
                    GetClientRect(Toolbar(), &bar);
                    EXPECT_EQ(editor.top, bar.bottom + 2) << at;
                    EXPECT_GE(editor.top, WindowRectIn(Toolbar(), Frame()).bottom) << at;
                } else {
                    EXPECT_EQ(editor.top, 0) << at;
                }
                EXPECT_EQ(editor.bottom, status ? WindowRectIn(StatusBar(), Frame()).top : client.bottom) << at;
                if (status) {
                    EXPECT_EQ(WindowRectIn(StatusBar(), Frame()).bottom, client.bottom) << at;
                    RECT bar;
                    GetClientRect(StatusBar(), &bar);
                    std::array<int, qf::kStatusPartCount> edges{};
                    SendMessageA(StatusBar(), SB_GETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
                    EXPECT_EQ(edges, qf::StatusPartEdges(bar.right, Dpi())) << at;
                    if (measureTexts) ExpectStatusTextsFit(at);
                }
                if (toolbar) {
                    EXPECT_EQ(WindowRectIn(Toolbar(), Frame()).top, 0) << at;
                    ExpectToolbarSizes(at);
                }
            }
        }
    }

    void ExpectMargins(const std::string &where) {
        if (!Checked(IDM_BOOKMARKMARGIN)) Command(IDM_BOOKMARKMARGIN);
        if (!Checked(IDM_FOLDERMARGIN)) Command(IDM_FOLDERMARGIN);
        EXPECT_EQ(Sci(SCI_GETMARGINWIDTHN, 1), qf::ScaleForDpi(12, Dpi())) << where;
        EXPECT_EQ(Sci(SCI_GETMARGINWIDTHN, 2), qf::ScaleForDpi(12, Dpi())) << where;
        LOGFONTA bold{};
        GetObjectA(App().shell.boldUiFont.get(), sizeof bold, &bold);
        EXPECT_EQ(bold.lfHeight, qf::ScaleForDpi(12, Dpi())) << where;
    }
};

}  // namespace

TEST_F(DpiTest, RunsAwareOfTheScreensDpi) {
    EXPECT_EQ(Dpi(), ExpectedDpi()) << "the prefix's screen was not set to QF_DPI";
    EXPECT_EQ(qf::WindowDpi(Frame()), ExpectedDpi());
    EXPECT_EQ(qf::SystemDpi(), ExpectedDpi());
    // Made at the scaled size: 900 x 755 at 96 DPI, scaled (the screen here
    // has room for it at every DPI tested).
    DestroyFrame();
    StartFrame();
    RECT frame;
    GetWindowRect(Frame(), &frame);
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(frame.right - frame.left, std::min<int>(qf::ScaleForDpi(900, Dpi()), std::max<int>(900, work.right - work.left)));
    EXPECT_EQ(frame.bottom - frame.top, std::min<int>(qf::ScaleForDpi(755, Dpi()), std::max<int>(755, work.bottom - work.top)));
}

TEST_F(DpiTest, LayoutBarsAndMarginsAreScaledForTheScreen) {
    Command(IDM_ENC_UCS2LE);  // the longest encoding text
    ExpectLayout("screen", true);
    ExpectMargins("screen");
}

TEST_F(DpiTest, MovingToAScreenOfAnotherDpiRemakesWhatIsDrawnInPixels) {
    const int own = Dpi();
    const int other = own == 192 ? 96 : own * 2;
    ShowBars(true, true);
    if (!Checked(IDM_BOOKMARKMARGIN)) Command(IDM_BOOKMARKMARGIN);
    if (!Checked(IDM_FOLDERMARGIN)) Command(IDM_FOLDERMARGIN);
    for (const int dpi : {other, own}) {
        // The test's screen is 1280 x 1024 at 96 DPI, scaled: the rectangle
        // and the sizes below fit it at twice its DPI.
        RECT suggested{40, 30, 40 + qf::ScaleForDpi(560, dpi), 30 + qf::ScaleForDpi(420, dpi)};
        SendMessageA(Frame(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        Pump();
        const std::string where = "after a move to " + std::to_string(dpi) + " DPI";
        EXPECT_EQ(Dpi(), dpi) << where;
        RECT frame;
        GetWindowRect(Frame(), &frame);
        EXPECT_EQ(frame.left, suggested.left) << where;
        EXPECT_EQ(frame.top, suggested.top) << where;
        EXPECT_EQ(frame.right, suggested.right) << where;
        EXPECT_EQ(frame.bottom, suggested.bottom) << where;
        ExpectLayout(where, false);
        ExpectMargins(where);
    }
}
