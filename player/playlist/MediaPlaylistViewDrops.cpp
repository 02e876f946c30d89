// CMediaPlaylistView: files dropped on the view or on the frame, files handed over by message (where
// they land decides whether they are added or replace the playlist), and every set of paths that
// replaces the playlist (the program's command line, Open Files, Open Folder, a drop, a path opened
// as a document or a recent file): they take its place only once something of them is in.
#include "player/playlist/MediaPlaylistView.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <deque>
#include <vector>

#include "engine/SystemHelpers.h"
#include "player/app/PlayerMessages.h"

namespace {

// Set while SendDroppedFiles hands this thread's own drop handle over.
thread_local bool t_handingOverDrop = false;

// What the user is told of a path that was to replace the playlist when nothing came of them.
CString NothingFromText(const CString& path, bool folder, bool missing)
{
    CString text;
    if (folder)
        text.Format(L"\"%s\"\n\nholds no playlist entries.", path.GetString());
    else if (missing)
        text.Format(L"\"%s\"\n\ndoes not exist.", path.GetString());
    else if (PathIsURLW(path))
        text.Format(L"Cannot open URL:\n%s", path.GetString());
    else
        text.Format(L"\"%s\"\n\nis not a valid video or audio file.", path.GetString());
    return text;
}

}  // namespace

int CMediaPlaylistView::AddDroppedFiles(HDROP drop, bool replace)
{
    if (!drop)
        return 0;
    std::vector<CString> paths;
    UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        UINT length = DragQueryFileW(drop, i, nullptr, 0);
        if (length == 0)
            continue;
        std::vector<wchar_t> buffer(length + 1, 0);
        DragQueryFileW(drop, i, buffer.data(), length + 1);
        paths.push_back(buffer.data());
    }
    // Dropped files that give nothing never take the playlist's place.
    if (replace)
        return ReplaceWithPaths(paths, true);
    paths = WithoutUselessPlaylists(paths);
    if (paths.empty())
        return 0;
    CPlaylistEditGuard guard(this, 0);
    int accepted = 0;
    for (const CString& path : paths)
        accepted += IsExistingFolder(path) ? AddFolder(path, L"*", 1) : AddPath(path);
    return accepted;
}

int CMediaPlaylistView::OpenStartPaths(const std::vector<CString>& paths)
{
    return ReplaceWithPaths(paths, false);
}

int CMediaPlaylistView::OpenChosenFiles(const std::vector<CString>& paths)
{
    return ReplaceWithPaths(paths, true);
}

int CMediaPlaylistView::ReplaceWithPaths(const std::vector<CString>& given, bool keep, LPCWSTR folderFilter,
                                         int recurse)
{
    // Said once the window's thread is free: the start's window is not shown yet.
    std::vector<CString> told;
    const std::vector<CString> paths = WithoutUselessPlaylists(given, &told);
    std::vector<CString> nothingFrom;
    int sum = 0;
    {
        CPlaylistEditGuard guard(this, 1);
        // The list stays until the paths are queued: when none is, it stays as it was, and its
        // item plays on.
        std::deque<CPendingEntry> pending;
        const int lastItem = m_nLastItem;
        if (keep) {
            EnterCriticalSection(&m_pendingLock);
            pending.swap(m_pending);
            LeaveCriticalSection(&m_pendingLock);
            m_nLastItem = -1;  // a playlist file among the paths names its own
        } else {
            RemoveAllItems();
        }
        for (const CString& path : paths) {
            const bool folder = IsExistingFolder(path);
            // A file that is not there gives nothing, as the load thread would find.
            const bool missing = !folder && !PathIsURLW(path) && !IsExistingFile(path);
            if (folder)
                sum += AddFolder(path, folderFilter, recurse);
            else if (!missing)
                sum += AddPath(path);
            nothingFrom.push_back(NothingFromText(path, folder, missing));
        }
        if (keep && sum == 0) {
            EnterCriticalSection(&m_pendingLock);
            m_pending.swap(pending);
            LeaveCriticalSection(&m_pendingLock);
            m_nLastItem = lastItem;
        } else if (keep && !m_bAwaitingPaths) {
            // Something may come: it takes the list's place, which is held until it does. (Paths
            // that replaced the list and gave nothing yet are replaced in turn: what comes back
            // when these give nothing either stays what it was.)
            std::vector<CMediaItem*> items = Items().TakeAllMediaItems();
            m_heldItems.clear();
            for (CMediaItem* item : items)
                m_heldItems.emplace_back(item);
            m_heldPending.swap(pending);
            m_nHeldLastItem = lastItem;
            m_bHoldsList = true;
            UpdateItemCountDisplay();
        }
        if (sum > 0) {
            m_nAwaitedIndex = 0;
            m_bAwaitingPaths = true;
            m_pathsUntold = nothingFrom;
        }
    }
    if (sum == 0) {
        if (!keep)
            StartOnLastPlaylist();
        told.insert(told.end(), nothingFrom.begin(), nothingFrom.end());
    }
    TellLater(told);
    return sum;
}

