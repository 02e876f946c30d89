// The main frame: its bars and view container, the published windows, command routing to both
// views, the view switch and docking, full screen, drops and the window's first size.
#include "player/frame/MainFrame.h"

#include "engine/MediaItem.h"
#include "framework/App.h"
#include "framework/CmdUI.h"
#include "framework/Menu.h"
#include "player/app/HeldKeys.h"
#include "player/app/PlayerResource.h"
#include "player/playback/ItemCommands.h"
#include "player/playback/PlayView.h"
#include "player/playlist/MediaPlaylistView.h"
#include "player/settings/PlayerSettings.h"

namespace {

// Which track popup a submenu is, by the placeholder or the entries it holds: 1 video, 2 audio,
// 3 subtitle, 0 none.
int TrackMenuKind(CMenu* menu)
{
    // A null or empty submenu is no track popup. Otherwise the first entry whose ID falls in one
    // of the three ranges decides the kind, so a popup that mixes ranges takes the kind of its
    // earliest such entry; entries outside every range are passed over.
    if (!menu || menu->GetMenuItemCount() == 0)
        return 0;
    for (UINT i = 0; i < menu->GetMenuItemCount(); ++i) {
        UINT id = menu->GetMenuItemID((int)i);
        if (id >= ID_VIDEO_TRACK_NONE && id <= ID_VIDEO_TRACK_LAST)
            return 1;
        if (id >= ID_AUDIO_TRACK_NONE && id <= ID_AUDIO_TRACK_LAST)
            return 2;
        if (id >= ID_SUBTITLE_TRACK_NONE && id <= ID_SUBTITLE_TRACK_LAST)
            return 3;
    }
    return 0;
}

}  // namespace

IMPLEMENT_DYNCREATE(CMainFrame, CMediaPlayFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMediaPlayFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_ACTIVATEAPP()
    ON_WM_DROPFILES()
    ON_WM_INITMENUPOPUP()
    ON_COMMAND(ID_VIEW_DOCK_PLAYLIST, OnDockPlaylist)
    ON_UPDATE_COMMAND_UI(ID_VIEW_DOCK_PLAYLIST, OnUpdateDockPlaylist)
    ON_COMMAND(ID_VIEW_TOOLBAR, OnShowControlBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateShowControlBar)
    ON_COMMAND(ID_VIEW_SWITCH, OnSwitchView)
    ON_UPDATE_COMMAND_UI(ID_VIEW_SWITCH, OnUpdateSwitchView)
    ON_COMMAND(ID_NEXT_PANE, OnSwitchView)
    ON_COMMAND(ID_PREV_PANE, OnSwitchView)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
{
    // The menu bar is handed to the base in the constructor, before any window exists.
    SetMenuBar(&m_wndMenuBar);
}

CMediaPlaylistView* CMainFrame::GetPlaylistView() const
{
    // dynamic_cast gives null when the pane is missing or of another class, and every caller
    // checks for null.
    return dynamic_cast<CMediaPlaylistView*>(m_wndContainer.GetPlaylistPane());
}

CPlayView* CMainFrame::GetPlayView() const
{
    return dynamic_cast<CPlayView*>(m_wndContainer.GetPlayPane());
}

// Fills the process-wide set from this frame's panes and bar; OnCreateClient calls it once the
// panes exist.
void CMainFrame::Publish()
{
    CPlayerWindows& w = GetPlayerWindows();
    w.frame = this;
    // While the bar has no window yet, its slot is left as it was; OnCreate fills it once
    // CreateBar succeeds.
    if (m_wndControlBar.m_hWnd)
        w.controlBar = &m_wndControlBar;
    w.playlistView = GetPlaylistView();
    // The item window and the play window come through their views, so each is null when its view
    // is.
    w.itemWnd = w.playlistView ? w.playlistView->GetItemWindow() : nullptr;
    w.playView = GetPlayView();
    w.playWnd = w.playView ? &w.playView->GetPlayWnd() : nullptr;
}

void CMainFrame::Unpublish()
{
    CPlayerWindows& w = GetPlayerWindows();
    // Only the frame that is published clears the set, so destroying another frame (the tests'
    // frames) leaves the published pointers alone; clearing resets all six to null.
    if (w.frame == this)
        w = CPlayerWindows();
}

bool CMainFrame::UsesDefaultSize(const CPlayerSettings* s, int screenWidth)
{
    // Example: left 100, top 100, width 0 counts as incomplete, so on a 1920-pixel screen the
    // window opens at 1024 x 576; on a 1024-pixel screen the base's size stands.
    bool incomplete = !s || s->windowLeft == -1 || s->windowTop == -1 || s->windowWidth <= 0 || s->windowHeight <= 0;
    return incomplete && screenWidth >= 1280;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CMediaPlayFrameWnd::PreCreateWindow(cs))
        return FALSE;
    if (UsesDefaultSize(GetPlayerSettings(), GetSystemMetrics(SM_CXSCREEN))) {
        // CW_USEDEFAULT leaves the position to Windows; only the size is fixed here.
        cs.x = CW_USEDEFAULT;
        cs.y = CW_USEDEFAULT;
        cs.cx = 1024;
        cs.cy = 576;
    }
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CMediaPlayFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    // A failed bar makes creation fail, as -1 from OnCreate does.
    if (!m_wndControlBar.CreateBar(this))
        return -1;
    GetPlayerWindows().controlBar = &m_wndControlBar;
    // The bar's docked look follows whatever layout the container holds at this point.
    m_wndControlBar.SetPlaylistDocked(m_wndContainer.GetLayout() == SPLIT_LAYOUT_SIDE_BY_SIDE);
    m_wndControlBar.UpdateVolume();
    return 0;
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (!m_wndContainer.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST))
        return FALSE;
    if (!m_wndContainer.CreatePanes(pContext))
        return FALSE;
    // Publish reads the panes, so it must come after CreatePanes; earlier, the view slots would be
    // null.
    Publish();
    CPlayerSettings* s = GetPlayerSettings();
    // Without settings, the playlist is docked side by side; the playlist starts as the active
    // view.
    m_wndContainer.SetLayout(s ? s->layout : SPLIT_LAYOUT_SIDE_BY_SIDE);
    m_wndContainer.SetActiveView(GetPlaylistView());
    return TRUE;
}

