// The play window moving from item to item with the fake playback tool, whose runs go on only when
// the test opens their gates: every press of Next and Previous counts and none waits for a tool,
// only the last press plays; items the tool cannot play are told, marked and passed over; what
// follows the end of playback waits for the list to be kept and never comes during a close.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>

#include "PlayerUiTestSupport.h"
#include "engine/ToolProcess.h"
#include "framework/CmdUI.h"
#include "framework/Effects.h"
#include "framework/Handles.h"
#include "image/RasterImage.h"
#include "player/app/PlayerResource.h"
#include "player/frame/MainFrame.h"
#include "player/playback/PlayView.h"
#include "player/playlist/PlaylistView.h"
#include "tests/common/Screenshot.h"

using namespace playertest;

namespace {

// Opens both gates of every file in 'folder' that matches 'pattern' (the items a test made), for
// the runs held now and for those still to start: a test that failed half-way leaves its tools
// held at their gates, and its end would wait on them.
void OpenEveryGate(const CString& folder, LPCWSTR pattern, const CString& gates)
{
    if (folder.IsEmpty() || gates.IsEmpty())
        return;
    struct CFind {
        HANDLE handle;
        ~CFind()
        {
            if (handle != INVALID_HANDLE_VALUE)
                FindClose(handle);
        }
    };
    WIN32_FIND_DATAW found;
    CFind find = {FindFirstFileW(folder + L"\\" + pattern, &found)};
    if (find.handle == INVALID_HANDLE_VALUE)
        return;
    do {
        for (LPCWSTR which : {L".start", L".end"})
            WriteUtf8File(gates + L"\\" + found.cFileName + which, L"open");
    } while (FindNextFileW(find.handle, &found));
}

class PlaySwitch : public PlayerUiTest {
protected:
    static void SetUpTestSuite() { SetUpUi(); }
    static void TearDownTestSuite() { TearDownUi(); }

    void SetUp() override
    {
        // Only a gate the test opens ends a held tool, never the runner's patience.
        CToolProcessBase::SetStopGraceForTests(600000);
        ResetUi();
        m_folder = MakeAwkwardFolder(L"play-switch");
        m_log = m_folder + L"\\runs.txt";
        m_pids = m_folder + L"\\pids.txt";
        m_gates = m_folder + L"\\gates";
        CreateDirectoryW(m_gates, nullptr);
        Play().SetPath(TestTools().fakePlayer);
    }
    void TearDown() override
    {
        // Whatever the test left held goes on and is stopped, also an item a failed test took out
        // of m_items; a tool that still does not end is the runner's again to end.
        OpenEveryGate(m_folder, L"*.mp4", m_gates);
        CToolProcessBase::SetStopGraceForTests(10000);
        Play().StopAndRemember(0);
        EXPECT_TRUE(WaitUntil([&] { return !Play().HasSession() && !Play().m_pPlayThread; }, 60000))
            << "the last session ends";
        Play().SetPath(TestTools().player);
        WriteFakePlayerScript(L"");
    }

    CPlayWnd& Play() { return s_frame->playView->GetPlayWnd(); }
    CPlayView& View() { return *s_frame->playView; }
    // The fake tool plays each item for 'playMs' or until it is stopped; it cannot open the files
    // with "bad" in their names. Gated, a run makes no report before its item's start gate is
    // open and does not end, once stopped or at its end, before its end gate is open.
    void FakeTool(int playMs = 600000, bool gated = false, LPCWSTR more = L"")
    {
        CString script;
        script.Format(L"log %s\npid_file %s\ninterval 50\nplay_ms %d\nunplayable bad\n", m_log.GetString(),
                      m_pids.GetString(), playMs);
        if (gated)
            script += L"start_gate " + m_gates + L"\nend_gate " + m_gates + L"\n";
        script += more;
        ASSERT_TRUE(WriteFakePlayerScript(script));
    }
    void OpenGate(CMediaItem* item, LPCWSTR which)
    {
        WriteUtf8File(m_gates + L"\\" + PathFindFileNameW(item->Path) + which, L"open");
    }
    // A press as the keyboard's accelerator makes it: refused when the command is disabled.
    void Press(UINT id) { View().SendMessage(WM_COMMAND, id, 0); }
    // Nothing is left in this thread's queue: whatever a session's end would set off has happened.
    static void HandlePending() { WaitUntil([] { return true; }, 0); }
    // Items of files the fake tool is given (it reads none of them).
    CMediaItem* AddItem(LPCWSTR name)
    {
        CString path = m_folder + L"\\" + name + L".mp4";
        EXPECT_TRUE(WriteUtf8File(path, L"the fake tool does not read it"));
        std::unique_ptr<CMediaItem> item(new CMediaItem);
        item->Path = path;
        item->Title = name;
        m_items.push_back(s_frame->playlist.Add(std::move(item)));
        return m_items.back();
    }
    void AddItems(int count)
    {
        for (int i = 0; i < count; ++i) {
            CString name;
            name.Format(L"item %d", i);
            AddItem(name);
        }
    }
    bool WaitAllOver(DWORD ms = 30000)
    {
        return WaitUntil([&] { return !Play().HasSession() && !Play().m_pPlayThread; }, ms);
    }
    static bool IsMarked(const CMediaItem* item) { return (item->StateFlags & MEDIA_STATE_UNPLAYABLE) != 0; }
    static CString CannotPlayText(const CMediaItem* item)
    {
        return L"\"" + item->Path + L"\"\n\nis not a valid video or audio file.";
    }
    // The input of each run the fake tool logged.
    std::vector<CString> PlayedInputs()
    {
        std::vector<CString> inputs;
        for (const std::vector<CString>& args : RunArgsFromLog(m_log))
            inputs.push_back(ArgumentAfter(args, L"-i").Trim(L"\""));
        return inputs;
    }
    bool WaitPlaying(CMediaItem* item, DWORD ms = 30000)
    {
        return WaitUntil([&] { return Play().GetCurrentItem() == item && Play().IsPlaying(); }, ms);
    }

