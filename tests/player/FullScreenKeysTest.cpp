// Esc in full screen, pressed on the keyboard as a user presses it, in the frame the program builds
// while the playback tool plays: it leaves full screen whichever window of the program holds the
// keyboard (the tool's included) and whatever Alt+Enter left behind, in both layouts.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "PlayerUiTestSupport.h"
#include "player/app/PlayerResource.h"
#include "player/frame/MainFrame.h"
#include "player/playback/PlayView.h"
#include "player/playlist/PlaylistView.h"
#include "tests/toolkit/BarsTestSupport.h"

using namespace playertest;

namespace {

// Keys as the keyboard sends them (true: pressed, false: let go), all queued before any is read.
void Keys(std::initializer_list<std::pair<BYTE, bool>> keys)
{
    for (const auto& key : keys)
        keybd_event(key.first, 0, key.second ? 0 : KEYEVENTF_KEYUP, 0);
}

// Counts the menu loops this thread enters while it lives, and ends each one as soon as it waits
// for the user: a loop that took the keyboard never holds the test.
class CMenuLoops {
public:
    CMenuLoops() : m_hook(SetWindowsHookExW(WH_CALLWNDPROC, Hook, nullptr, GetCurrentThreadId())) { s_entered = 0; }
    ~CMenuLoops() { UnhookWindowsHookEx(m_hook); }
    static int s_entered;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        const CWPSTRUCT* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && call->message == WM_ENTERMENULOOP)
            ++s_entered;
        if (code == HC_ACTION && call->message == WM_ENTERIDLE && call->wParam == MSGF_MENU)
            EndMenu();
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK m_hook;
};
int CMenuLoops::s_entered = 0;

std::string Describe(HWND hwnd)
{
    wchar_t name[64] = L"";
    if (hwnd)
        GetClassNameW(hwnd, name, 64);
    return std::to_string(reinterpret_cast<UINT_PTR>(hwnd)) + " (" + std::string(CStringA(name).GetString()) + ")";
}

class FullScreenKeys : public PlayerFrameTest {
protected:
    void SetUp() override
    {
        PlayerFrameTest::SetUp();
        ASSERT_TRUE(Open());
        Load({TestClips().a});
        ASSERT_EQ(0, Playlist().PlayItem(0, PLAYER_HOST_PLAY_VIEW));
        ASSERT_TRUE(WaitUntil([&] { return Play().IsPlaying() && Play().GetStatusBlock().PositionUs > 300000; }, 60000));
    }
    void TearDown() override
    {
        if (m_frame && m_frame->IsFullScreen())
            m_frame->ToggleFullScreen();
        PlayerFrameTest::TearDown();
    }

    struct Case {
        const char* name;
        // Puts the keyboard where the case says, once Alt+Enter has made the frame full: false
        // when it cannot be put there.
        std::function<bool()> hold;
        // Alt+Enter with Alt let go before Enter.
        bool altLetGoFirst = false;
        // Alt pressed alone puts the menu bar, where it shows, in its keyboard mode.
        bool menuBarMode = false;
    };