void CMainFrame::OnActivateApp(BOOL bActive, DWORD dwThreadID)
{
    // Keys let go while another program has the keyboard are never read here as let go.
    if (!bActive)
        detail::CHeldModifierKeys::Forget();
    CMediaPlayFrameWnd::OnActivateApp(bActive, dwThreadID);
}

void CMainFrame::OnDestroy()
{
    Unpublish();
    CMediaPlayFrameWnd::OnDestroy();
}

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The routing frame is this frame until push leaves scope.
    CPushRoutingFrame push(this);
    CView* active = GetActiveView();
    // Order: the active view, then whichever of the two views is not active, then the frame's own
    // handlers through CWnd (not the frame base's routing), then the application; the inequality
    // checks keep the active view from being asked twice.
    if (active && active->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CView* play = GetPlayView();
    if (play && play != active && play->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CView* playlist = GetPlaylistView();
    if (playlist && playlist != active && playlist->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg)
{
    // The low four bits of a system command are the system's own, hence the mask. A screen-saver
    // start is swallowed only while the setting is on and the play window is playing.
    if (pMsg->message == WM_SYSCOMMAND && (pMsg->wParam & 0xFFF0) == SC_SCREENSAVE) {
        CPlayerSettings* s = GetPlayerSettings();
        CPlayWnd* play = GetPlayerWindows().playWnd;
        if (s && s->preventScreenSaver && play && play->IsPlaying())
            return TRUE;
    }
    if (pMsg->message == WM_MBUTTONUP)
        PostMessage(WM_COMMAND, ID_VIEW_FULL_SCREEN, 0);
    return CMediaPlayFrameWnd::PreTranslateMessage(pMsg);
}

void CMainFrame::OnDropFiles(HDROP hDropInfo)
{
    // The drop brings the frame forward first.
    ActivateFrame();
    SetForegroundWindow();
    // The HDROP must be released once; the playlist view is handed it, and with no view the frame
    // releases it itself.
    if (CMediaPlaylistView* view = GetPlaylistView())
        view->SendMessage(WM_DROPFILES, (WPARAM)hDropInfo, 0);
    else
        DragFinish(hDropInfo);
}

void CMainFrame::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    if (!bSysMenu && pPopupMenu) {
        // The track popups show the streams of the item the commands act on: the playing one
        // while the play view is active, else the selected one.
        CMediaItem* item = nullptr;
        CPlayView* play = GetPlayView();
        if (play && GetActiveView() == play)
            item = play->GetPlayWnd().GetCurrentItem();
        else if (CMediaPlaylistView* view = GetPlaylistView()) {
            CMediaPlaylistLink* items = view->GetItemWindow();
            // GetMediaItem gives null for -1 (nothing selected), and then no popup is built.
            item = items ? items->GetMediaItem(items->GetFirstSelectedIndex()) : nullptr;
        }
        // Indexed by kind, 1 to 3; slot 0 stays unused because kind 0 is skipped, and a later
        // submenu of the same kind replaces an earlier one.
        CMenu* menus[4] = {};
        for (UINT i = 0; i < pPopupMenu->GetMenuItemCount(); ++i) {
            CMenu* sub = pPopupMenu->GetSubMenu((int)i);
            int kind = TrackMenuKind(sub);
            if (kind)
                menus[kind] = sub;
        }
        if (item && (menus[1] || menus[2] || menus[3]))
            BuildTrackMenus(menus[1], menus[2], menus[3], item);
    }
    CMediaPlayFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
}

// The frame's link ------------------------------------------------------------------------------------

void CMainFrame::ActivatePlayView()
{
    // Both views must exist; with either missing, nothing switches.
    if (CPlayView* play = GetPlayView())
        if (GetPlaylistView())
            m_wndContainer.SetActiveView(play);
}

void CMainFrame::ShowPlayView()
{
    CPlayView* play = GetPlayView();
    if (!play || !GetPlaylistView())
        return;
    m_wndContainer.SetActiveView(play);
    CPlayWnd& wnd = play->GetPlayWnd();
    // With no session, the play view is sent ID_PLAY_PLAY; a paused session resumes; a running one
    // is only shown.
    if (!wnd.HasSession())
        play->SendMessage(WM_COMMAND, ID_PLAY_PLAY, 0);
    else if (wnd.IsPaused())
        wnd.Resume();
}

void CMainFrame::ShowPlaylistView()
{
    if (CMediaPlaylistView* view = GetPlaylistView())
        if (GetPlayView())
            m_wndContainer.SetActiveView(view);
}

void CMainFrame::UpdateTitle(CMediaItem* item)
{
    // The fixed name stands in only when the application has no name.
    CString title = AfxGetAppName() ? CString(AfxGetAppName()) : CString(L"Lumivo");
    CMediaPlaylistView* view = GetPlaylistView();
    CMediaPlaylistLink* items = view ? view->GetItemWindow() : nullptr;
    if (item)
        title.Format(L"%s - %d/%d", item->Title.GetString(), (items ? items->FindMediaItem(item) : -1) + 1,
                     items ? items->GetMediaItemCount() : 0);
    SetWindowText(title);
}

int CMainFrame::GetViewLayout()
{
    return m_wndContainer.GetLayout();
}

void CMainFrame::ShowMenuBar(bool show)
{
    // ShowControlBar runs only on a change of visibility; its last FALSE asks for no delay.
    if (m_wndMenuBar.m_hWnd && (m_wndMenuBar.IsWindowVisible() != FALSE) != show)
        ShowControlBar(&m_wndMenuBar, show ? TRUE : FALSE, FALSE);
}

void CMainFrame::ShowPlaylistCount(int count, __int64 totalDurationMs)
{
    m_wndMenuBar.SetItemCountText(count, totalDurationMs);
    m_wndContainer.ShowEmptyState(count == 0);
    CPlayView* play = GetPlayView();
    // The title numbers the item that plays within the list as it now stands (a list still loading
    // when its first item started, items added or taken out since).
    if (play && play->GetPlayWnd().HasSession() && play->GetPlayWnd().GetCurrentItem())
        UpdateTitle(play->GetPlayWnd().GetCurrentItem());
    // A stopped or ended item leaves its total on the time display; an emptied playlist has none.
    if (count == 0 && m_wndControlBar.m_hWnd && !(play && play->GetPlayWnd().HasSession()))
        m_wndControlBar.SetPlayState(PLAYER_STATE_IDLE);
}

void CMainFrame::ToggleFullScreen()
{
    CPlayerSettings* s = GetPlayerSettings();
    CRect inset(0, 0, 0, 0);
    // With the bar always shown, the inset stays zero. Otherwise the rects are read before the
    // base toggles, in the current layout: a docked playlist 320 wide and a visible bar 60 high
    // give right 320 and bottom 60.
    if (!(s && s->alwaysShowControlBar)) {
        CMediaPlaylistView* view = GetPlaylistView();
        if (view && m_wndContainer.GetLayout() == SPLIT_LAYOUT_SIDE_BY_SIDE) {
            CRect pane;
            view->GetWindowRect(&pane);
            inset.right = pane.Width();
        }
        if (m_wndControlBar.m_hWnd && m_wndControlBar.IsWindowVisible()) {
            CRect bar;
            m_wndControlBar.GetWindowRect(&bar);
            inset.bottom = bar.Height();
        }
    }
    SetFullScreenInset(inset);
    CMediaPlayFrameWnd::ToggleFullScreen();
    // The bar learns the state as it stands after the toggle.
    if (m_wndControlBar.m_hWnd)
        m_wndControlBar.SetFullScreen(IsFullScreen() != FALSE);
}

// Commands -----------------------------------------------------------------------------------------------

void CMainFrame::OnDockPlaylist()
{
    // Flips between the two layouts and stores the new one in the settings.
    int layout = m_wndContainer.GetLayout() == SPLIT_LAYOUT_SIDE_BY_SIDE ? SPLIT_LAYOUT_ONE_AT_A_TIME
                                                                         : SPLIT_LAYOUT_SIDE_BY_SIDE;
    m_wndContainer.SetLayout(layout);
    if (CPlayerSettings* s = GetPlayerSettings())
        s->layout = layout;
    CPlayView* play = GetPlayView();
    // After the change, the play view is active while a session runs, else the playlist.
    if (play && play->GetPlayWnd().HasSession())
        m_wndContainer.SetActiveView(play);
    else
        m_wndContainer.SetActiveView(GetPlaylistView());
    if (m_wndControlBar.m_hWnd)
        m_wndControlBar.SetPlaylistDocked(layout == SPLIT_LAYOUT_SIDE_BY_SIDE);
    // Docking shows the menu bar; the one-at-a-time layout leaves it as it is.
    if (layout == SPLIT_LAYOUT_SIDE_BY_SIDE)
        ShowMenuBar(true);
}

void CMainFrame::OnUpdateDockPlaylist(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_wndContainer.GetLayout() == SPLIT_LAYOUT_SIDE_BY_SIDE);
}

void CMainFrame::OnShowControlBar()
{
    if (m_wndControlBar.m_hWnd)
        ShowControlBar(&m_wndControlBar, m_wndControlBar.IsWindowVisible() ? FALSE : TRUE, FALSE);
}

void CMainFrame::OnUpdateShowControlBar(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_wndControlBar.m_hWnd && m_wndControlBar.IsWindowVisible());
}

void CMainFrame::OnSwitchView()
{
    CPlayView* play = GetPlayView();
    // ID_NEXT_PANE and ID_PREV_PANE come here too, so with two views both just swap them; with no
    // play view and no active view, the playlist is activated.
    if (GetActiveView() == play)
        m_wndContainer.SetActiveView(GetPlaylistView());
    else
        m_wndContainer.SetActiveView(play);
}

void CMainFrame::OnUpdateSwitchView(CCmdUI* pCmdUI)
{
    // The text names the view the command leads to, with F6 after the tab as the key shown.
    pCmdUI->SetText(GetActiveView() == GetPlayView() ? L"Go to Playlist View\tF6" : L"Go to Display View\tF6");
}
