// The player's frame base: its switches, Esc, the first-run centring and the end of the session.
#include "player/frame/MediaPlayFrameWnd.h"

#include "framework/App.h"
#include "player/app/PlayerMessages.h"
#include "player/settings/PlayerSettings.h"

IMPLEMENT_DYNCREATE(CMediaPlayFrameWnd, CFullScreenFrameWnd)

BEGIN_MESSAGE_MAP(CMediaPlayFrameWnd, CFullScreenFrameWnd)
    ON_WM_CREATE()
    ON_WM_SYSCOMMAND()
    ON_WM_INITMENUPOPUP()
    ON_WM_QUERYENDSESSION()
    ON_MESSAGE(WM_ENDSESSION, OnEndSession)
    ON_WM_SYSCOLORCHANGE()
    ON_WM_ACTIVATE()
    ON_MESSAGE(WM_TAKE_BACK_KEYBOARD, OnTakeBackKeyboard)
    ON_COMMAND(ID_VIEW_ALWAYS_ON_TOP, OnToggleAlwaysOnTop)
    ON_COMMAND(ID_VIEW_TRANSPARENT, OnToggleTransparent)
    ON_COMMAND(ID_VIEW_FULL_SCREEN, OnToggleFullScreen)
    ON_UPDATE_COMMAND_UI(ID_VIEW_ALWAYS_ON_TOP, OnUpdateAlwaysOnTop)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TRANSPARENT, OnUpdateTransparent)
    ON_UPDATE_COMMAND_UI(ID_VIEW_FULL_SCREEN, OnUpdateFullScreen)
END_MESSAGE_MAP()

CMediaPlayFrameWnd::CMediaPlayFrameWnd() : m_bAltWithKey(false), m_hKeyboardTakenBy(nullptr) {}

int CMediaPlayFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CFullScreenFrameWnd::OnCreate(lpcs) == -1) return -1;
    if (CMenu* sysMenu = GetSystemMenu(FALSE)) {
        sysMenu->InsertMenu(0, MF_BYPOSITION | MF_STRING, kSysAlwaysOnTop, L"Always On Top");
        sysMenu->InsertMenu(1, MF_BYPOSITION | MF_STRING, kSysTransparent, L"Transparent");
        sysMenu->InsertMenu(2, MF_BYPOSITION | MF_SEPARATOR);
    }
    CPlayerSettings* settings = GetPlayerSettings();
    if (!settings) return 0;
    if (settings->windowLeft == -1 && settings->windowWidth < 1) CenterWindow();
    if (settings->alwaysOnTop) SetAlwaysOnTop(TRUE);
    if (settings->transparent) SetTransparent(TRUE);
    return 0;
}

void CMediaPlayFrameWnd::SetAlwaysOnTop(BOOL bOn)
{
    if (CPlayerSettings* settings = GetPlayerSettings()) settings->alwaysOnTop = bOn ? 1 : 0;
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, bOn ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CMediaPlayFrameWnd::SetTransparent(BOOL bOn)
{
    if (CPlayerSettings* settings = GetPlayerSettings()) settings->transparent = bOn ? 1 : 0;
    if (!m_hWnd) return;
    if (bOn) SetWindowAlpha(m_hWnd, kTransparentAlpha);
    else ClearWindowAlpha(m_hWnd);
}

BOOL CMediaPlayFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // The user is at the player again: a window that later takes the keyboard is another matter.
    if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN || pMsg->message == WM_LBUTTONDOWN ||
        pMsg->message == WM_RBUTTONDOWN || pMsg->message == WM_MBUTTONDOWN)
        m_hKeyboardTakenBy = nullptr;
    if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) {
        // A key pressed while Alt is held makes that Alt no Alt pressed alone. The window's
        // default look at the keys would miss it when an accelerator takes the key (Alt+Enter):
        // Alt let go before Enter would then put the window menu in its keyboard mode.
        if (pMsg->wParam == VK_MENU) {
            if (!(pMsg->lParam & (1 << 30)))
                m_bAltWithKey = false;
        } else if (::GetKeyState(VK_MENU) & 0x8000) {
            m_bAltWithKey = true;
        }
    }
    // While no window has the keyboard, the active frame gets the keys as system keys; Alt+Esc
    // stays the system's.
    const bool escape = pMsg->wParam == VK_ESCAPE &&
                        (pMsg->message == WM_KEYDOWN || (pMsg->message == WM_SYSKEYDOWN && !(pMsg->lParam & (1 << 29))));
    if (escape && IsFullScreen()) {
        ToggleFullScreen();
        return TRUE;
    }
    return CFullScreenFrameWnd::PreTranslateMessage(pMsg);
}