    CString m_folder, m_log, m_pids, m_gates;
    std::vector<CMediaItem*> m_items;
};

// Every press moves one item under the Repeat rule, whatever the sessions are doing: playing, let
// go with their tool still ending, or the next tool not yet started. No press waits for a tool: a
// tool goes on only once the test opens its gate. The title names the item that plays or is about
// to, and only the last press plays.
TEST_F(PlaySwitch, EveryPressMovesOneItemWhileToolsAreSlowToStopAndToStart)
{
    FakeTool(600000, true);
    AddItems(5);
    s_app->Settings().repeat = 2;
    OpenGate(m_items[3], L".start");
    ASSERT_EQ(0, Play().PlayMediaItem(m_items[3], PLAYER_HOST_PLAY_VIEW));
    ASSERT_TRUE(WaitPlaying(m_items[3]));
    s_frame->titles.clear();
    // The bar asks for the states of its buttons whenever it is given a play state, during a
    // press as well: a button it finds disabled refuses the next click.
    int refusals = 0;
    s_frame->bar.onPlayState = [&] {
        for (UINT id : {ID_PLAY_NEXT, ID_PLAY_PREVIOUS}) {
            CTestCmdUI state;
            state.m_nID = id;
            View().OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
            refusals += state.m_bEnabled ? 0 : 1;
        }
    };
    int at = 3;
    std::vector<CString> titles;
    auto press = [&](UINT id, int to) {
        Press(id);
        at = to;
        CString title;
        title.Format(L"item %d - %d/5", at, at + 1);
        titles.push_back(title);
        ASSERT_EQ(m_items[at], Play().GetCurrentItem());
        ASSERT_TRUE(Play().HasSession()) << "the item pressed plays or waits to";
        ASSERT_FALSE(s_frame->titles.empty());
        EXPECT_STREQ(title, s_frame->titles.back());
    };

    // The playing tool is told to stop and is held at its end meanwhile.
    press(ID_PLAY_NEXT, 4);
    press(ID_PLAY_NEXT, 0);  // Repeat All wraps
    press(ID_PLAY_NEXT, 1);
    press(ID_PLAY_PREVIOUS, 0);
    press(ID_PLAY_PREVIOUS, 4);
    press(ID_PLAY_NEXT, 0);
    EXPECT_TRUE(Play().IsStopPending()) << "no press waited for the stopped tool";

    // The old tool ends: the last item pressed starts, and its tool holds before its first report.
    OpenGate(m_items[3], L".end");
    ASSERT_TRUE(WaitUntil([&] { return PlayedInputs().size() == 2u; }, 60000));
    press(ID_PLAY_NEXT, 1);
    press(ID_PLAY_PREVIOUS, 0);
    press(ID_PLAY_PREVIOUS, 4);
    EXPECT_TRUE(Play().IsStopPending()) << "the starting tool is let go without waiting for it";

    // The starting tool reports, is told to stop and ends; the last press plays.
    OpenGate(m_items[0], L".start");
    OpenGate(m_items[0], L".end");
    OpenGate(m_items[4], L".start");
    ASSERT_TRUE(WaitPlaying(m_items[4]));
    press(ID_PLAY_NEXT, 0);  // while that tool plays again
    OpenGate(m_items[4], L".end");
    ASSERT_TRUE(WaitPlaying(m_items[0]));
    std::vector<CString> inputs = PlayedInputs();
    ASSERT_EQ(4u, inputs.size()) << "only the items the presses ended at played";
    EXPECT_STREQ(m_items[3]->Path, inputs[0]);
    EXPECT_STREQ(m_items[0]->Path, inputs[1]);
    EXPECT_STREQ(m_items[4]->Path, inputs[2]);
    EXPECT_STREQ(m_items[0]->Path, inputs[3]);
    EXPECT_EQ(titles, s_frame->titles) << "no title but the pressed items', in the order pressed";
    s_frame->bar.onPlayState = nullptr;
    EXPECT_EQ(0, refusals) << "Next or Previous was disabled while a press moved on";
    EXPECT_EQ(PLAYER_STATE_STOPPED, m_items[3]->GetPlayState()) << "every item let go shows stopped";
    EXPECT_EQ(PLAYER_STATE_STOPPED, m_items[4]->GetPlayState());

    // Without Repeat the first item has none before it: the press is refused and nothing moves.
    s_app->Settings().repeat = 0;
    Press(ID_PLAY_PREVIOUS);
    EXPECT_EQ(m_items[0], Play().GetCurrentItem());
}

// An item that ended by itself while its tool, past its last message loop, still ends: the press
// moves one item at once (a command sent to that tool would wait until the runner cuts it short
// after a minute), and the end does not move on by itself as well.
TEST_F(PlaySwitch, APressAfterAnItemEndedByItselfMovesOneItemAtOnce)
{
    CToolProcessBase::SetStopGraceForTests(60000);
    FakeTool(100, true);
    AddItems(3);
    OpenGate(m_items[0], L".start");
    ASSERT_EQ(0, Play().PlayMediaItem(m_items[0], PLAYER_HOST_PLAY_VIEW));
    ASSERT_TRUE(WaitUntil([&] { return Play().IsEnded(); }, 60000));
    ASSERT_TRUE(Play().HasSession()) << "its tool is held at its end";
    std::vector<DWORD> pids = enginetest::ReadPids(m_pids);
    ASSERT_EQ(1u, pids.size());
    CHandle tool(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pids[0]));
    ASSERT_TRUE(tool.IsValid());
    Press(ID_PLAY_NEXT);
    EXPECT_EQ(m_items[1], Play().GetCurrentItem());
    OpenGate(m_items[0], L".end");
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(tool.Get(), 120000));
    DWORD exitCode = 99;
    GetExitCodeProcess(tool.Get(), &exitCode);
    EXPECT_EQ(0u, exitCode) << "the tool ended when its gate opened, not cut short by the runner";
    ASSERT_TRUE(WaitUntil([&] { return PlayedInputs().size() == 2u; }, 60000));
    HandlePending();
    EXPECT_EQ(m_items[1], Play().GetCurrentItem());
    EXPECT_STREQ(m_items[1]->Path, PlayedInputs()[1]);
}

