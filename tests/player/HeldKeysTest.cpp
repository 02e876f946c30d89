// The player keeps the Shift, Ctrl and Alt it has read as pressed when the playback tool's window,
// made by another thread as a child of the play window, joins the two threads' input.
#include <windows.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "PlayerUiTestSupport.h"
#include "player/app/HeldKeys.h"
#include "player/app/PlayerApp.h"
#include "tests/toolkit/BarsTestSupport.h"

namespace {

// A top-level window that takes the keyboard and records the keys it reads, and for each F13
// whether Ctrl was pressed then. F13 stands for the key pressed with Ctrl: no program here uses it.
class KeyWindow {
public:
    KeyWindow()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"HeldKeysTestWindow";
        RegisterClassW(&wc);
        m_hWnd = CreateWindowExW(0, wc.lpszClassName, L"Held keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 320,
                                 240, nullptr, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~KeyWindow() { DestroyWindow(m_hWnd); }

    HWND Handle() const { return m_hWnd; }
    bool HasKeyboard() const { return GetForegroundWindow() == m_hWnd && GetFocus() == m_hWnd; }
    bool TakeKeyboard()
    {
        SetForegroundWindow(m_hWnd);
        SetFocus(m_hWnd);
        return PumpProgramUntil([&] { return HasKeyboard(); }, 10000);
    }

    // (message, key) as read, in order.
    std::vector<std::pair<UINT, WPARAM>> keys;
    std::vector<bool> f13WithCtrl;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<KeyWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && (msg == WM_KEYDOWN || msg == WM_KEYUP)) {
            self->keys.emplace_back(msg, wParam);
            if (msg == WM_KEYDOWN && wParam == VK_F13)
                self->f13WithCtrl.push_back((GetKeyState(VK_CONTROL) & 0x8000) != 0);
            return 0;
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }

