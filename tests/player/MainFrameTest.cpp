// The main frame with its menu bar, control bar and view container, built as the program builds
// it: placement rules, full screen in both layouts, the item count and the empty playlist's
// button, the control bar steering a real playback, command routing to both views, docking and
// the view switch.
#include <gtest/gtest.h>

#include "PlayerUiTestSupport.h"
#include "engine/ToolProcess.h"
#include "framework/CmdUI.h"
#include "player/app/PlayerResource.h"
#include "player/frame/MainFrame.h"
#include "player/playback/PlayView.h"
#include "player/playlist/PlaylistView.h"
#include "player/playlistfiles/PlaylistData.h"
#include "player/playlistfiles/PlaylistFormat.h"
#include "tests/common/Screenshot.h"

using namespace playertest;

namespace {

constexpr __int64 kSecondUs(int n)
{
    // Multiplying by the long long literal widens n before the product, so 3000 seconds gives
    // 3000000000 instead of overflowing an int; kSecondUs(7) is 7000000.
    return n * 1000000LL;
}

// Adds nothing to PlayerFrameTest; the tests below use its Open, Close, Load, Command and m_frame,
// and share one suite name.
class MainFrameWindow : public PlayerFrameTest {};

// Counts the window moves and the background erasing the windows of this thread go through
// while it lives.
class CWindowWorkCounter {
public:
    // Makes itself the one counter the static hook writes into, then hooks only the current
    // thread, so messages sent to windows of other threads are never counted.
    CWindowWorkCounter()
    {
        s_current = this;
        m_hook = SetWindowsHookExW(WH_CALLWNDPROC, &CWindowWorkCounter::Hook, nullptr, GetCurrentThreadId());
    }
    // Unhooks before clearing s_current, so the hook is no longer called once the pointer it reads
    // is null.
    ~CWindowWorkCounter()
    {
        UnhookWindowsHookEx(m_hook);
        s_current = nullptr;
    }
    // Both counts start at zero and only grow while the hook is installed; moves counts
    // WM_WINDOWPOSCHANGING and erases counts WM_ERASEBKGND, over all windows of the thread.
    int moves = 0;
    int erases = 0;

private:
    // A WH_CALLWNDPROC hook gets a CWPSTRUCT in lParam for each message sent to a window
    // procedure; every call is passed on with CallNextHookEx, counted or not.
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        const CWPSTRUCT* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && s_current) {
            // A comparison is 1 or 0, so each matching message adds exactly one.
            s_current->moves += call->message == WM_WINDOWPOSCHANGING;
            s_current->erases += call->message == WM_ERASEBKGND;
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    // A hook procedure takes no user pointer, so the live counter is reached through this static;
    // only one counter can be current at a time.
    static CWindowWorkCounter* s_current;
    HHOOK m_hook = nullptr;
};
CWindowWorkCounter* CWindowWorkCounter::s_current = nullptr;


TEST_F(MainFrameWindow, AFirstRunOpensAtTheDefaultSizeAndClosingKeepsThePlacement)
{
    CPlayerSettings& s = s_app->Settings();
    // The integer is the screen width the choice is made for: a wide screen takes the 1024 by 576
    // size checked below, a 1024-pixel screen does not.
    EXPECT_TRUE(CMainFrame::UsesDefaultSize(&s, 1920));
    EXPECT_FALSE(CMainFrame::UsesDefaultSize(&s, 1024)) << "a small screen leaves the size to the system";
    ASSERT_TRUE(Open());
    CRect rc;
    m_frame->GetWindowRect(&rc);
    EXPECT_EQ(CSize(1024, 576), rc.Size());
    CPlayerWindows& w = GetPlayerWindows();
    // The published window pointers are kept as link interfaces, so the frame's members are cast
    // to those types before comparing.
    EXPECT_EQ(static_cast<CMainFrameLink*>(m_frame), w.frame);
    EXPECT_EQ(&m_frame->GetControlBar(), static_cast<CPlaybackControlBar*>(w.controlBar));
    EXPECT_EQ(m_frame->GetPlaylistView(), w.playlistView);
    EXPECT_EQ(&Play(), w.playWnd);
    EXPECT_TRUE(m_frame->GetContainer().IsShowingEmptyState()) << "an empty playlist shows Open Files";
    SaveWindowScreenshot(L"player", L"main-window-empty", m_frame->m_hWnd);

    // A known normal placement is set first; the close happens in full screen, and the settings
    // must still hold 100, 80, 900 and 600, not the screen-sized rectangle.
    m_frame->SetWindowPos(nullptr, 100, 80, 900, 600, SWP_NOZORDER);
    m_frame->ToggleFullScreen();
    Close();
    EXPECT_EQ(100, s.windowLeft) << "closed in full screen: the normal placement is kept";
    EXPECT_EQ(80, s.windowTop);
    EXPECT_EQ(900, s.windowWidth);
    EXPECT_EQ(600, s.windowHeight);
    EXPECT_TRUE(GetPlayerWindows().frame == nullptr) << "the pointers go with the frame";
    // Once a placement was saved, even a wide screen no longer takes the default size.
    EXPECT_FALSE(CMainFrame::UsesDefaultSize(&s, 1920));
}

// 3000 entries arriving one by one must not each show, move and erase the views: fewer than 50
// moves and 50 erases allows the one switch from the empty state, not one per item.
TEST_F(MainFrameWindow, ALongPlaylistLaysTheViewsOutOnceNotOncePerItem)
{
    ASSERT_TRUE(Open());
    const int kItems = 3000;
    CPlaylistData data(1);
    for (int i = 0; i < kItems; ++i) {
        CString path;
        path.Format(L"C:\\gone away\\clip %04d.mp4", i);
        CMediaItem* item = data.AddPath(path);
        item->ChangeFlags(MEDIA_FILE_PROBED);  // read with its information, nothing to probe
        item->MediaInfo.DurationInUs = kSecondUs(1);
    }
    CString file = MakeAwkwardFolder(L"long-playlist") + L"\\long.playlist";
    std::unique_ptr<CPlaylistFormat> format(CreatePlaylistFormat(file));
    ASSERT_EQ(0, format->Save(file, data, 0));
    // The frame starts from the empty state, so the first entry to arrive is the one that brings
    // the views back.
    ASSERT_TRUE(m_frame->GetContainer().IsShowingEmptyState());

    // DWORD subtraction stays right across a tick-count wrap; the time is only printed, never
    // asserted.
    DWORD began = GetTickCount();
    {
        // The counter lives only in this block, so its hook is gone before the checks and commands
        // after it.
        CWindowWorkCounter work;
        // OpenPlaylist returns the number of entries read from the saved file, here all 3000.
        ASSERT_EQ(kItems, Playlist().OpenPlaylist(file, 0, 0));
        // The load thread looks at the files and hands the entries over.
        ASSERT_TRUE(WaitUntil([&] { return !Playlist().IsLoading() && Playlist().GetPendingCount() == 0; }, 60000));
        Playlist().UpdateItemCountDisplay();
        EXPECT_LT(work.moves, 50) << "the views come back once, as the first item comes in";
        EXPECT_LT(work.erases, 50);
    }
    DWORD took = GetTickCount() - began;
    EXPECT_FALSE(m_frame->GetContainer().IsShowingEmptyState());
    EXPECT_TRUE(m_frame->GetPlaylistView()->IsWindowVisible());
    EXPECT_TRUE(m_frame->GetPlayView()->IsWindowVisible());
    // Find returns 0 only when the count text begins with the expected words; on failure the whole
    // text is printed.
    EXPECT_EQ(0, m_frame->GetMenuBarWnd().countText.Find(L"3000 items")) << CStringA(m_frame->GetMenuBarWnd().countText).GetString();
    std::printf("%d items read and shown in %lu ms\n", kItems, took);

    // Emptied, the button comes back; one item again, the views.
    Command(ID_PLAYLIST_DELETE_ALL);
    EXPECT_TRUE(m_frame->GetContainer().IsShowingEmptyState());
    EXPECT_FALSE(m_frame->GetPlaylistView()->IsWindowVisible());
    Load({TestClips().b});
    EXPECT_FALSE(m_frame->GetContainer().IsShowingEmptyState());
    EXPECT_TRUE(m_frame->GetPlaylistView()->IsWindowVisible());
}

TEST_F(MainFrameWindow, TheEmptyPlaylistKeepsOpenFilesAloneUntilTheFirstItemArrives)
{
    ASSERT_TRUE(Open());
    CViewContainerWnd& container = m_frame->GetContainer();
    // The empty state alone means the Open Files window shows and neither view does, whatever the
    // layout or the active view.
    auto alone = [&] {
        return container.IsShowingEmptyState() && container.m_wndOpenFiles.IsWindowVisible() &&
               !m_frame->GetPlaylistView()->IsWindowVisible() && !m_frame->GetPlayView()->IsWindowVisible();
    };
    ASSERT_TRUE(alone()) << "before the frame shows, too";
    // Docked and one at a time, each way of switching the views.
    Command(ID_VIEW_SWITCH);
    EXPECT_TRUE(alone()) << "Switch View";
    Command(ID_NEXT_PANE);
    EXPECT_TRUE(alone()) << "F6 and Tab";
    Command(ID_PREV_PANE);
    EXPECT_TRUE(alone()) << "Shift+F6";
    Command(ID_VIEW_DOCK_PLAYLIST);
    // The layout is 2 after one dock command and 1 after the next; the messages name 2 one view at
    // a time and 1 side by side.
    EXPECT_EQ(2, m_frame->GetViewLayout());
    EXPECT_TRUE(alone()) << "Dock Playlist Bar, one view at a time";
    Command(ID_VIEW_SWITCH);
    EXPECT_TRUE(alone()) << "Switch View, one view at a time";
    m_frame->ShowPlaylistView();
    EXPECT_TRUE(alone());
    Command(ID_VIEW_DOCK_PLAYLIST);
    EXPECT_EQ(1, m_frame->GetViewLayout());
    EXPECT_TRUE(alone()) << "Dock Playlist Bar, side by side";
    // Paints what is pending, so the screenshot shows the state just checked.
    m_frame->UpdateWindow();
    SaveWindowScreenshot(L"player", L"main-window-empty-after-switching", m_frame->m_hWnd);

    Load({TestClips().b});
    EXPECT_FALSE(container.IsShowingEmptyState());
    EXPECT_FALSE(container.m_wndOpenFiles.IsWindowVisible());
    EXPECT_TRUE(m_frame->GetPlaylistView()->IsWindowVisible());
    EXPECT_TRUE(m_frame->GetPlayView()->IsWindowVisible());
}

// The entries of the submenu at 'position' of the menu bar's popup at 'title'.
std::vector<CString> SubmenuTexts(HMENU bar, int title, int position)
{
    std::vector<CString> texts;
    // GetSubMenu yields null for a position with no popup, and the loop's null check then returns
    // an empty list.
    HMENU sub = GetSubMenu(GetSubMenu(bar, title), position);
    for (int i = 0; sub && i < GetMenuItemCount(sub); ++i) {
        // A separator has no text, so the buffer keeps its empty string; that is the empty entry
        // between Disable and the tracks in the lists below.
        wchar_t text[128] = L"";
        GetMenuStringW(sub, i, text, 128, MF_BYPOSITION);
        texts.push_back(text);
    }
    return texts;
}

TEST_F(MainFrameWindow, TheMenuBarsTrackMenusShowTheItemTheCommandsActOn)
{
    ASSERT_TRUE(Open());
    // The list holds clip b at 0 and clip a at 1, so the selected item is clip a, with two audio
    // tracks.
    Load({TestClips().b, TestClips().a});
    HMENU bar = m_frame->GetMenuBarWnd().GetBarMenu();
    ASSERT_TRUE(bar);
    // Positions within the menu bar and within its playlist popup; the Audio Track text is
    // asserted first, so a moved entry fails here and not in the track lists.
    const int kPlaylistMenu = 1, kVideo = 8, kAudio = 9;
    HMENU playlistMenu = GetSubMenu(bar, kPlaylistMenu);
    ASSERT_TRUE(playlistMenu);
    wchar_t text[64] = L"";
    GetMenuStringW(playlistMenu, kAudio, text, 64, MF_BYPOSITION);
    ASSERT_STREQ(L"&Audio Track", text);
    // Sent as the system sends it when the popup opens: the low word is the popup's index in the
    // bar, the high word FALSE marks it as no window menu.
    auto open = [&] { m_frame->SendMessage(WM_INITMENUPOPUP, (WPARAM)playlistMenu, MAKELPARAM(kPlaylistMenu, FALSE)); };

    // The playlist active: the selected item's tracks, and choosing one sets that item's stream.
    auto* list = dynamic_cast<CPlaylistItemWnd*>(Playlist().GetItemWindow());
    list->SetItemSelected(1, TRUE, TRUE, TRUE);
    open();
    EXPECT_EQ((std::vector<CString>{L"Auto", L"Disable", L"", L"Track #1", L"Track #2 - [eng]"}),
              SubmenuTexts(bar, kPlaylistMenu, kAudio));
    // The command one past ID_AUDIO_TRACK_FIRST must leave SelectedAudioStream at 1 on the
    // selected item.
    Command(ID_AUDIO_TRACK_FIRST + 1);
    EXPECT_EQ(1, list->GetMediaItemAt(1)->MediaInfo.SelectedAudioStream);

    // Playing in the play view, which is then active: the playing item's, whatever is selected.
    ASSERT_EQ(0, Play().PlayMediaItem(list->GetMediaItemAt(0), PLAYER_HOST_PLAY_VIEW));
    ASSERT_TRUE(m_frame->GetActiveView() == m_frame->GetPlayView());
    open();
    EXPECT_EQ((std::vector<CString>{L"Auto", L"Disable", L"", L"Track #1"}), SubmenuTexts(bar, kPlaylistMenu, kAudio))
        << "clip b has one audio track";
    EXPECT_EQ((std::vector<CString>{L"Auto", L"Disable", L"", L"Track #1"}), SubmenuTexts(bar, kPlaylistMenu, kVideo));
    Play().StopAndRemember(0);
}

TEST_F(MainFrameWindow, APlaylistOfThumbnailsPlaysAndTheControlBarSteersIt)
{
    ASSERT_TRUE(Open());
    Load({TestClips().a, TestClips().b, TestClips().c});
    EXPECT_FALSE(m_frame->GetContainer().IsShowingEmptyState());
    // Find returning 0 means the count text starts with the item count and the total.
    EXPECT_EQ(0, m_frame->GetMenuBarWnd().countText.Find(L"3 items, 0:1")) << CStringA(m_frame->GetMenuBarWnd().countText).GetString();
    SaveWindowScreenshot(L"player", L"main-window-playlist", m_frame->m_hWnd);

    CPlaybackControlBar& bar = m_frame->GetControlBar();
    CImageList* playImage = bar.ButtonImages(CPlaybackControlBar::PLAY);
    // The play view is not active: the frame routes Play to it anyway.
    Command(ID_PLAY_PLAY);
    // Waiting past one second of position makes sure the session really plays, not just started,
    // before the bar is checked.
    ASSERT_TRUE(WaitUntil([&] { return Play().IsPlaying() && Play().GetStatusBlock().PositionUs > kSecondUs(1); },
                          30000));
    EXPECT_NE(playImage, bar.ButtonImages(CPlaybackControlBar::PLAY)) << "the button shows Pause";
    EXPECT_NEAR(12000, bar.TimeDisplay()->GetDuration(), 200);
    EXPECT_GT(bar.TimeDisplay()->GetPosition(), 900);
    EXPECT_EQ(0, bar.TimeDisplay()->GetText().Find(L"00:0"));
    SaveWindowScreenshot(L"player", L"main-window-playing", m_frame->m_hWnd);

    // The seek slider moved by the user seeks; the volume slider sets the volume.
    bar.SendMessage(WM_BAR_ELEMENT_CHANGED, 8000, (LPARAM)bar.Element(CPlaybackControlBar::SEEK));
    ASSERT_TRUE(WaitUntil([&] { return Play().GetStatusBlock().PositionUs >= kSecondUs(7); }, 15000));
    bar.SendMessage(WM_BAR_ELEMENT_CHANGED, 40, (LPARAM)bar.Element(CPlaybackControlBar::VOLUME));
    EXPECT_EQ(40, Play().GetVolume());
    EXPECT_STREQ(L"Volume: 40%", bar.GetTipText(CPlaybackControlBar::VOLUME + 1));
    // Mute is toggled on and off again, leaving the volume state as it was.
    Command(ID_VOLUME_MUTE);
    EXPECT_EQ(1, Play().GetMute());
    Command(ID_VOLUME_MUTE);

    // One toggle shows the remaining time and leaves the total flag as it was; the three further
    // toggles after Stop complete the round of four.
    bool totalShown = bar.TimeDisplay()->IsTotalShown() != FALSE;
    bar.SendMessage(WM_COMMAND, ID_TIME_DISPLAY_TOGGLE, 0);
    EXPECT_TRUE(bar.TimeDisplay()->IsRemainingShown());
    EXPECT_EQ(totalShown, bar.TimeDisplay()->IsTotalShown() != FALSE);
    Command(ID_PLAY_STOP);
    EXPECT_FALSE(Play().HasSession());
    // After Stop the play button gets its first image list back, showing Play again.
    EXPECT_EQ(playImage, bar.ButtonImages(CPlaybackControlBar::PLAY));
    bar.SendMessage(WM_COMMAND, ID_TIME_DISPLAY_TOGGLE, 0);
    bar.SendMessage(WM_COMMAND, ID_TIME_DISPLAY_TOGGLE, 0);
    bar.SendMessage(WM_COMMAND, ID_TIME_DISPLAY_TOGGLE, 0);
    EXPECT_FALSE(bar.TimeDisplay()->IsRemainingShown()) << "four toggles go round once";

    // Stopped, the item's total stays on show; the playlist emptied, there is none to show.
    EXPECT_NE(-1, bar.TimeDisplay()->GetText().Find(L" / 00:12")) << CStringA(bar.TimeDisplay()->GetText()).GetString();
    Command(ID_PLAYLIST_DELETE_ALL);
    EXPECT_EQ(0, bar.TimeDisplay()->GetDuration());
    EXPECT_STREQ(L"00:00", bar.TimeDisplay()->GetText());
    bar.UpdateWindow();
    SaveWindowScreenshot(L"player", L"control-bar-emptied-playlist", bar.m_hWnd);
}

// The title numbers the playing item in the list as it stands: a list that grew after the item
// started (the rest of a list still loading when its first item played) is counted in full.
TEST_F(MainFrameWindow, TheTitleCountsTheListAsItGrowsWhileAnItemPlays)
{
    ASSERT_TRUE(Open());
    Load({TestClips().a});
    Command(ID_PLAY_PLAY);
    ASSERT_TRUE(WaitUntil([&] { return Play().IsPlaying(); }, 30000));
    CMediaItem* playing = Play().GetCurrentItem();
    ASSERT_NE(nullptr, playing);
    auto title = [&] {
        CString text;
        m_frame->GetWindowText(text);
        return text;
    };
    // The title reads as the item title, then its place and the list's count: 1/1 with one item,
    // 1/3 once two more arrive while it plays.
    EXPECT_STREQ(CString(playing->Title + L" - 1/1").GetString(), title().GetString());

    Load({TestClips().b, TestClips().c});
    EXPECT_STREQ(CString(playing->Title + L" - 1/3").GetString(), title().GetString());

    // Once nothing plays (stopped, or the list's end reached), the title names no item, and a
    // change of the list does not bring one back.
    const CString idle = AfxGetAppName();
    Command(ID_PLAY_STOP);
    // The title change after Stop is waited for, not checked at once after the command.
    ASSERT_TRUE(WaitUntil([&] { return title() == idle; }, 30000)) << CStringA(title()).GetString();
    Load({TestClips().b});
    EXPECT_STREQ(idle.GetString(), title().GetString());

    // Repeat 0 goes on to no item after the last one, so its end ends the playback instead of
    // going round.
    s_app->Settings().repeat = 0;
    CMediaPlaylistLink* items = GetPlayerWindows().itemWnd;
    // The last item is the clip b just added, the fourth in the list.
    CMediaItem* last = items->GetMediaItem(items->GetMediaItemCount() - 1);
    ASSERT_EQ(0, Play().PlayMediaItem(last, PLAYER_HOST_PLAY_VIEW));
    ASSERT_TRUE(WaitUntil([&] { return title() == idle; }, 30000)) << "the last item ended";
    Load({TestClips().c});
    EXPECT_STREQ(idle.GetString(), title().GetString());
}

TEST_F(MainFrameWindow, FullScreenPushesTheDockedPlaylistAndTheBarPastTheEdges)
{
    ASSERT_TRUE(Open());
    CRect before;
    m_frame->GetWindowRect(&before);
    CRect pane;
    m_frame->GetPlaylistView()->GetWindowRect(&pane);
    CRect bar;
    m_frame->GetControlBar().GetWindowRect(&bar);
    m_frame->ToggleFullScreen();
    EXPECT_TRUE(m_frame->IsFullScreen());
    CRect client;
    m_frame->GetClientRect(&client);
    m_frame->ClientToScreen(&client);
    // The client area reaches 2 pixels past each screen edge; with a 1920-pixel screen and a
    // 300-pixel pane, right lies at 2222.
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(-2, client.left);
    EXPECT_EQ(-2, client.top);
    // Pane and bar sizes were taken in the normal window, before full screen.
    EXPECT_EQ(screenW + pane.Width() + 2, client.right) << "the docked playlist lies past the right edge";
    EXPECT_EQ(screenH + bar.Height() + 2, client.bottom) << "the control bar lies past the bottom edge";
    m_frame->ToggleFullScreen();
    CRect after;
    m_frame->GetWindowRect(&after);
    // Leaving full screen must give back exactly the window rectangle from before.
    EXPECT_EQ(before, after);

    // One view at a time: nothing but the bar is pushed out.
    Command(ID_VIEW_DOCK_PLAYLIST);
    EXPECT_EQ(2, m_frame->GetViewLayout());
    m_frame->ToggleFullScreen();
    m_frame->GetClientRect(&client);
    m_frame->ClientToScreen(&client);
    // One view at a time: only the 2-pixel margin on the right, no pane.
    EXPECT_EQ(screenW + 2, client.right);
    EXPECT_EQ(screenH + bar.Height() + 2, client.bottom);
    m_frame->ToggleFullScreen();
    s_app->Settings().alwaysShowControlBar = 1;
    m_frame->ToggleFullScreen();
    m_frame->GetClientRect(&client);
    m_frame->ClientToScreen(&client);
    // With alwaysShowControlBar set, the bottom is the screen height plus 2, the bar inside.
    EXPECT_EQ(screenH + 2, client.bottom) << "the bar stays on the screen when asked to";
    m_frame->ToggleFullScreen();
}

TEST_F(MainFrameWindow, DockingSwitchingAndTheControlBarCommands)
{
    ASSERT_TRUE(Open());
    Load({TestClips().b});
    // Side by side both views show, so the Switch button is hidden; one at a time it appears.
    EXPECT_TRUE(m_frame->GetControlBar().Element(CPlaybackControlBar::SWITCH)->IsHidden()) << "docked: no switch";
    Command(ID_VIEW_DOCK_PLAYLIST);
    EXPECT_EQ(2, m_frame->GetViewLayout());
    EXPECT_FALSE(m_frame->GetControlBar().Element(CPlaybackControlBar::SWITCH)->IsHidden());
    EXPECT_EQ(m_frame->GetPlaylistView(), m_frame->GetActiveView());
    Command(ID_VIEW_SWITCH);
    EXPECT_EQ(m_frame->GetPlayView(), m_frame->GetActiveView());
    EXPECT_FALSE(m_frame->GetMenuBarWnd().IsWindowVisible()) << "the play view alone hides the menu bar";
    Command(ID_NEXT_PANE);
    EXPECT_EQ(m_frame->GetPlaylistView(), m_frame->GetActiveView()) << "F6 switches like Switch View";
    EXPECT_TRUE(m_frame->GetMenuBarWnd().IsWindowVisible());
    Command(ID_VIEW_DOCK_PLAYLIST);
    EXPECT_EQ(1, m_frame->GetViewLayout());

    // ID_VIEW_TOOLBAR hides and shows only the control bar, the menu bar stays.
    Command(ID_VIEW_TOOLBAR);
    EXPECT_FALSE(m_frame->GetControlBar().IsWindowVisible()) << "59392 is the control bar's switch";
    EXPECT_TRUE(m_frame->GetMenuBarWnd().IsWindowVisible()) << "the menu bar never goes with it";
    Command(ID_VIEW_TOOLBAR);
    EXPECT_TRUE(m_frame->GetControlBar().IsWindowVisible());

    // The seek slider takes what the other elements leave.
    CPlaybackControlBar& bar = m_frame->GetControlBar();
    CRect client, last;
    bar.GetClientRect(&client);
    bar.Element(CPlaybackControlBar::FULL_SCREEN)->GetRect(&last);
    // The last button ends within 10 pixels of the bar's right edge and never past it: the seek
    // slider takes up the width between.
    EXPECT_LE(last.right, client.right) << "the last button is never cut";
    EXPECT_GT(last.right, client.right - 10);
    m_frame->SetWindowPos(nullptr, 0, 0, 500, 400, SWP_NOZORDER | SWP_NOMOVE);
    CRect seek;
    bar.Element(CPlaybackControlBar::SEEK)->GetRect(&seek);
    // At a 500-pixel frame there is less room than the other elements need, and the slider keeps
    // its floor of 100 pixels.
    EXPECT_EQ(100, seek.Width()) << "a narrow bar keeps the seek slider at 100 pixels";

    // With one item loaded and nothing playing, Delete All is enabled through the frame and Stop
    // is not.
    EXPECT_TRUE(Enabled(ID_PLAYLIST_DELETE_ALL)) << "the playlist view's commands reach the frame";
    EXPECT_FALSE(Enabled(ID_PLAY_STOP));
}

}  // namespace