// Counts the menus this thread tracks and ends each one as soon as it waits for the user.
class CMenuWatch {
public:
    CMenuWatch() : m_hook(SetWindowsHookExW(WH_CALLWNDPROC, Hook, nullptr, GetCurrentThreadId())) { s_menus = 0; }
    ~CMenuWatch() { UnhookWindowsHookEx(m_hook); }
    static int s_menus;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        const CWPSTRUCT* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && call->message == WM_ENTERIDLE && call->wParam == MSGF_MENU) {
            ++s_menus;
            EndMenu();
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK m_hook;
};
int CMenuWatch::s_menus = 0;

// The tool passes the clicks on its picture to the play window; a right-click there brings the
// play view's menu at once, also while a let-go tool still ends and the next one has not started.
TEST_F(PlaySwitch, ARightClickOnThePictureBringsTheMenuWhileSessionsChange)
{
    FakeTool(600000, true);
    AddItems(3);
    OpenGate(m_items[0], L".start");
    ASSERT_EQ(0, Play().PlayMediaItem(m_items[0], PLAYER_HOST_PLAY_VIEW));
    ASSERT_TRUE(WaitPlaying(m_items[0]));
    CMenuWatch watch;
    auto rightClick = [&] {
        const int menus = CMenuWatch::s_menus;
        Play().PostMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(100, 100));
        Play().PostMessage(WM_RBUTTONUP, 0, MAKELPARAM(100, 100));
        return WaitUntil([&] { return CMenuWatch::s_menus > menus; }, 60000);
    };
    EXPECT_TRUE(rightClick()) << "while playing";
    Press(ID_PLAY_NEXT);
    Press(ID_PLAY_NEXT);
    ASSERT_TRUE(Play().IsStopPending());
    EXPECT_TRUE(rightClick()) << "while the let-go tool ends";
    OpenGate(m_items[0], L".end");
    ASSERT_TRUE(WaitUntil([&] { return PlayedInputs().size() == 2u; }, 60000));
    EXPECT_TRUE(rightClick()) << "while the next tool starts";
}

TEST_F(PlaySwitch, QuickNextPressesWithThePlaybackToolPlayTheLastOne)
{
    Play().SetPath(TestTools().player);
    const CString clips[] = {TestClips().a, TestClips().b, TestClips().c};
    for (int i = 0; i < 6; ++i) {
        std::unique_ptr<CMediaItem> item = OpenItem(clips[i % 3]);
        ASSERT_TRUE(item != nullptr);
        m_items.push_back(s_frame->playlist.Add(std::move(item)));
    }
    ASSERT_EQ(0, Play().PlayMediaItem(m_items[0], PLAYER_HOST_PLAY_VIEW));
    ASSERT_TRUE(WaitUntil([&] { return Play().IsPlaying() && Play().GetStatusBlock().PositionUs > 500000; }, 30000));
    for (int i = 0; i < 5; ++i)
        View().PostMessage(WM_COMMAND, ID_PLAY_NEXT, 0);
    ASSERT_TRUE(WaitUntil([&] { return Play().GetCurrentItem() == m_items[5]; }, 60000));
    // A short clip may have played to its end by the time this thread looks.
    EXPECT_TRUE(WaitUntil([&] { return Play().GetCurrentItem() == m_items[5] && Play().ReachedPlaying(); }, 60000))
        << "the last press plays";
    EXPECT_EQ(1u, std::count(s_frame->titles.begin(), s_frame->titles.end(), CString(L"clip c - 6/6")));
}

TEST_F(PlaySwitch, AnItemLetGoIsNotTouchedByItsEndingSessionAndAWaitingOneCanGo)
{
    FakeTool(600000, true);
    AddItems(3);
    OpenGate(m_items[0], L".start");
    OpenGate(m_items[1], L".start");
    ASSERT_EQ(0, Play().PlayMediaItem(m_items[0], PLAYER_HOST_PLAY_VIEW));
    ASSERT_TRUE(WaitPlaying(m_items[0]));

    // Next: the first item's tool is held at its end. Taken out of the list (as a delete does,
    // which only stops the current item), it is the list's no more: its session must not write
    // into it.
    Press(ID_PLAY_NEXT);
    ASSERT_TRUE(Play().IsStopPending());
    std::unique_ptr<CMediaItem> gone = s_frame->playlist.Take(0);
    ASSERT_TRUE(gone.get() == m_items[0]);
    m_items.erase(m_items.begin());
    gone->SetPlayState(77);
    gone->LastPositionInUs = 12345;
    OpenGate(gone.get(), L".end");
    ASSERT_TRUE(WaitPlaying(m_items[0]));
    EXPECT_EQ(77, gone->GetPlayState());
    EXPECT_EQ(12345, gone->LastPositionInUs);

    // The item that waits for a stopping session is deleted: it never plays.
    Press(ID_PLAY_NEXT);
    ASSERT_EQ(m_items[1], Play().GetCurrentItem());
    ASSERT_EQ(0, s_frame->playlistView->RemoveItem(0, TRUE));  // the item that was let go
    EXPECT_TRUE(Play().HasSession()) << "deleting it keeps the waiting start";
    ASSERT_EQ(0, s_frame->playlistView->RemoveItem(0, TRUE));  // the waiting one
    EXPECT_FALSE(Play().HasSession());
    EXPECT_TRUE(Play().GetCurrentItem() == nullptr);
    m_items.clear();
    ASSERT_TRUE(WriteUtf8File(m_gates + L"\\item 1.mp4.end", L"open"));
    ASSERT_TRUE(WaitUntil([&] { return Play().m_pPlayThread == nullptr; }, 60000));
    HandlePending();
    EXPECT_TRUE(Play().m_pPlayThread == nullptr) << "nothing started after the stopped session";
    EXPECT_EQ(2u, PlayedInputs().size());
}

