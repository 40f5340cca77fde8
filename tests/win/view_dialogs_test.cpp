// The Fonts, Font Quality, Tab Size, Colours and About dialogs, driven as a
// user drives them.
#include <windows.h>

#include <string>

#include "UiFixture.h"
#include "resources/ResourceIds.h"
#include "resources/ViewIds.h"

using namespace qftest;

namespace {

// Reads a style's face name through the editor into a zero-filled 64-byte buffer; the returned
// string stops at the first zero, so an empty face gives an empty string.
std::string StyleFont(int style) {
    char face[64] = {};
    qf::App().sci(SCI_STYLEGETFONT, style, face);
    return face;
}

// Selects an entry of a list box or combo box and sends the notification a
// user's choice sends.
void Choose(HWND dialog, int id, const std::string &text) {
    // Works for both control kinds: the class name picks the list-box or combo-box form of each
    // message, so one helper serves the target, face, size and quality lists.
    HWND control = GetDlgItem(dialog, id);
    char className[32] = {};
    GetClassNameA(control, className, sizeof(className));
    const bool listBox = std::string(className) == "ListBox";
    // A start index of -1 searches the whole list from the top; the match is exact, so "12" will
    // not pick "120".
    const LRESULT index = SendMessageA(control, listBox ? LB_FINDSTRINGEXACT : CB_FINDSTRINGEXACT, WPARAM(-1),
                                       reinterpret_cast<LPARAM>(text.c_str()));
    // A missing entry fails here and returns from this helper before anything is selected or sent.
    ASSERT_GE(index, 0) << text;
    // Setting the selection by message sends no notification, so the dialog would not react
    // without the WM_COMMAND that follows.
    SendMessageA(control, listBox ? LB_SETCURSEL : CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, listBox ? LBN_SELCHANGE : CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(control));
}

void Click(HWND dialog, int id) {
    // Sends the same WM_COMMAND a real click sends, with the button's handle as lParam, so a
    // handler that reads the sender sees a genuine control.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void Tick(HWND dialog, int id, bool on) {
    // The check state is set before the click, so a handler that reads the box sees the new state.
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
    Click(dialog, id);
}

// The text of an entry of the face list; the faces a system has differ.
std::string FaceAt(HWND dialog, int index) {
    // LF_FULLFACESIZE plus one leaves room for the terminating zero of the longest face name.
    char text[LF_FULLFACESIZE + 1] = {};
    SendDlgItemMessageA(dialog, IDC_FONTS_FACE, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

bool Visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != 0; }

}  // namespace

class ViewDialogsTest : public UiTest {};

TEST_F(ViewDialogsTest, FontsApplyWithEachTarget) {
    // One row per font target, with the faces and sizes expected after Apply.
    struct Case {
        const char *target;
        bool bold;
        bool generalChosen, marginChosen;  // takes the chosen face, or keeps Courier New
        int generalSize, marginSize;
    };
    const Case cases[] = {
        {"General Text", false, true, false, 12, 8},
        {"Lines Margin", false, false, true, 8, 12},
        // Under "All" the face goes to both with the general font's size; an
        // unchecked box clears the attribute.
        {"All", false, true, true, 8, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        // Each case starts from first-start defaults: the settings tree is deleted between frames,
        // so a face applied by an earlier case cannot leak into the next one.
        DestroyFrame();
        RegDeleteTreeA(HKEY_CURRENT_USER, "SOFTWARE\\Nettlebar");
        StartFrame();
        const int marginBefore = static_cast<int>(Sci(SCI_GETMARGINWIDTHN, 0));
        // advancedHiddenAtOpening starts false, so its check passes only if the driver actually
        // ran and saw the control hidden.
        bool underlineVisible = true, advancedHiddenAtOpening = false;
        std::string chosen;
        DialogDriver fonts("Fonts", [&](HWND dialog) {
            advancedHiddenAtOpening = !Visible(dialog, IDC_FONTS_ADVANCED);
            Choose(dialog, IDC_FONTS_TARGET, c.target);
            chosen = FaceAt(dialog, 0);
            Choose(dialog, IDC_FONTS_FACE, chosen);
            // Under "All" no size is chosen, so both fonts end up at 8, the general font's size,
            // as the "All" row expects.
            if (std::string(c.target) != "All") Choose(dialog, IDC_FONTS_SIZE, "12");
            // bold is false in every row, so this unticks the box. Only the Lines Margin target
            // leaves the general font, bold by default, untouched.
            Tick(dialog, IDC_FONTS_BOLD, c.bold);
            underlineVisible = Visible(dialog, IDC_FONTS_UNDERLINE);
            Click(dialog, IDC_FONTS_APPLY);
            PressButton(dialog, IDC_FONTS_CANCEL);  // Cancel after Apply keeps what Apply did
        });
        Command(IDM_FONTS);
        // Wait returns false if the dialog never appeared, and the ASSERT then stops this case
        // before it checks stale values.
        ASSERT_TRUE(fonts.Wait());
        EXPECT_TRUE(advancedHiddenAtOpening);
        EXPECT_EQ(underlineVisible, std::string(c.target) != "Lines Margin");
        ASSERT_FALSE(chosen.empty());
        ASSERT_NE(chosen, "Courier New");
        const std::string general = c.generalChosen ? chosen : "Courier New";
        const std::string margin = c.marginChosen ? chosen : "Courier New";
        EXPECT_EQ(StyleFont(STYLE_DEFAULT), general);
        if (c.marginChosen) EXPECT_EQ(StyleFont(STYLE_LINENUMBER), margin);
        EXPECT_EQ(Sci(SCI_STYLEGETSIZE, STYLE_DEFAULT), c.generalSize);
        EXPECT_EQ(App().fonts.generalFont.size, c.generalSize);
        EXPECT_EQ(App().fonts.marginFont.size, c.marginSize);
        EXPECT_STREQ(App().fonts.marginFont.face, margin.c_str());
        EXPECT_EQ(App().fonts.generalFont.bold, std::string(c.target) == "Lines Margin");
        // Changing the margin font must make the line-number margin be re-measured, so its width
        // changes from the width read before the dialog opened.
        if (std::string(c.target) == "Lines Margin") EXPECT_NE(Sci(SCI_GETMARGINWIDTHN, 0), marginBefore);
    }
}

TEST_F(ViewDialogsTest, FontsCancelAloneChangesNothingAndBoldWithoutTargetStaysUnchecked) {
    // Starts true so that EXPECT_FALSE fails if the driver never ran.
    bool boldChecked = true;
    DialogDriver fonts("Fonts", [&](HWND dialog) {
        // Ticked before any target is chosen; the test expects the box to end up unchecked anyway.
        Tick(dialog, IDC_FONTS_BOLD, true);
        boldChecked = IsDlgButtonChecked(dialog, IDC_FONTS_BOLD) == BST_CHECKED;
        Choose(dialog, IDC_FONTS_TARGET, "General Text");
        Choose(dialog, IDC_FONTS_FACE, FaceAt(dialog, 0));
        PressButton(dialog, IDC_FONTS_CANCEL);
    });
    Command(IDM_FONTS);
    ASSERT_TRUE(fonts.Wait());
    EXPECT_FALSE(boldChecked);
    // Without Apply, Cancel leaves the first-start face in place.
    EXPECT_EQ(StyleFont(STYLE_DEFAULT), "Courier New");
}

TEST_F(ViewDialogsTest, FontQualityOpensOnDefaultAndTakesEffectOnlyThroughTheFontsDialog) {
    std::string firstEntry;
    int qualityBeforeFontsOk = -1;
    bool qualityClosed = false;
    // The quality box opens over the fonts dialog; each has its own driver.
    DialogDriver quality("Font Quality", [&](HWND box) {
        char text[64] = {};
        GetDlgItemTextA(box, IDC_QUALITY_LIST, text, sizeof(text));
        firstEntry = text;
        Choose(box, IDC_QUALITY_LIST, "ANTIALIASED_QUALITY");
        SendMessageA(box, WM_COMMAND, IDC_QUALITY_OK, 0);
        // Records whether OK really closed the box, not merely whether the message was delivered.
        qualityClosed = WaitUntilGone(box);
    });
    DialogDriver fonts("Fonts", [&](HWND dialog) {
        Choose(dialog, IDC_FONTS_TARGET, "General Text");
        // Posted rather than sent, so this call returns at once and the driver can wait for the
        // quality box that the handler opens.
        PostMessageA(dialog, WM_COMMAND, IDC_FONTS_ADVANCED, 0);
        // The quality is read while the fonts dialog is still open, to show that the quality box
        // alone does not yet set the final value.
        if (quality.Wait()) qualityBeforeFontsOk = qf::App().fonts.fontQuality;
        PressButton(dialog, IDC_FONTS_OK);
    });
    Command(IDM_FONTS);
    ASSERT_TRUE(fonts.Wait());
    ASSERT_TRUE(quality.Wait());
    EXPECT_TRUE(qualityClosed) << "the quality box stayed open after OK";
    EXPECT_EQ(firstEntry, "DEFAULT_QUALITY");
    EXPECT_EQ(qualityBeforeFontsOk, 5);
    EXPECT_EQ(App().fonts.fontQuality, 4);
    EXPECT_EQ(Sci(SCI_GETFONTQUALITY), SC_EFF_QUALITY_ANTIALIASED);
}

TEST_F(ViewDialogsTest, TabSizeShowsTheWidthTakesTwoDigitsAndIgnoresEscape) {
    struct Case {
        const char *typed;
        sptr_t width;
    };
    // The cases run in order: the empty entry expects the 4 set by the first case to stay in
    // place, and "12" checks that two digits are accepted.
    const Case cases[] = {{"4", 4}, {"", 4}, {"12", 12}};
    for (const Case &c : cases) {
        const sptr_t before = Sci(SCI_GETTABWIDTH);
        std::string shown;
        bool openAfterEscape = false;
        DialogDriver tab("TabSize", [&](HWND dialog) {
            char text[16] = {};
            GetDlgItemTextA(dialog, IDC_TABSIZE_EDIT, text, sizeof(text));
            shown = text;
            // IDCANCEL is what Escape sends; the dialog must still be open afterwards for the
            // typed value to be entered.
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            openAfterEscape = IsWindow(dialog) && IsWindowVisible(dialog);
            SetControlText(dialog, IDC_TABSIZE_EDIT, c.typed);
            PostMessageA(dialog, WM_COMMAND, IDC_TABSIZE_ENTER, 0);
        });
        Command(IDM_TABSIZE);
        ASSERT_TRUE(tab.Wait());
        // before is read again in each case, so the box must show the width left by the previous
        // case.
        EXPECT_EQ(shown, std::to_string(before));
        EXPECT_TRUE(openAfterEscape);
        EXPECT_EQ(Sci(SCI_GETTABWIDTH), c.width) << c.typed;
    }
}

TEST_F(ViewDialogsTest, ColoursCanOnlyBeClosedByItsCloseBox) {
    bool openAfterButtons = false;
    DialogDriver colours("Colors", [&](HWND dialog) {
        // None of these ids, IDOK and IDCANCEL included, may close the dialog.
        for (int id : {IDC_COLOURS_OK, IDC_COLOURS_CANCEL, IDC_COLOURS_APPLY, IDCANCEL, IDOK})
            SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0);
        openAfterButtons = IsWindow(dialog) != 0;
        PostMessageA(dialog, WM_CLOSE, 0, 0);
    });
    Command(IDM_COLOURS);
    ASSERT_TRUE(colours.Wait());
    EXPECT_TRUE(openAfterButtons);
}

TEST_F(ViewDialogsTest, AboutNamesTheBuiltComponentIgnoresEscapeAndClosesWithEnter) {
    std::string description, name;
    bool openAfterEscape = false;
    POINT dialogCentre{}, frameCentre{};
    // An empty title is what the About driver waits for.
    DialogDriver about("", [&](HWND dialog) {
        char text[512] = {};
        GetDlgItemTextA(dialog, IDC_ABOUT_TEXT, text, sizeof(text));
        description = text;
        GetDlgItemTextA(dialog, IDC_ABOUT_NAME, text, sizeof(text));
        name = text;
        // Centred as every dialog is: its corner half its client size off
        // the centre of the main window's client area.
        RECT client, window;
        GetClientRect(dialog, &client);
        GetWindowRect(dialog, &window);
        // Example: window corner (100, 50) with a 400 by 300 client area gives a centre of (300,
        // 200).
        dialogCentre = {window.left + client.right / 2, window.top + client.bottom / 2};
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        openAfterEscape = IsWindow(dialog) != 0;
        PostMessageA(dialog, WM_COMMAND, IDC_ABOUT_OK, 0);
    });
    Command(IDM_ABOUT);
    ASSERT_TRUE(about.Wait());
    RECT client;
    GetClientRect(Frame(), &client);
    frameCentre = {client.right / 2, client.bottom / 2};
    // The frame's client centre is turned into screen coordinates so it can be compared with the
    // dialog's centre.
    ClientToScreen(Frame(), &frameCentre);
    EXPECT_EQ(name, "Quillforge v.1.0.1 BETA");
    EXPECT_NE(description.find("Scintilla v.5.3.3"), std::string::npos) << description;
    EXPECT_EQ(description.find("1.69"), std::string::npos);
    EXPECT_TRUE(openAfterEscape);
    EXPECT_EQ(dialogCentre.x, frameCentre.x);
    EXPECT_EQ(dialogCentre.y, frameCentre.y);
}
