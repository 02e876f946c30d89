// The playlist's list: safe deletes while an item plays, the items around the playing one, and the
// play window's mouse input inside the playlist.
#include "player/playlist/MediaPlaylistWnd.h"

#include <vector>

#include "engine/MediaItem.h"
#include "player/playback/PlayWnd.h"
#include "player/playlist/MediaPlaylistView.h"

namespace {

// Null when there is no play window; every caller below checks for that before using it.
CPlayWnd* PlayWindow()
{
    return GetPlayerWindows().playWnd;
}

}  // namespace

CMediaPlaylistWnd::CMediaPlaylistWnd() {}

// Gives the play window's handle, or null when there is no play window.
HWND CMediaPlaylistWnd::PlayWindowHandle() const
{
    CPlayWnd* play = PlayWindow();
    return play ? play->m_hWnd : nullptr;
}

// True only while the play window is a direct child of this list. Moves reposition it only in that
// case.
bool CMediaPlaylistWnd::IsHostingPlayWindow() const
{
    HWND play = PlayWindowHandle();
    return play && ::GetParent(play) == m_hWnd;
}

// The play window's current item looked up by pointer in this list, so the answer follows the item
// wherever moves have put it. -1 when there is no play window.
int CMediaPlaylistWnd::GetCurrentIndex()
{
    CPlayWnd* play = PlayWindow();
    return play ? IndexOf(play->GetCurrentItem()) : -1;
}

// repeat 1 gives the same item again, and 2 wraps to the last item. Any other value stops at the
// start. With 5 items and index 0: repeat 2 gives item 4, repeat 0 gives null; from index 3 every
// mode but 1 gives item 2.
CMediaItem* CMediaPlaylistWnd::GetPreviousItem(int repeat)
{
    int index = GetCurrentIndex();
    if (index < 0)
        return nullptr;
    if (repeat == 1)
        return GetMediaItemAt(index);
    if (index - 1 < 0)
        return repeat == 2 ? GetMediaItemAt(GetItemCount() - 1) : nullptr;
    return GetMediaItemAt(index - 1);
}

// The mirror of GetPreviousItem. With 5 items and index 4: repeat 2 wraps to item 0, repeat 0
// gives null; from index 1 every mode but 1 gives item 2.
CMediaItem* CMediaPlaylistWnd::GetNextItem(int repeat)
{
    int index = GetCurrentIndex();
    if (index < 0)
        return nullptr;
    if (repeat == 1)
        return GetMediaItemAt(index);
    if (index + 1 >= GetItemCount())
        return repeat == 2 ? GetMediaItemAt(0) : nullptr;
    return GetMediaItemAt(index + 1);
}

// Each pass takes the first selected item again, because deleting shifts the later ones down. The
// loop ends when nothing is selected.
void CMediaPlaylistWnd::DeleteSelected()
{
    std::vector<CMediaItem*> removed;
    for (int index = GetNextSelectedItem(0); index >= 0; index = GetNextSelectedItem(0)) {
        CMediaItem* item = GetMediaItemAt(index);
        CPlayWnd* play = PlayWindow();
        if (play && play->GetCurrentItem() == item) {
            // The playing item is stopped before it leaves the list, so the play window is not
            // left on an item being removed.
            play->StopAndRemember(0);
            // The stop may have let other items in; the selection still names the same ones.
            index = IndexOf(item);
        }
        DeleteItem(index, TRUE);
        removed.push_back(item);
    }
    // Destroyed only after every selected item is out of the list, so the pointer compared against
    // the play window's item in the loop stays valid until then.
    for (CMediaItem* item : removed)
        DestroyMediaItem(item);
}

// Play stops first because its current item is among those destroyed.
void CMediaPlaylistWnd::DeleteAll()
{
    if (CPlayWnd* play = PlayWindow())
        play->StopAndRemember(0);
    DestroyAllItems();
    // Layout only with a window: the list can be emptied before it is created or after it is gone.
    if (m_hWnd)
        UpdateLayout();
}

// The items leave the list without being destroyed; the caller owns them from here.
std::vector<CMediaItem*> CMediaPlaylistWnd::TakeAll()
{
    if (CPlayWnd* play = PlayWindow())
        play->StopAndRemember(0);
    std::vector<CMediaItem*> items = TakeAllItems();
    if (m_hWnd)
        UpdateLayout();
    return items;
}