void CMediaPlaylistView::PutBackHeldList()
{
    CPlaylistEditGuard guard(this, 1);
    m_bAwaitingPaths = false;
    m_pathsUntold.clear();
    // What the chosen paths left in the queue goes with them.
    std::deque<CPendingEntry> dropped;
    EnterCriticalSection(&m_pendingLock);
    dropped.swap(m_pending);
    m_pending.swap(m_heldPending);
    LeaveCriticalSection(&m_pendingLock);
    m_nAwaitedIndex = -1;
    m_nLastItem = m_nHeldLastItem;
    Items().DeferLayout(true);
    for (auto& item : m_heldItems)
        if (Items().AddMediaItem(item.get()) >= 0)
            item.release();  // the list's again
    Items().DeferLayout(false);
    m_heldItems.clear();
    m_bHoldsList = false;
    UpdateItemCountDisplay();
}

void CMediaPlaylistView::DropHeldList()
{
    m_heldItems.clear();
    m_heldPending.clear();
    m_nHeldLastItem = -1;
    m_bHoldsList = false;
}

void CMediaPlaylistView::OnDropFiles(HDROP hDropInfo)
{
    bool replace = true;
    CPoint cursor;
    GetCursorPos(&cursor);
    CRect rc;
    GetWindowRect(&rc);
    // Dropped on the list the files are added; elsewhere (the frame, the play view) they replace.
    if (IsWindowVisible() && rc.PtInRect(cursor))
        replace = false;
    if (GetKeyState(VK_SHIFT) & 0x8000)
        replace = !replace;
    AddDroppedFiles(hDropInfo, replace);
    DragFinish(hDropInfo);
}

LRESULT CMediaPlaylistView::SendDroppedFiles(HWND view, HDROP drop)
{
    t_handingOverDrop = true;
    LRESULT result = ::SendMessageW(view, WM_ADD_DROPPED_FILES, (WPARAM)drop, 0);
    t_handingOverDrop = false;
    return result;
}

LRESULT CMediaPlaylistView::OnAddDroppedFiles(WPARAM wParam, LPARAM)
{
    // Only a handle of this thread's own, handed over by SendDroppedFiles: a value posted or sent
    // from another process names nothing of ours, and reading it as a drop would read anything.
    if (!t_handingOverDrop || InSendMessage())
        return 0;
    t_handingOverDrop = false;
    bool replace = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    AddDroppedFiles(reinterpret_cast<HDROP>(wParam), replace);
    if (replace) {
        if (CWnd* top = GetTopLevelParent()) {
            if (top->IsIconic())
                top->ShowWindow(SW_RESTORE);
            top->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            top->SetForegroundWindow();
        }
    }
    return 0;
}