    HWND m_hWnd = nullptr;
};

// Another thread's window that is a child of the key window while it lives: the join of input
// that the playback tool's start makes.
class ForeignChild {
public:
    explicit ForeignChild(HWND parent)
        : m_created(CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_leave(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          m_gone(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        m_thread = std::thread([this, parent] {
            HWND child = CreateWindowExW(WS_EX_NOPARENTNOTIFY, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20,
                                         parent, nullptr, GetModuleHandleW(nullptr), nullptr);
            m_made = child != nullptr;
            SetEvent(m_created);
            WaitForSingleObject(m_leave, INFINITE);
            if (child)
                DestroyWindow(child);
            SetEvent(m_gone);
        });
        // The parent's thread answers what the child's making and end send it meanwhile.
        PumpProgramUntil([&] { return WaitForSingleObject(m_created, 0) == WAIT_OBJECT_0; }, 10000);
    }
    ~ForeignChild()
    {
        SetEvent(m_leave);
        PumpProgramUntil([&] { return WaitForSingleObject(m_gone, 0) == WAIT_OBJECT_0; }, 10000);
        m_thread.join();
        CloseHandle(m_created);
        CloseHandle(m_leave);
        CloseHandle(m_gone);
    }
    bool Made() const { return m_made; }

private:
    HANDLE m_created, m_leave, m_gone;
    bool m_made = false;
    std::thread m_thread;
};

enum class Outcome { WithCtrl, WithoutCtrl, Spoilt };

void PrintTo(Outcome outcome, std::ostream* os)
{
    *os << (outcome == Outcome::WithCtrl ? "F13 with Ctrl" : outcome == Outcome::WithoutCtrl ? "F13 alone" : "spoilt");
}

// One try of Ctrl+F13: Ctrl is pressed and read, then what the try is about happens, then F13 is
// pressed, Ctrl let go and F13 let go, all queued before any is read. A try is spoilt when Wine
// slips a key of its own in between (its late re-reading of the keymap after the focus came) or
// another window (of a program an earlier test started, say) takes the keyboard; it then says what
// was read instead and lets go of both keys.
class CtrlF13Try {
public:
    CtrlF13Try(KeyWindow& window, std::string* spoilt) : m_window(window), m_spoilt(spoilt) {}

    bool CtrlRead()
    {
        m_window.keys.clear();
        m_window.f13WithCtrl.clear();
        if (!m_window.HasKeyboard())
            m_window.TakeKeyboard();
        keybd_event(VK_CONTROL, 0, 0, 0);
        return PumpProgramUntil([&] { return !m_window.keys.empty() || !m_window.HasKeyboard(); }, 10000) &&
               !m_window.keys.empty();
    }
    // The rest of the keys (F13 down too unless the try pressed it), read, and how F13 came.
    Outcome Finish(bool f13Pressed)
    {
        if (!f13Pressed)
            keybd_event(VK_F13, 0, 0, 0);
        keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
        keybd_event(VK_F13, 0, KEYEVENTF_KEYUP, 0);
        PumpProgramUntil([&] { return m_window.keys.size() >= 4 || !m_window.HasKeyboard(); }, 10000);
        const std::vector<std::pair<UINT, WPARAM>> expected = {
            {WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, VK_F13}, {WM_KEYUP, VK_CONTROL}, {WM_KEYUP, VK_F13}};
        if (m_window.keys != expected || m_window.f13WithCtrl.size() != 1)
            return Spoilt();
        return m_window.f13WithCtrl[0] ? Outcome::WithCtrl : Outcome::WithoutCtrl;
    }
    Outcome Spoilt()
    {
        *m_spoilt = "read:";
        for (const auto& key : m_window.keys)
            *m_spoilt += (key.first == WM_KEYDOWN ? " down " : " up ") + std::to_string(key.second);
        *m_spoilt += m_window.HasKeyboard() ? "; the window has the keyboard" : "; the window lost the keyboard";
        keybd_event(VK_F13, 0, KEYEVENTF_KEYUP, 0);
        keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
        PumpProgramUntil([] { return false; }, 200);
        return Outcome::Spoilt;
    }

private:
    KeyWindow& m_window;
    std::string* m_spoilt;
};

// The other thread's child joins the input after the Ctrl was read (and, when asked, what was
// read is forgotten then).
Outcome CtrlF13AfterAJoin(KeyWindow& window, bool forget, std::string* spoilt)
{
    CtrlF13Try attempt(window, spoilt);
    if (!attempt.CtrlRead())
        return attempt.Spoilt();
    ForeignChild child(window.Handle());
    if (!child.Made())
        return attempt.Spoilt();
    if (forget)
        detail::CHeldModifierKeys::Forget();
    return attempt.Finish(false);
}

// The join comes after F13 was taken off the queue and before its message is handled, which the
// program (when given) first looks at as its message loop does.
Outcome CtrlF13JoinedBeforeItsHandling(KeyWindow& window, CPlayerApp* program, std::string* spoilt)
{
    CtrlF13Try attempt(window, spoilt);
    if (!attempt.CtrlRead())
        return attempt.Spoilt();
    keybd_event(VK_F13, 0, 0, 0);
    MSG f13 = {};
    bool taken = false;
    for (const DWORD began = GetTickCount(); !taken && GetTickCount() - began < 10000;) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_KEY);
        taken = PeekMessageW(&f13, window.Handle(), WM_KEYFIRST, WM_KEYLAST, PM_REMOVE) != FALSE;
    }
    if (!taken || f13.message != WM_KEYDOWN || f13.wParam != VK_F13)
        return attempt.Spoilt();
    {
        ForeignChild child(window.Handle());
        if (!child.Made())
            return attempt.Spoilt();
        if (!(program && program->PreTranslateMessage(&f13)))
            DispatchMessageW(&f13);
    }
    return attempt.Finish(true);
}

// The key state loses the given bits of the Ctrl after it was read.
Outcome CtrlF13AfterTheStateLost(KeyWindow& window, std::initializer_list<BYTE> lost, std::string* spoilt)
{
    CtrlF13Try attempt(window, spoilt);
    if (!attempt.CtrlRead())
        return attempt.Spoilt();
    BYTE state[256];
    GetKeyboardState(state);
    for (BYTE vk : lost)
        state[vk] = 0;
    SetKeyboardState(state);
    return attempt.Finish(false);
}

template <typename Try>
Outcome UnspoiltTry(Try&& attempt)
{
    Outcome outcome = Outcome::Spoilt;
    for (int n = 0; n < 10 && outcome == Outcome::Spoilt; ++n)
        outcome = attempt();
    return outcome;
}

}  // namespace