TEST_F(PlaySwitch, AnItemThatCannotPlayIsMarkedAndPassedOverByTheAdvanceAndByNext)
{
    FakeTool(300);
    CMediaItem* first = AddItem(L"first");
    CMediaItem* bad = AddItem(L"bad one");
    CMediaItem* last = AddItem(L"last");

    // Each item ends by itself: the one that cannot play is told and the list goes on.
    ASSERT_EQ(0, Play().PlayMediaItem(first, PLAYER_HOST_PLAY_VIEW));
    ASSERT_TRUE(WaitUntil([&] { return PlayedInputs().size() == 3u; }, 60000));
    ASSERT_TRUE(WaitAllOver());
    EXPECT_EQ(last, Play().GetCurrentItem());
    EXPECT_EQ(PLAYER_STATE_ENDED, last->GetPlayState()) << "the item after the one that cannot play played";
    std::vector<CString> inputs = PlayedInputs();
    ASSERT_EQ(3u, inputs.size());
    EXPECT_STREQ(bad->Path, inputs[1]);
    EXPECT_TRUE(IsMarked(bad)) << "the list shows which file cannot be played";
    EXPECT_FALSE(IsMarked(first) || IsMarked(last));
    EXPECT_NE(s_frame->playlist.invalidated.end(),
              std::find(s_frame->playlist.invalidated.begin(), s_frame->playlist.invalidated.end(), bad));
    EXPECT_TRUE(s_boxes.empty()) << "nothing to say while the list goes on";

    // Next and Previous step past it without trying it again.
    FakeTool();
    ASSERT_EQ(0, Play().PlayMediaItem(first, 0));
    ASSERT_TRUE(WaitPlaying(first));
    View().SendMessage(WM_COMMAND, ID_PLAY_NEXT, 0);
    EXPECT_EQ(last, Play().GetCurrentItem());
    ASSERT_TRUE(WaitPlaying(last));
    View().SendMessage(WM_COMMAND, ID_PLAY_PREVIOUS, 0);
    EXPECT_EQ(first, Play().GetCurrentItem());
    ASSERT_TRUE(WaitPlaying(first));
    inputs = PlayedInputs();
    EXPECT_EQ(1, (int)std::count(inputs.begin(), inputs.end(), bad->Path)) << "only the first try";

    // Chosen by the user it is tried again; once it plays, it is no longer passed over.
    ASSERT_TRUE(WriteFakePlayerScript(L"log " + m_log + L"\ninterval 50\nplay_ms 600000\n"));
    ASSERT_EQ(0, Play().PlayMediaItem(bad, 0));
    ASSERT_TRUE(WaitPlaying(bad));
    EXPECT_FALSE(IsMarked(bad));
}

TEST_F(PlaySwitch, RepeatAllGoesOnWithThePlayableItems)
{
    FakeTool(200);
    CMediaItem* first = AddItem(L"first");
    CMediaItem* bad = AddItem(L"bad one");
    CMediaItem* last = AddItem(L"last");
    s_app->Settings().repeat = 2;
    ASSERT_EQ(0, Play().PlayMediaItem(first, PLAYER_HOST_PLAY_VIEW));
    ASSERT_TRUE(WaitUntil([&] { return PlayedInputs().size() >= 7; }, 60000)) << "the list goes round";
    Play().StopAndRemember(0, 1);
    ASSERT_TRUE(WaitAllOver());
    std::vector<CString> inputs = PlayedInputs();
    EXPECT_EQ(1, (int)std::count(inputs.begin(), inputs.end(), bad->Path)) << "tried once, then passed over";
    for (size_t i = 3; i < inputs.size(); ++i)
        EXPECT_STREQ((i % 2 ? first : last)->Path, inputs[i]) << "run " << i;
    EXPECT_TRUE(s_boxes.empty());
}

TEST_F(PlaySwitch, AListWhereNothingPlaysStopsOnceWithTheReason)
{
    FakeTool();
    CMediaItem* items[3] = {AddItem(L"bad 0"), AddItem(L"bad 1"), AddItem(L"bad 2")};
    CPlayerSettings& s = s_app->Settings();
    s.repeat = 2;
    s.shutdownAfterPlayback = 1;
    s.autoCloseWindow = 1;
    ASSERT_EQ(0, Play().PlayMediaItem(items[0], PLAYER_HOST_PLAY_VIEW));
    ASSERT_TRUE(WaitUntil([&] { return !s_boxes.empty(); }, 30000));
    ASSERT_TRUE(WaitAllOver());
    HandlePending();
    EXPECT_EQ(3u, PlayedInputs().size()) << "each tried once, and no more";
    ASSERT_EQ(1u, s_boxes.size()) << "told once";
    EXPECT_STREQ(CannotPlayText(items[2]), s_boxes[0]);
    for (CMediaItem* item : items)
        EXPECT_TRUE(IsMarked(item));
    EXPECT_FALSE(Play().HasSession());
    EXPECT_EQ(0, s_powerOffs) << "no playback took place to follow";
    EXPECT_EQ(0, s_frame->closeRequests);
    EXPECT_EQ(1, s_frame->playlistViewShown);

    // Repeat Current with the one item chosen again: tried once more, told once more.
    s.repeat = 1;
    ASSERT_EQ(0, Play().PlayMediaItem(items[1], 0));
    ASSERT_TRUE(WaitUntil([&] { return s_boxes.size() > 1; }, 30000));
    ASSERT_TRUE(WaitAllOver());
    HandlePending();
    EXPECT_EQ(4u, PlayedInputs().size());
    ASSERT_EQ(2u, s_boxes.size());
    EXPECT_STREQ(CannotPlayText(items[1]), s_boxes[1]);
}

