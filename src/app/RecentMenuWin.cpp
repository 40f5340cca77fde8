// The Recent Files submenu, rebuilt from the list each time the menu opens.
#include "app/Commands.h"

#include <windows.h>

#include <string>
#include <vector>

#include "core/AppState.h"
#include "core/WideText.h"
#include "document/RecentFiles.h"
#include "resources/ResourceIds.h"

namespace qf {

namespace {

// The ellipsis character (U+2026) in UTF-8: the items are set with the wide
// calls, so a path shows every character it holds.
constexpr char kEllipsis[] = "\xE2\x80\xA6";

}  // namespace

void UpdateRecentFilesMenu() {
    // The submenu is rebuilt only when the list has changed since it was last built.
    static std::vector<std::string> built;
    static HMENU builtMenu = nullptr;
    const std::vector<std::string> &list = App().document.recentFiles;
    if (builtMenu && builtMenu == App().shell.menu && built == list) return;
    const HMENU fileMenu = GetSubMenu(App().shell.menu, 0);
    const int count = GetMenuItemCount(fileMenu);
    for (int position = 0; position < count; position++) {
        const HMENU recent = GetSubMenu(fileMenu, position);
        if (!recent || GetMenuState(recent, IDM_RECENT_CLEAR, MF_BYCOMMAND) == static_cast<UINT>(-1)) continue;
        for (int id = IDM_RECENT_FIRST; id <= IDM_RECENT_LAST; id++) DeleteMenu(recent, static_cast<UINT>(id), MF_BYCOMMAND);
        for (std::size_t i = 0; i < list.size() && i < kMaxRecentFiles; i++) {
            const std::wstring text = Wide(RecentMenuText(i, list[i], kEllipsis));
            InsertMenuW(recent, static_cast<UINT>(i), MF_BYPOSITION | MF_STRING,
                        static_cast<UINT_PTR>(IDM_RECENT_FIRST + static_cast<int>(i)), text.c_str());
        }
        const UINT state = list.empty() ? MF_GRAYED : MF_ENABLED;
        EnableMenuItem(fileMenu, static_cast<UINT>(position), MF_BYPOSITION | state);
        EnableMenuItem(recent, IDM_RECENT_CLEAR, MF_BYCOMMAND | state);
        built = list;
        builtMenu = App().shell.menu;
        return;
    }
}

}  // namespace qf