// A quick Ctrl+F whose Ctrl was read just before the next clip's tool started was read as F (full
// screen on or off instead of off or on): the start's join had cleared the Ctrl the player held.
TEST(HeldKeys, ACtrlReadAsPressedIsStillPressedForTheNextKeyWhenAnotherThreadJoinedTheInput)
{
    KeyWindow window;
    ASSERT_TRUE(window.TakeKeyboard());
    detail::CHeldModifierKeys held;

    std::string spoilt;
    const Outcome kept = UnspoiltTry([&] { return CtrlF13AfterAJoin(window, false, &spoilt); });
    ASSERT_NE(Outcome::Spoilt, kept) << spoilt;
    EXPECT_EQ(Outcome::WithCtrl, kept) << "Ctrl+F13 was read as F13";
    EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000) << "the Ctrl let go stays pressed";

    // Forgotten (as when another program takes the keyboard), a Ctrl is no longer put back, and
    // the join is seen to clear it.
    const Outcome forgotten = UnspoiltTry([&] { return CtrlF13AfterAJoin(window, true, &spoilt); });
    ASSERT_NE(Outcome::Spoilt, forgotten) << spoilt;
    EXPECT_EQ(Outcome::WithoutCtrl, forgotten);

    // Whichever of its bits the state loses: the generic Ctrl, the left one, or both.
    for (const auto& lost : {std::initializer_list<BYTE>{VK_CONTROL}, std::initializer_list<BYTE>{VK_LCONTROL},
                             std::initializer_list<BYTE>{VK_CONTROL, VK_LCONTROL}}) {
        SCOPED_TRACE(static_cast<int>(*lost.begin()) + 1000 * static_cast<int>(lost.size()));
        const Outcome kept = UnspoiltTry([&] { return CtrlF13AfterTheStateLost(window, lost, &spoilt); });
        ASSERT_NE(Outcome::Spoilt, kept) << spoilt;
        EXPECT_EQ(Outcome::WithCtrl, kept);
    }
}

// On a busy machine the start's join came after the F of a Ctrl+F was read and before the
// accelerators looked at it: the program's message loop puts the Ctrl back once more.
TEST(HeldKeys, ACtrlClearedBetweenTheReadingOfAKeyAndItsHandlingIsPutBackBeforeTheHandling)
{
    KeyWindow window;
    ASSERT_TRUE(window.TakeKeyboard());
    detail::CHeldModifierKeys held;
    playertest::CPlayerAppForTests program;

    std::string spoilt;
    const Outcome handled =
        UnspoiltTry([&] { return CtrlF13JoinedBeforeItsHandling(window, &program.App(), &spoilt); });
    ASSERT_NE(Outcome::Spoilt, handled) << spoilt;
    EXPECT_EQ(Outcome::WithCtrl, handled) << "Ctrl+F13 was handled as F13";

    // Handled without the program's look, the join is seen to clear it.
    const Outcome bare = UnspoiltTry([&] { return CtrlF13JoinedBeforeItsHandling(window, nullptr, &spoilt); });
    ASSERT_NE(Outcome::Spoilt, bare) << spoilt;
    EXPECT_EQ(Outcome::WithoutCtrl, bare);
}