// A stream that stopped sending ends its session as stalled: the user is told once which one, and
// the list goes on without it under each Repeat rule.
TEST_F(PlaySwitch, AStalledStreamIsToldOnceAndTheListGoesOnWithoutIt)
{
    FakeTool(200, false, L"stalls stalled\n");
    CMediaItem* stalled = AddItem(L"stalled stream");
    CMediaItem* other = AddItem(L"other");
    const CString told = L"\"" + stalled->Path + L"\"\n\nstopped sending data. Its playback has ended.";
    // What plays under Repeat 0, 1 and 2: the stalled stream, then the list without it.
    const std::vector<std::vector<CString>> played = {
        {stalled->Path, other->Path}, {stalled->Path}, {stalled->Path, other->Path, other->Path}};
    for (int repeat : {0, 1, 2}) {
        SCOPED_TRACE(repeat);
        s_app->Settings().repeat = repeat;
        s_boxes.clear();
        DeleteFileW(m_log);
        ASSERT_EQ(0, Play().PlayMediaItem(stalled, PLAYER_HOST_PLAY_VIEW));
        const size_t runs = played[repeat].size();
        ASSERT_TRUE(WaitUntil([&] { return PlayedInputs().size() >= runs && !s_boxes.empty(); }, 60000));
        if (repeat != 2) {
            ASSERT_TRUE(WaitAllOver()) << "the list ends by itself";
        }
        Play().StopAndRemember(0, 1);
        ASSERT_TRUE(WaitAllOver());
        HandlePending();
        std::vector<CString> inputs = PlayedInputs();
        if (repeat == 2)
            inputs.resize(runs);
        EXPECT_EQ(played[repeat], inputs);
        ASSERT_EQ(1u, s_boxes.size()) << "told once";
        EXPECT_STREQ(told, s_boxes[0]);
    }
}