void CMediaPlaylistWnd::EnsureMediaItemVisible(const CMediaItem* item)
{
    int index = IndexOf(item);
    if (index >= 0 && m_hWnd)
        EnsureVisible(index);
}

// While DeferLayout(true) holds, a non-null item goes in through the base class's AddItem with
// FALSE, and the layout is done once when deferral ends. Otherwise, or for a null item, the plain
// AddItem is used.
int CMediaPlaylistWnd::AddMediaItem(CMediaItem* item)
{
    if (!m_bLayoutDeferred || !item)
        return AddItem(item);
    return CScrollItemListWnd::AddItem(item, FALSE);
}

// Only a change of state counts. Turning deferral off relays the list once for everything added
// meanwhile.
void CMediaPlaylistWnd::DeferLayout(bool defer)
{
    if (m_bLayoutDeferred == defer)
        return;
    m_bLayoutDeferred = defer;
    if (!defer)
        RelayoutList();
}

void CMediaPlaylistWnd::RelayoutList()
{
    if (!m_hWnd)
        return;
    UpdateLayout();
    PositionPlayWindow();
}

// When this list is the playlist view's item window, the swap runs under the view's edit guard
// and, if it happened, marks the view modified. The flag is only ever set here, never cleared.
BOOL CMediaPlaylistWnd::SwapItems(int a, int b, BOOL bRedraw)
{
    CMediaPlaylistView* view = GetPlayerWindows().playlistView;
    bool ours = view && view->GetItemWindow() == this;
    BOOL moved;
    if (ours) {
        CPlaylistEditGuard guard(view, 0);
        moved = CMediaItemListWnd::SwapItems(a, b, bRedraw);
        view->m_nModified |= moved ? 1 : 0;
    } else {
        moved = CMediaItemListWnd::SwapItems(a, b, bRedraw);
    }
    if (moved && IsHostingPlayWindow())
        PositionPlayWindow();
    return moved;
}

BOOL CMediaPlaylistWnd::MoveItem(int nFrom, int nTo, BOOL bRedraw)
{
    // A drag's move changes the item array: the thumbnail threads must not be reading it.
    CMediaPlaylistView* view = GetPlayerWindows().playlistView;
    bool ours = view && view->GetItemWindow() == this;
    BOOL moved;
    if (ours) {
        CPlaylistEditGuard guard(view, 0);
        moved = CMediaItemListWnd::MoveItem(nFrom, nTo, bRedraw);
        // Only a real move marks the playlist modified.
        view->m_nModified |= moved ? 1 : 0;
    } else {
        moved = CMediaItemListWnd::MoveItem(nFrom, nTo, bRedraw);
    }
    if (moved && IsHostingPlayWindow())
        PositionPlayWindow();
    return moved;
}

// Messages for the hosted play window. A mouse move there makes the playing item the hovered one
// and asks for WM_MOUSELEAVE, so the hover can be cleared later. WM_MOUSEMOVE lies inside the
// WM_MOUSEFIRST..WM_MOUSELAST range, so it must be tested first or it would be forwarded too.
BOOL CMediaPlaylistWnd::PreTranslateMessage(MSG* pMsg)
{
    HWND play = PlayWindowHandle();
    if (play && pMsg->hwnd == play) {
        if (pMsg->message == WM_MOUSEMOVE) {
            int index = GetCurrentIndex();
            if (index >= 0 && index != GetHoverItem()) {
                SetHoverItem(index, TRUE);
                TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, play, 0};
                TrackMouseEvent(&track);
            }
            return TRUE;
        }
        if (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST) {
            // The casts keep negative coordinates, which drags outside the window produce.
            POINT pt = {(short)LOWORD(pMsg->lParam), (short)HIWORD(pMsg->lParam)};
            ::MapWindowPoints(play, m_hWnd, &pt, 1);
            // Other mouse messages are reposted to the list in its own coordinates. A point at
            // (10,20) in a play window placed at (100,50) in the list arrives as (110,70).
            PostMessage(pMsg->message, pMsg->wParam, MAKELPARAM((short)pt.x, (short)pt.y));
            return TRUE;
        }
        // Arrives only because TrackMouseEvent was asked for on the mouse move above.
        if (pMsg->message == WM_MOUSELEAVE) {
            SetHoverItem(-1, TRUE);
            return TRUE;
        }
    }
    return CMediaItemListWnd::PreTranslateMessage(pMsg);
}
