// Keeps the player's Shift, Ctrl and Alt pressed across a start of the playback tool: the tool's
// window, a child of the play window made by another thread, joins the two threads' input, and
// the join clears the key state the player has read.
#pragma once

namespace detail {

// While one lives, every key message the creating thread reads first puts back each Shift, Ctrl
// or Alt that thread has read as pressed, not yet as released, and that the key state lost. Only
// the first instance of a process watches; the others do nothing.
class CHeldModifierKeys {
public:
    CHeldModifierKeys();
    ~CHeldModifierKeys();
    CHeldModifierKeys(const CHeldModifierKeys&) = delete;
    CHeldModifierKeys& operator=(const CHeldModifierKeys&) = delete;

    // Puts them back again: a start can come between the reading of a key and the handling of
    // its message (the accelerators), so the thread calls this once more before it handles a key.
    static void PutBackLostKeys();
    // Drops what was read: a key released while another program has the keyboard is never read
    // as released here.
    static void Forget();

private:
    bool m_bOwnsHook = false;
};

}  // namespace detail