// Shows the message boxes for real, as the user sees them. While one is up, 'look' is given it
// every 100 ms until it answers true, or a minute has passed; the box is then answered OK.
class CRealBoxes {
public:
    explicit CRealBoxes(std::function<bool(HWND)> look) : m_look(std::move(look))
    {
        s_current = this;
        m_previous = FwSetMessageBoxFunction(Show);
    }
    ~CRealBoxes()
    {
        FwSetMessageBoxFunction(m_previous);
        s_current = nullptr;
    }
    std::vector<CString> texts;
    int looked = 0;  // boxes 'look' was done with before their minute was out

private:
    static int WINAPI Show(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
    {
        CRealBoxes* self = s_current;
        self->texts.push_back(text);
        self->m_shownAt = GetTickCount();
        self->m_answered = false;
        const UINT_PTR timer = SetTimer(nullptr, 0, 100, Tick);
        const int answer = MessageBoxW(owner, text, caption, type);
        KillTimer(nullptr, timer);
        return answer;
    }
    static BOOL CALLBACK FindBox(HWND hwnd, LPARAM found)
    {
        wchar_t name[16] = {};
        GetClassNameW(hwnd, name, 16);
        if (wcscmp(name, L"#32770") != 0 || !IsWindowVisible(hwnd))
            return TRUE;
        *reinterpret_cast<HWND*>(found) = hwnd;
        return FALSE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        CRealBoxes* self = s_current;
        if (!self || self->m_looking || self->m_answered)
            return;
        HWND box = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
        if (!box)
            return;
        self->m_looking = true;
        const bool done = self->m_look(box);
        self->m_looking = false;
        self->looked += done ? 1 : 0;
        if (done || GetTickCount() - self->m_shownAt > 60000) {
            self->m_answered = true;
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
    }

    static CRealBoxes* s_current;
    std::function<bool(HWND)> m_look;
    FwMessageBoxFn m_previous = nullptr;
    DWORD m_shownAt = 0;
    bool m_looking = false, m_answered = false;
};
CRealBoxes* CRealBoxes::s_current = nullptr;

// True when window 'a' lies above window 'b' on the screen.
bool Above(HWND a, HWND b)
{
    for (HWND w = GetWindow(a, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
        if (w == b)
            return true;
    return false;
}

COLORREF Pixel(const CRasterImage& image, int x, int y)
{
    RGBQUAD q = image.GetPixelColor(x, image.GetHeight() - 1 - y, false);
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

// The message of a stall comes as the next item starts: the next item's picture, which the tool
// shows while the message is up, stays under the message on the screen.
TEST_F(PlaySwitch, TheMessageOfAStallStaysAboveThePictureOfTheNextItem)
{
    FakeTool(300, true, L"stalls stalled\n");
    CMediaItem* stalled = AddItem(L"stalled stream");
    std::unique_ptr<CMediaItem> clip = OpenItem(TestClips().a);
    ASSERT_TRUE(clip != nullptr);
    CMediaItem* next = s_frame->playlist.Add(std::move(clip));
    OpenGate(stalled, L".start");
    ASSERT_EQ(0, Play().PlayMediaItem(stalled, PLAYER_HOST_PLAY_VIEW));
    ASSERT_TRUE(WaitUntil([&] { return Play().IsEnded() && Play().HasSession(); }, 60000))
        << "the stall is told and the tool held at its end";
    // The stalled stream's run is the fake tool's; the next item's is the playback tool's own.
    Play().SetPath(TestTools().player);
    // The frame is the program's main window, which owns its boxes; the system shows a box in the
    // middle of the screen, where the play view is put.
    struct MainWindow {
        CWinApp& app;
        CWnd* was;
        ~MainWindow()
        {
            app.m_pMainWnd = was;
            s_frame->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    } main = {s_app->App(), s_app->App().m_pMainWnd};
    s_app->App().m_pMainWnd = s_frame.get();
    CRect view;
    View().GetWindowRect(&view);
    s_frame->SetWindowPos(nullptr, GetSystemMetrics(SM_CXSCREEN) / 2 - view.Width() / 2,
                          GetSystemMetrics(SM_CYSCREEN) / 2 - view.Height() / 2, 0, 0,
                          SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    bool boxAbove = false, pictureOverBox = false, owned = false;
    double boxShown = 0;
    CString shot;
    CRealBoxes boxes([&](HWND box) {
        HWND picture = reinterpret_cast<HWND>(static_cast<UINT_PTR>(static_cast<UINT>(Play().m_nStartValue2)));
        if (Play().GetCurrentItem() != next || !Play().IsPlaying() || !IsWindowVisible(picture) ||
            Play().GetStatusBlock().PositionUs < 1500000)
            return false;
        CRect boxRect, pictureRect, both;
        GetWindowRect(box, &boxRect);
        GetWindowRect(picture, &pictureRect);
        pictureOverBox = both.IntersectRect(&boxRect, &pictureRect) && both.Width() * both.Height() * 2 >
                                                                            boxRect.Width() * boxRect.Height();
        boxAbove = Above(box, picture);
        owned = GetWindow(box, GW_OWNER) == s_frame->m_hWnd;
        CRasterImage seen;
        if (CaptureScreenRect(boxRect, seen)) {
            // The box's own face, or whatever covers it.
            int face = 0;
            for (int y = 0; y < seen.GetHeight(); ++y)
                for (int x = 0; x < seen.GetWidth(); ++x)
                    face += Pixel(seen, x, y) == GetSysColor(COLOR_BTNFACE);
            boxShown = face / (double)(seen.GetWidth() * seen.GetHeight());
        }
        CRect frame;
        s_frame->GetWindowRect(&frame);
        both.UnionRect(&frame, &boxRect);
        shot = SaveScreenRectScreenshot(L"player", L"stall-message-over-the-next-picture", both);
        return true;
    });
    OpenGate(stalled, L".end");
    ASSERT_TRUE(WaitUntil([&] { return boxes.texts.size() == 1u && Play().GetCurrentItem() == next; }, 60000));
    ASSERT_TRUE(WaitUntil([&] { return boxes.looked == 1; }, 90000)) << "the next item's picture never showed";
    EXPECT_TRUE(pictureOverBox) << "the test needs the picture where the box is";
    EXPECT_TRUE(owned) << "the box belongs to the frame";
    EXPECT_TRUE(boxAbove) << "the tool's picture lies over the box";
    EXPECT_GT(boxShown, 0.5) << "the box is not what the screen shows where it is: " << CStringA(shot).GetString();
    EXPECT_EQ(L"\"" + stalled->Path + L"\"\n\nstopped sending data. Its playback has ended.", boxes.texts[0]);
}

// Streams that stall one after the other are told one box at a time, each once, in their order: a
// stall that ends while a box is up is told after it. What ends the playback waits for the last
// box.
TEST_F(PlaySwitch, StallsInARowAreToldOneBoxAtATimeAndTheEndWaitsForTheLast)
{
    FakeTool(100, true, L"stalls stalled\n");
    CMediaItem* first = AddItem(L"stalled one");
    CMediaItem* second = AddItem(L"stalled two");
    CMediaItem* last = AddItem(L"last");
    s_app->Settings().autoCloseWindow = 1;
    for (CMediaItem* item : {first, second, last})
        OpenGate(item, L".start");
    OpenGate(first, L".end");
    int depth = 0, deepest = 0, closedWhileUp = 0;
    s_onBox = [&] {
        ++depth;
        deepest = std::max(deepest, depth);
        if (s_boxes.size() == 1u) {
            // While the first box is up, the second stream stalls and the last item plays to its end.
            OpenGate(second, L".end");
            OpenGate(last, L".end");
            EXPECT_TRUE(WaitUntil([&] { return PlayedInputs().size() == 3u; }, 60000));
            EXPECT_TRUE(WaitAllOver(60000));
            HandlePending();
            closedWhileUp = s_frame->closeRequests;
        }
        --depth;
    };
    ASSERT_EQ(0, Play().PlayMediaItem(first, PLAYER_HOST_PLAY_VIEW));
    ASSERT_TRUE(WaitUntil([&] { return s_boxes.size() == 2u && s_frame->closeRequests > 0; }, 120000));
    ASSERT_TRUE(WaitAllOver());
    HandlePending();
    EXPECT_EQ(1, deepest) << "a box over a box";
    ASSERT_EQ(2u, s_boxes.size());
    EXPECT_EQ(L"\"" + first->Path + L"\"\n\nstopped sending data. Its playback has ended.", s_boxes[0]);
    EXPECT_EQ(L"\"" + second->Path + L"\"\n\nstopped sending data. Its playback has ended.", s_boxes[1]);
    EXPECT_EQ(std::vector<CString>({first->Path, second->Path, last->Path}), PlayedInputs());
    EXPECT_EQ(0, closedWhileUp) << "the window closed while the user read";
    EXPECT_EQ(1, s_frame->closeRequests);
}

// What follows a stall's box is decided once the box is gone: an item that started while the box
// was up (the load thread brought an awaited item, say) plays on, and nothing ends the playback.
TEST_F(PlaySwitch, WhatFollowsAStallsBoxIsDecidedAfterIt)
{
    FakeTool(100, false, L"stalls stalled\n");
    CMediaItem* other = AddItem(L"other");
    // The last item: its end is the end of the playback.
    CMediaItem* stalled = AddItem(L"stalled stream");
    s_app->Settings().autoCloseWindow = 1;
    s_onBox = [&] {
        FakeTool(600000);
        Play().PlayMediaItem(other, 0);
    };
    ASSERT_EQ(0, Play().PlayMediaItem(stalled, PLAYER_HOST_PLAY_VIEW));
    ASSERT_TRUE(WaitUntil([&] { return s_boxes.size() == 1u; }, 60000));
    ASSERT_TRUE(WaitPlaying(other));
    HandlePending();
    EXPECT_EQ(0, s_frame->closeRequests) << "the window closed under the item that plays";
    EXPECT_EQ(0, s_frame->playlistViewShown);
    EXPECT_TRUE(Play().HasSession());
}

TEST_F(PlaySwitch, AMissingPlaybackToolMarksNoItem)
{
    CMediaItem* first = AddItem(L"first");
    CMediaItem* last = AddItem(L"last");
    CString tool = m_folder + L"\\Modules\\Drumlin.exe";
    Play().SetPath(tool);
    s_app->Settings().repeat = 2;
    ASSERT_EQ(0, Play().PlayMediaItem(first, PLAYER_HOST_PLAY_VIEW));
    ASSERT_TRUE(WaitAllOver());
    HandlePending();
    ASSERT_EQ(1u, s_boxes.size());
    EXPECT_STREQ(L"Cannot find the playback tool:\n" + tool, s_boxes[0]);
    EXPECT_FALSE(IsMarked(first) || IsMarked(last)) << "the files are not to blame";
    EXPECT_FALSE(Play().HasSession());
}

// A remembered place at the item's end (in a file since replaced by a shorter one, or where a
// stream stalled) would end the run at once and pass the item over unseen: it plays from the start.
TEST_F(PlaySwitch, ARememberedPlaceAtTheEndPlaysTheItemFromTheStart)
{
    FakeTool(300);  // every file lasts 300 ms for the tool
    CMediaItem* item = AddItem(L"shortened");
    item->LastPositionInUs = 300000;
    s_app->Settings().rememberLastPos = 1;
    ASSERT_EQ(0, Play().PlayMediaItem(item, PLAYER_HOST_PLAY_VIEW));
    ASSERT_TRUE(WaitUntil([&] { return PlayedInputs().size() >= 1u; }, 30000));
    ASSERT_TRUE(WaitAllOver());
    std::vector<std::vector<CString>> runs = RunArgsFromLog(m_log);
    ASSERT_EQ(2u, runs.size());
    EXPECT_STREQ(L"0:00:00.300", ArgumentAfter(runs[0], L"-ss"));
    EXPECT_STREQ(L"", ArgumentAfter(runs[1], L"-ss")) << "the second run starts at the beginning";
}

// The power-off after playback waits for the list to be kept: without the playlist view nothing
// keeps it; a save that fails says why, and the frame is looked up again after that box, whose
// messages may have ended it.
TEST_F(PlaySwitch, APowerOffWaitsForTheListToBeKept)
{
    struct Republish {
        ~Republish() { s_frame->Publish(); }
    } republish;
    FakeTool(100);
    CMediaItem* item = AddItem(L"last");
    CPlayerSettings& s = s_app->Settings();
    s.shutdownAfterPlayback = 1;
    s.loadLastPlaylist = 1;
    const CString path = s.GetDefaultPlaylistPath();
    const CString said = L"Cannot save playlist file:\n" + path + L"\n\nThe computer was not shut down.";

    GetPlayerWindows().playlistView = nullptr;
    ASSERT_EQ(0, Play().PlayMediaItem(item, PLAYER_HOST_PLAY_VIEW));
    ASSERT_TRUE(WaitAllOver());
    s_frame->Publish();
    EXPECT_EQ(0, s_powerOffs) << "no view kept the list";
    ASSERT_EQ(1u, s_boxes.size());
    EXPECT_STREQ(said, s_boxes[0]);

    // Another program holds the list's file; a logoff ends the frame while the box is up.
    ASSERT_TRUE(WriteUtf8File(path, L"held"));
    {
        CHandle held(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held.IsValid());
        s_onBox = [] { GetPlayerWindows().frame = nullptr; };
        const int shown = s_frame->playlistViewShown;
        ASSERT_EQ(0, Play().PlayMediaItem(item, 0));
        ASSERT_TRUE(WaitAllOver());
        s_onBox = nullptr;
        EXPECT_EQ(shown, s_frame->playlistViewShown) << "the frame gone during the box is not called";
    }
    EXPECT_EQ(0, s_powerOffs);
    ASSERT_EQ(2u, s_boxes.size());
    EXPECT_EQ(0, s_boxes[1].Find(L"Cannot save playlist file:\n" + path)) << CStringA(s_boxes[1]).GetString();
    DeleteFileW(path);
}

// The program's own frame with the fake tools: the probe answers for every file, the playback tool
// cannot open the files with "bad" in their names.
class PlaySwitchFrame : public PlayerFrameTest {
protected:
    void SetUp() override
    {
        PlayerFrameTest::SetUp();
        m_folder = MakeAwkwardFolder(L"switch-frame");
        m_log = m_folder + L"\\runs.txt";
        m_pids = m_folder + L"\\pids.txt";
        m_gates = m_folder + L"\\gates";
        CreateDirectoryW(m_gates, nullptr);
        ASSERT_FALSE(UseFakeProbe(s_app->Resources(), 0).IsEmpty());
    }
    void TearDown() override
    {
        // The close waits for the tools: those a failed test left held at their gates go on.
        OpenEveryGate(m_folder, L"*.mp3", m_gates);
        CToolProcessBase::SetStopGraceForTests(10000);
        PlayerFrameTest::TearDown();
        WriteFakePlayerScript(L"");
        UseTestTools(s_app->Resources());
    }
    // Gated, each run ends only once "<name>.mp3.end" is in the gates folder.
    void FakeTool(int playMs, bool gated = false)
    {
        CString script;
        script.Format(L"log %s\npid_file %s\ninterval 50\nplay_ms %d\nunplayable bad\n", m_log.GetString(),
                      m_pids.GetString(), playMs);
        if (gated) {
            script += L"end_gate " + m_gates + L"\n";
            // Only the gate ends a stopped tool, never the runner's patience.
            CToolProcessBase::SetStopGraceForTests(600000);
        }
        ASSERT_TRUE(WriteFakePlayerScript(script));
    }
    // Opens the end gate of this file once the close is under way (the frame has let go of its
    // windows), so the close surely finds the tool still ending.
    std::unique_ptr<enginetest::CPumpedThread> OpenEndGateWhenClosing(LPCWSTR name)
    {
        CString gate = m_gates + L"\\" + name + L".mp3.end";
        return std::unique_ptr<enginetest::CPumpedThread>(new enginetest::CPumpedThread([gate] {
            for (int i = 0; i < 12000 && *(CMainFrameLink* volatile*)&GetPlayerWindows().frame; ++i)
                Sleep(10);
            WriteUtf8File(gate, L"open");
        }));
    }
    // Opens the frame with the fake playback tool and a playlist of these files (made here).
    void OpenWith(std::initializer_list<LPCWSTR> names)
    {
        ASSERT_TRUE(Open());
        Play().SetPath(TestTools().fakePlayer);
        std::vector<CString> paths;
        for (LPCWSTR name : names) {
            paths.push_back(m_folder + L"\\" + name + L".mp3");
            ASSERT_TRUE(WriteUtf8File(paths.back(), L"the fake tools do not read it"));
        }
        CPlaylistEditGuard guard(&Playlist(), 0);
        for (const CString& path : paths)
            Playlist().AddPath(path);
    }
    bool WaitLoaded()
    {
        return WaitUntil([&] { return !Playlist().IsLoading() && !Playlist().AreThumbnailsRunning(); }, 60000);
    }

    CString m_folder, m_log, m_pids, m_gates;
};

// Power-offs and message boxes recorded, and "Shutdown this computer" armed, for one test.
class CArmedPowerOff {
public:
    explicit CArmedPowerOff(CPlayerSettings& settings) : m_settings(settings)
    {
        s_powerOffs = 0;
        s_boxes = 0;
        m_powerOff = FwSetExitWindowsFunction(PowerOff);
        m_box = FwSetMessageBoxFunction(Box);
        m_settings.shutdownAfterPlayback = 1;
    }
    ~CArmedPowerOff()
    {
        m_settings.shutdownAfterPlayback = 0;
        FwSetExitWindowsFunction(m_powerOff);
        FwSetMessageBoxFunction(m_box);
    }
    static int s_powerOffs, s_boxes;

private:
    static BOOL WINAPI PowerOff(UINT, DWORD) { return ++s_powerOffs, TRUE; }
    static int WINAPI Box(HWND, LPCWSTR, LPCWSTR, UINT) { return ++s_boxes, IDOK; }
    CPlayerSettings& m_settings;
    FwExitWindowsFn m_powerOff;
    FwMessageBoxFn m_box;
};
int CArmedPowerOff::s_powerOffs = 0;
int CArmedPowerOff::s_boxes = 0;

TEST_F(PlaySwitchFrame, AnUnplayableItemIsMarkedInTheListAndTheListGoesOn)
{
    FakeTool(300);
    OpenWith({L"first", L"bad one", L"last"});
    ASSERT_TRUE(WaitLoaded());
    CMediaPlaylistLink* items = Playlist().GetItemWindow();
    ASSERT_EQ(3, items->GetMediaItemCount());
    ASSERT_EQ(0, Playlist().PlayItem(0, PLAYER_HOST_PLAY_VIEW));
    ASSERT_TRUE(WaitUntil([&] { return RunArgsFromLog(m_log).size() == 3u; }, 30000));
    ASSERT_TRUE(WaitUntil([&] { return !Play().HasSession() && !Play().m_pPlayThread; }, 30000));
    EXPECT_EQ(Playlist().GetItemWindow()->GetMediaItem(2), Play().GetCurrentItem()) << "the last one played";
    EXPECT_TRUE(items->GetMediaItem(1)->StateFlags & MEDIA_STATE_UNPLAYABLE);
    m_frame->UpdateWindow();
    SaveWindowScreenshot(L"player", L"playlist-unplayable-item", m_frame->m_hWnd);
}

TEST_F(PlaySwitchFrame, ACloseAfterQuickPressesWaitsForOneToolOnlyAndEndsIt)
{
    FakeTool(600000, true);
    OpenWith({L"clip 0", L"clip 1", L"clip 2", L"clip 3", L"clip 4", L"clip 5"});
    ASSERT_TRUE(WaitLoaded());
    CString log = m_log, pids = m_pids;
    ASSERT_EQ(6, Playlist().GetItemWindow()->GetMediaItemCount());
    ASSERT_EQ(0, Playlist().PlayItem(0, PLAYER_HOST_PLAY_VIEW));
    ASSERT_TRUE(WaitUntil([&] { return Play().IsPlaying(); }, 30000));

    // Five presses of Next and then a close, queued one behind the other as a user makes them.
    // The first item's tool ends only once the close has begun.
    std::unique_ptr<enginetest::CPumpedThread> opener = OpenEndGateWhenClosing(L"clip 0");
    bool closed = false;
    const UINT kClose = WM_APP + 5;
    enginetest::CTestWindow closer(WS_POPUP, 0, 0, 1, 1, [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT& result) {
        if (msg != kClose)
            return false;
        Close();
        closed = true;
        result = 0;
        return true;
    });
    for (int i = 0; i < 5; ++i)
        m_frame->PostMessage(WM_COMMAND, ID_PLAY_NEXT, 0);
    ::PostMessageW(closer.Get(), kClose, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return closed; }, 180000));
    opener.reset();
    EXPECT_EQ(1u, RunArgsFromLog(log).size()) << "no item the presses passed over was started";
    for (DWORD pid : enginetest::ReadPids(pids))
        EXPECT_FALSE(enginetest::IsProcessListed(pid)) << "the tool ended with the window";
}

// The user's Stop, then a close while the stopped tool still ends, with "Shutdown this computer"
// on: the session's end comes during the close, which takes no after-playback step (the list is
// not yet saved, and the windows are on their way out).
TEST_F(PlaySwitchFrame, ACloseWhileAStoppedToolEndsNeverPowersOff)
{
    CArmedPowerOff armed(s_app->Settings());
    FakeTool(600000, true);
    OpenWith({L"clip 0", L"clip 1"});
    ASSERT_TRUE(WaitLoaded());
    ASSERT_EQ(0, Playlist().PlayItem(0, PLAYER_HOST_PLAY_VIEW));
    ASSERT_TRUE(WaitUntil([&] { return Play().IsPlaying(); }, 30000));
    Command(ID_PLAY_STOP);
    ASSERT_TRUE(Play().IsStopPending());
    std::unique_ptr<enginetest::CPumpedThread> opener = OpenEndGateWhenClosing(L"clip 0");
    Close();
    opener.reset();
    EXPECT_EQ(0, CArmedPowerOff::s_powerOffs);
    EXPECT_EQ(0, CArmedPowerOff::s_boxes);
}

}  // namespace