    // Full screen by Alt+Enter from the frame, the case, then Esc: true when that Esc left full
    // screen and no menu took the keyboard on the way; else what held it in 'where'.
    bool EscLeaves(const Case& c, std::string* where)
    {
        SetForegroundWindow(m_frame->m_hWnd);
        if (!PumpProgramUntil([&] { return GetForegroundWindow() == m_frame->m_hWnd; }, 10000)) {
            *where = "the frame never had the keyboard";
            return false;
        }
        CMenuLoops loops;
        if (c.altLetGoFirst)
            Keys({{VK_MENU, true}, {VK_RETURN, true}, {VK_MENU, false}, {VK_RETURN, false}});
        else
            Keys({{VK_MENU, true}, {VK_RETURN, true}, {VK_RETURN, false}, {VK_MENU, false}});
        if (!PumpProgramUntil([&] { return m_frame->IsFullScreen() != FALSE; }, 10000)) {
            *where = "Alt+Enter did not make the frame full";
            return false;
        }
        PumpProgramUntil([] { return false; }, 300);
        if (!c.hold()) {
            *where = "the keyboard could not be put there: it is at " + Describe(GetFocus());
            m_frame->ToggleFullScreen();
            return false;
        }
        const HWND focus = GetFocus(), active = GetActiveWindow(), foreground = GetForegroundWindow();
        const bool menuBar = GetCapture() == m_frame->GetMenuBarWnd().m_hWnd && !c.menuBarMode;
        Keys({{VK_ESCAPE, true}, {VK_ESCAPE, false}});
        const bool left = PumpProgramUntil([&] { return !m_frame->IsFullScreen(); }, 5000);
        const int menus = CMenuLoops::s_entered;
        if (!left || menus || menuBar) {
            *where = "Esc pressed with the keyboard at " + Describe(focus) + ", active " + Describe(active) +
                     ", foreground " + Describe(foreground) + "; " + std::to_string(menus) + " menu loops" +
                     (menuBar ? ", the menu bar in its keyboard mode; " : "; ") +
                     (left ? "full screen left" : "still full screen");
            if (m_frame->IsFullScreen())
                m_frame->ToggleFullScreen();
        }
        return left && !menus && !menuBar;
    }
    bool FocusOn(HWND hwnd)
    {
        ::SetFocus(hwnd);
        return PumpProgramUntil([&] { return GetFocus() == hwnd; }, 5000);
    }
};

TEST_F(FullScreenKeys, EscLeavesFullScreenWhereverTheKeyboardIs)
{
    const HWND toolWindow = Play().GetToolWindow();
    ASSERT_TRUE(IsWindow(toolWindow));
    ASSERT_NE(GetWindowThreadProcessId(toolWindow, nullptr), GetCurrentThreadId()) << "the tool's own window";
    // The tool's picture: its window over the play window that the frame owns.
    const HWND picture = reinterpret_cast<HWND>(static_cast<UINT_PTR>(static_cast<UINT>(Play().m_nStartValue2)));
    ASSERT_TRUE(IsWindow(picture));
    const std::vector<Case> cases = {
        {"the frame", [&] { return ::SetFocus(m_frame->m_hWnd), true; }},
        {"the play view", [&] { return FocusOn(m_frame->GetPlayView()->m_hWnd); }},
        {"the play window", [&] { return FocusOn(Play().m_hWnd); }},
        {"the playlist", [&] { return FocusOn(Playlist().GetItemWindow()->GetListWindow()->m_hWnd); }},
        {"the control bar", [&] { return FocusOn(m_frame->GetControlBar().m_hWnd); }},
        {"the menu bar", [&] { return FocusOn(m_frame->GetMenuBarWnd().m_hWnd); }},
        {"no window",
         [&] {
             ::SetFocus(nullptr);
             return PumpProgramUntil([&] { return GetFocus() == nullptr; }, 5000);
         }},
        {"the tool's window",
         [&] {
             // Moved down into it from its parent. A window that refuses the keyboard (a disabled
             // one) leaves it where it was.
             FocusOn(Play().m_hWnd);
             ::SetFocus(toolWindow);
             PumpProgramUntil([] { return false; }, 300);
             return GetFocus() == toolWindow ? FocusOn(toolWindow) : !IsWindowEnabled(toolWindow);
         }},
        {"the tool's picture",
         [&] {
             // Activated: whatever the frame does about it, the keys must come back to it.
             SetForegroundWindow(picture);
             PumpProgramUntil([] { return false; }, 500);
             return true;
         }},
        {"Alt let go before Enter", [] { return true; }, true},
        {"Alt pressed and let go alone",
         [] {
             Keys({{VK_MENU, true}, {VK_MENU, false}});
             return true;
         },
         false, true},
    };
    for (int layout : {SPLIT_LAYOUT_ONE_AT_A_TIME, SPLIT_LAYOUT_SIDE_BY_SIDE}) {
        if (m_frame->GetViewLayout() != layout)
            Command(ID_VIEW_DOCK_PLAYLIST);
        ASSERT_EQ(layout, m_frame->GetViewLayout());
        for (const Case& c : cases) {
            std::string where;
            EXPECT_TRUE(EscLeaves(c, &where)) << "layout " << layout << ", " << c.name << ": " << where;
        }
    }
}

}  // namespace