void CMediaPlayFrameWnd::OnSysCommand(UINT nID, LPARAM lParam)
{
    CPlayerSettings* settings = GetPlayerSettings();
    const UINT command = nID & 0xFFF0;
    if (command == SC_KEYMENU && lParam == 0) {
        // Alt let go. Pressed with another key, it opens no menu. In full screen with no menu bar
        // on the screen, the window menu's place is off the screen: its keyboard mode would take
        // the next key (Esc among them) unseen.
        const CMenuBar* bar = GetMenuBar();
        const bool barShown = bar && bar->m_hWnd && bar->IsWindowVisible();
        const bool combined = m_bAltWithKey;
        m_bAltWithKey = false;
        if (combined || (IsFullScreen() && !barShown))
            return;
    }
    if (settings && command == kSysAlwaysOnTop) SetAlwaysOnTop(!settings->alwaysOnTop);
    else if (settings && command == kSysTransparent) SetTransparent(!settings->transparent);
    CFullScreenFrameWnd::OnSysCommand(nID, lParam);
}

void CMediaPlayFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    CFullScreenFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    CPlayerSettings* settings = GetPlayerSettings();
    if (!bSysMenu || !settings || !pPopupMenu) return;
    pPopupMenu->CheckMenuItem(kSysAlwaysOnTop, MF_BYCOMMAND | (settings->alwaysOnTop ? MF_CHECKED : MF_UNCHECKED));
    pPopupMenu->CheckMenuItem(kSysTransparent, MF_BYCOMMAND | (settings->transparent ? MF_CHECKED : MF_UNCHECKED));
}

BOOL CMediaPlayFrameWnd::OnQueryEndSession()
{
    if (!CFullScreenFrameWnd::OnQueryEndSession()) return FALSE;
    if (CPlayerSettings* settings = GetPlayerSettings()) settings->SaveSettings();
    return TRUE;
}

LRESULT CMediaPlayFrameWnd::OnEndSession(WPARAM wParam, LPARAM)
{
    CWinApp* app = AfxGetApp();
    if (!wParam || !app || app->m_pMainWnd != this) return 0;
    // The close keeps what the user's exit keeps: the playing item's place, the playlist, the
    // window's placement, zoom and volume; the settings written at the question lack the latter.
    SendMessage(WM_CLOSE);  // this frame is gone afterwards
    if (CPlayerSettings* settings = GetPlayerSettings()) settings->SaveSettings();
    return 0;
}

// The common controls of the frame's windows learn of the new colours from their parent; the
// shared resources hold fonts, cursors and paths but no colours, and the player's own windows read
// the system's colours when they paint.
void CMediaPlayFrameWnd::OnSysColorChange()
{
    CFullScreenFrameWnd::OnSysColorChange();
    SendMessageToDescendants(WM_SYSCOLORCHANGE, 0, 0, TRUE, TRUE);
}

void CMediaPlayFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CFullScreenFrameWnd::OnActivate(nState, pWndOther, bMinimized);
    if (nState != WA_INACTIVE)
        return;
    const HWND other = pWndOther ? pWndOther->GetSafeHwnd() : nullptr;
    DWORD process = 0;
    if (other && ::GetWindow(other, GW_OWNER) == m_hWnd && GetWindowThreadProcessId(other, &process) &&
        process != GetCurrentProcessId()) {
        m_hKeyboardTakenBy = other;
        PostMessage(WM_TAKE_BACK_KEYBOARD, 0, (LPARAM)other);
    } else if (m_hKeyboardTakenBy && (!other || other == ::GetDesktopWindow())) {
        // The window that took it cannot keep it (it takes no activation): the system may hand
        // the keyboard on to no window at all a moment later, once it has seen that.
        PostMessage(WM_TAKE_BACK_KEYBOARD, 0, (LPARAM)m_hKeyboardTakenBy);
    } else {
        m_hKeyboardTakenBy = nullptr;  // the user went on to another window
    }
}

LRESULT CMediaPlayFrameWnd::OnTakeBackKeyboard(WPARAM, LPARAM lParam)
{
    // Unless the user went on to another window meanwhile.
    const HWND now = ::GetForegroundWindow();
    if (m_hKeyboardTakenBy == (HWND)lParam && (now == (HWND)lParam || !now || now == ::GetDesktopWindow()))
        ::SetForegroundWindow(m_hWnd);
    return 0;
}

void CMediaPlayFrameWnd::OnToggleAlwaysOnTop()
{
    if (CPlayerSettings* settings = GetPlayerSettings()) SetAlwaysOnTop(!settings->alwaysOnTop);
}

void CMediaPlayFrameWnd::OnToggleTransparent()
{
    if (CPlayerSettings* settings = GetPlayerSettings()) SetTransparent(!settings->transparent);
}

void CMediaPlayFrameWnd::OnToggleFullScreen() { ToggleFullScreen(); }

void CMediaPlayFrameWnd::OnUpdateAlwaysOnTop(CCmdUI* pCmdUI)
{
    CPlayerSettings* settings = GetPlayerSettings();
    pCmdUI->SetCheck(settings && settings->alwaysOnTop ? 1 : 0);
}

void CMediaPlayFrameWnd::OnUpdateTransparent(CCmdUI* pCmdUI)
{
    CPlayerSettings* settings = GetPlayerSettings();
    pCmdUI->SetCheck(settings && settings->transparent ? 1 : 0);
}

void CMediaPlayFrameWnd::OnUpdateFullScreen(CCmdUI* pCmdUI) { pCmdUI->SetCheck(IsFullScreen() ? 1 : 0); }
