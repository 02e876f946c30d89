// The play window: the program's one playlist player, with the busy animation, the control-bar
// updates and what follows the end of an item.
#pragma once

#include <deque>

#include "framework/ImageList.h"
#include "player/playback/PlaylistPlayerWnd.h"

class CPlayWnd : public CPlaylistPlayerWnd {
public:
    CPlayWnd();

    void StartBusyAnimation() override;
    void StopBusyAnimation() override;
    void OnSessionEnded() override;

    int OnPlaybackStarted(const PlayerStatusBlock* block) override;
    int OnProgress(const PlayerStatusBlock* block) override;
    int OnPauseChanged(const PlayerStatusBlock* block, int paused) override;
    int OnEnded(const PlayerStatusBlock* block) override;

    int GetBusyState() const { return m_nBusyState; }

    CImageList m_imageList;
    int m_nBusyState;
    int m_nAnimating;

protected:
    // The stopped session shows as stopped at once, while its tool still ends.
    void OnStopRequested() override;
    // What follows a session whose tool never played its item: the item is marked and the next
    // playable one plays, or the playback ends saying why.
    void OnItemNotPlayed();
    // What follows a session whose input stopped sending half-way: the user is told, and the list
    // goes on without it.
    void OnItemStalled();
    // What follows a session that ended by itself or by the user's Stop; while a box tells why an
    // item ended, it waits for the last one.
    void RunAfterPlaybackSteps();
    // What follows the boxes, decided once the last is gone; the greatest asked for is taken.
    enum { AFTER_TELLING_NOTHING, AFTER_TELLING_SHOW_PLAYLIST, AFTER_TELLING_END_PLAYBACK };
    // Tells the user why a session ended, one box at a time: a text that comes while a box is up
    // is told after it. Then 'then', unless an item plays by that time or the window closes.
    void Tell(const CString& text, int then);
    void ShowEndedState();

    int OnCreate(LPCREATESTRUCT lpcs);
    void OnTimer(UINT_PTR nIDEvent);
    BOOL OnEraseBkgnd(CDC* pDC);
    LRESULT OnEndedFromSession(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    // The texts waiting for the box that is up, and whether one is.
    std::deque<CString> m_untold;
    bool m_bTelling;
    int m_nAfterTelling;
};
