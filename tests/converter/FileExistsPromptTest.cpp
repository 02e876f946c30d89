// The "Rename, Overwrite, or Cancel?" prompt run as the conversion worker runs it: modally, on a
// thread of its own, without an owner; driven from the test thread by its buttons and keys.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ConverterTestSupport.h"
#include "conversion/ConvertHost.h"
#include "conversion/OutputNaming.h"
#include "converter/app/ConverterResource.h"
#include "converter/dialogs/FileExistsDialog.h"
#include "framework/Effects.h"

using namespace convertertest;

namespace {

// The prompt's caption: Ask finds the prompt's window by this text, and the first test checks that
// the prompt carries it.
const wchar_t kCaption[] = L"Rename, Overwrite, or Cancel?";

// Guards g_refusals: the prompt's worker thread appends to it while the test thread reads it.
std::mutex g_refusalLock;
std::vector<std::pair<HWND, CString>> g_refusals;

// Takes the place of the message box through FwSetMessageBoxFunction. It records the owner and the
// text, with a null text kept as empty, and answers IDOK so the prompt goes on as if the user had
// closed the box.
int WINAPI RecordRefusal(HWND owner, LPCWSTR text, LPCWSTR, UINT)
{
    std::lock_guard<std::mutex> lock(g_refusalLock);
    g_refusals.emplace_back(owner, text ? text : L"");
    return IDOK;
}

class FileExistsPrompt : public ::testing::Test {
protected:
    // A fresh app and folder for each test. clip.mp4 is the taken name, so with nothing else in
    // the folder the suggestion is "clip (1)".
    void SetUp() override
    {
        m_app.reset(new CConverterTestApp);
        m_folder = MakeAwkwardFolder(L"prompt");
        ASSERT_TRUE(TouchFile(m_folder + L"\\clip.mp4"));
    }
    void TearDown() override { m_app.reset(); }

    // Asks on a worker thread, hands the shown prompt to 'drive', and waits for the answer.
    int Ask(const std::function<void(HWND)>& drive, const CString& title = L"clip")
    {
        // Sentinels that no real answer or name matches, so a test can tell whether the worker
        // wrote them; after Overwrite the name stays "<untouched>".
        m_answer = -100;
        m_newName = L"<untouched>";
        m_workerThread = 0;
        // AskFileExists runs on a thread of its own, as in the conversion worker; the thread
        // records its id so the prompt's thread and focus can be checked against it.
        CPumpedThread worker([this, &title] {
            m_workerThread = GetCurrentThreadId();
            m_answer = m_app->Environment()->AskFileExists(m_folder, title, L".mp4", m_newName);
        });
        // Waits for a window with the prompt's caption; if none comes, drive is skipped and only
        // the join is awaited.
        HWND prompt = WaitForWindow(kCaption);
        EXPECT_TRUE(prompt != nullptr);
        if (prompt) {
            // The prompt must belong to the asking thread and have no owner window.
            EXPECT_EQ(m_workerThread, GetWindowThreadProcessId(prompt, nullptr));
            EXPECT_EQ(nullptr, GetWindow(prompt, GW_OWNER));
            drive(prompt);
        }
        // m_answer is read only after the worker has ended, so the value AskFileExists returned is
        // the one seen.
        EXPECT_TRUE(worker.Join(20000));
        return m_answer;
    }

    static HWND Item(HWND prompt, int id) { return GetDlgItem(prompt, id); }
    // Sent, not posted: SendMessage to the worker's window returns only once that thread has
    // handled the click, including any message box the click shows.
    static void Click(HWND prompt, int id) { SendMessageW(Item(prompt, id), BM_CLICK, 0, 0); }
    // Sets the check without a click, so no BN_CLICKED reaches the dialog; the state is read when
    // a button is pressed.
    static void Tick(HWND prompt, int id) { SendMessageW(Item(prompt, id), BM_SETCHECK, BST_CHECKED, 0); }
    // The key messages are posted, not sent, so they pass through the worker's message loop, where
    // dialog keys such as Escape and Enter are handled; the key-up lParam has the previous-state
    // and transition bits set as a real key-up has.
    static void Key(HWND prompt, UINT vk)
    {
        HWND edit = Item(prompt, IDC_FILE_EXISTS_NEW_NAME);
        PostMessageW(edit, WM_KEYDOWN, vk, 1);
        PostMessageW(edit, WM_KEYUP, vk, 0xC0000001);
    }

    std::unique_ptr<CConverterTestApp> m_app;
    CString m_folder;
    // Written by the worker thread and read by the test thread after the join.
    volatile int m_answer = 0;
    CString m_newName;
    volatile DWORD m_workerThread = 0;
};

}  // namespace

TEST_F(FileExistsPrompt, SuggestsTheFirstFreeNumberedNameWithItsNumberSelected)
{
    // With "clip (1)" taken as well, the first free number is 2.
    ASSERT_TRUE(TouchFile(m_folder + L"\\clip (1).mp4"));
    const int answer = Ask([&](HWND prompt) {
        HWND edit = Item(prompt, IDC_FILE_EXISTS_NEW_NAME);
        EXPECT_STREQ(L"clip (2)", WindowText(edit));
        EXPECT_STREQ(L"clip.mp4", WindowText(Item(prompt, IDC_FILE_EXISTS_NAME)));
        EXPECT_STREQ(kCaption, WindowText(prompt));
        // The " (2)" and the blank before it, once the posted selection has been taken.
        DWORD start = 0, end = 0;
        // The selection is posted, so it is polled for: "clip" is characters 0..3, and " (2)"
        // spans 4 to 8.
        EXPECT_TRUE(WaitUntil(
            [&] {
                SendMessageW(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
                return start == 4 && end == 8;
            },
            10000))
            << start << ".." << end;
        // The name takes the focus first.
        GUITHREADINFO gui = {};
        gui.cbSize = sizeof(gui);
        // Focus is kept per thread, so it is read from the worker's thread and not from this one.
        EXPECT_TRUE(GetGUIThreadInfo(m_workerThread, &gui));
        EXPECT_EQ(edit, gui.hwndFocus);
        EXPECT_TRUE(SendMessageW(Item(prompt, IDC_FILE_EXISTS_ICON), STM_GETICON, 0, 0) != 0);
        EXPECT_EQ((HFONT)m_app->Environment()->boldFont.GetSafeHandle(),
                  (HFONT)SendMessageW(Item(prompt, IDC_FILE_EXISTS_LABEL), WM_GETFONT, 0, 0));
        // The default AutoSelect (0xFFFF) has the countdown ticked.
        EXPECT_EQ(BST_CHECKED, (int)SendMessageW(Item(prompt, IDC_AUTO_CLOSE), BM_GETCHECK, 0, 0));
        // Keeps a screenshot of the prompt and checks that one was made.
        EXPECT_FALSE(Shot(L"file-exists-prompt", prompt).IsEmpty());
        Click(prompt, IDC_FILE_EXISTS_RENAME);
    });
    EXPECT_EQ(FILE_EXISTS_RENAME, answer);
    EXPECT_STREQ(L"clip (2)", m_newName);
}

// A title as long as a name may be is cut in the suggestion, so that the name with its number is
// still one the file system takes; the number is what is selected.
TEST_F(FileExistsPrompt, TheSuggestionForALongTitleIsCutToANamesLimitAndItsNumberSelected)
{
    // 251 characters is the longest title allowed with ".mp4", as the refusal message below
    // states.
    const CString title = std::wstring(251, L'a').c_str();
    ASSERT_TRUE(TouchFile(m_folder + L"\\" + title + L".mp4"));
    // 247 characters plus " (1)" come back to 251, so the cut is of 4; the number is then selected
    // from 247 to 251.
    const CString suggestion = title.Left(247) + L" (1)";
    const int answer = Ask(
        [&](HWND prompt) {
            HWND edit = Item(prompt, IDC_FILE_EXISTS_NEW_NAME);
            EXPECT_STREQ(suggestion, WindowText(edit));
            DWORD start = 0, end = 0;
            EXPECT_TRUE(WaitUntil(
                [&] {
                    SendMessageW(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
                    return start == 247 && end == 251;
                },
                10000))
                << start << ".." << end;
            Click(prompt, IDC_FILE_EXISTS_RENAME);
        },
        title);
    EXPECT_EQ(FILE_EXISTS_RENAME, answer);
    EXPECT_STREQ(suggestion, m_newName);
}

TEST_F(FileExistsPrompt, ButtonsAnswerOneTwoThreeAndTenMoreWhenTheActionIsKept)
{
    // Overwrite writes no new name, so the sentinel stays.
    EXPECT_EQ(FILE_EXISTS_OVERWRITE, Ask([](HWND p) { Click(p, IDC_FILE_EXISTS_OVERWRITE); }));
    EXPECT_STREQ(L"<untouched>", m_newName);
    EXPECT_EQ(FILE_EXISTS_SKIP, Ask([](HWND p) { Click(p, IDCANCEL); }));
    // A ticked keep box turns each answer into its "all" form.
    EXPECT_EQ(FILE_EXISTS_OVERWRITE_ALL, Ask([](HWND p) {
                  Tick(p, IDC_FILE_EXISTS_REMEMBER);
                  Click(p, IDC_FILE_EXISTS_OVERWRITE);
              }));
    EXPECT_EQ(FILE_EXISTS_SKIP_ALL, Ask([](HWND p) {
                  Tick(p, IDC_FILE_EXISTS_REMEMBER);
                  Click(p, IDCANCEL);
              }));
    EXPECT_EQ(FILE_EXISTS_RENAME_ALL, Ask([](HWND p) {
                  // Blanks, an accented letter, "&" and parentheses are a valid name and come back
                  // unchanged.
                  SetWindowTextW(Item(p, IDC_FILE_EXISTS_NEW_NAME), L"renamed é & (x)");
                  Tick(p, IDC_FILE_EXISTS_REMEMBER);
                  Click(p, IDC_FILE_EXISTS_RENAME);
              }));
    EXPECT_STREQ(L"renamed é & (x)", m_newName);
}

// A name that is no name of one file in the folder is refused with what is wrong with it, and the
// prompt stays for the user to mend it: nothing is written as ".mp4" alone, outside the folder or
// onto a device. The countdown, which nobody may be watching, renames under the suggestion then.
TEST_F(FileExistsPrompt, ANameThatIsNoFileNameInTheFolderIsRefusedAndThePromptStays)
{
    // longest has 251 characters and is accepted; tooLong has 252 and is one over.
    const CString longest(std::wstring(251, L'n').c_str()), tooLong = longest + L"n";
    const struct {
        LPCWSTR name;
        LPCWSTR message;
    } refused[] = {
        {L"", L"Please enter a file name."},
        {L"..\\x", L"A file name cannot contain any of these characters:\n\\ / : * ? \" < > |"},
        {L"sub/x", L"A file name cannot contain any of these characters:\n\\ / : * ? \" < > |"},
        {L"C:x", L"A file name cannot contain any of these characters:\n\\ / : * ? \" < > |"},
        {L"a?b", L"A file name cannot contain any of these characters:\n\\ / : * ? \" < > |"},
        {L"tab\there", L"A file name cannot contain any of these characters:\n\\ / : * ? \" < > |"},
        {L" . .", L"A file name cannot be made of dots and blanks only."},
        {L"con", L"\"con\" is a name the system keeps for a device. Please enter another name."},
        {L"LPT1.old ", L"\"LPT1\" is a name the system keeps for a device. Please enter another name."},
        {tooLong,
         L"The name is too long: with the extension \".mp4\", a file name has at most 251 characters."},
    };
    // g_refusals is global, so entries from an earlier test are cleared first.
    g_refusals.clear();
    // Restores the previous message box function when the test ends, even when an assertion leaves
    // it early.
    struct CRecording {
        FwMessageBoxFn previous = FwSetMessageBoxFunction(&RecordRefusal);
        ~CRecording() { FwSetMessageBoxFunction(previous); }
    } recording;
    const int answer = Ask([&](HWND p) {
        for (const auto& r : refused) {
            SetWindowTextW(Item(p, IDC_FILE_EXISTS_NEW_NAME), r.name);
            Click(p, IDC_FILE_EXISTS_RENAME);
            // The click returns after the recorded message, so the prompt must still be showing
            // here.
            EXPECT_TRUE(IsWindowVisible(p)) << CStringA(r.name).GetString();
        }
        {
            std::lock_guard<std::mutex> lock(g_refusalLock);
            for (const auto& refusal : g_refusals)
                EXPECT_EQ(p, refusal.first) << "the message stands over the prompt";
        }
        // The longest name that fits is a name.
        SetWindowTextW(Item(p, IDC_FILE_EXISTS_NEW_NAME), longest);
        Click(p, IDC_FILE_EXISTS_RENAME);
    });
    EXPECT_EQ(FILE_EXISTS_RENAME, answer);
    EXPECT_STREQ(longest, m_newName);
    // One message for each refused name, in the order the names were tried.
    ASSERT_EQ(sizeof(refused) / sizeof(refused[0]), g_refusals.size());
    for (size_t i = 0; i < g_refusals.size(); ++i)
        EXPECT_STREQ(refused[i].message, g_refusals[i].second) << CStringA(refused[i].name).GetString();

    // Twenty ticks bring the count from 20 to zero. The unusable name typed in is then ignored,
    // and the answer is a rename to the suggestion, with no message.
    EXPECT_EQ(FILE_EXISTS_RENAME, Ask([](HWND p) {
                  SetWindowTextW(Item(p, IDC_FILE_EXISTS_NEW_NAME), L"..\\away");
                  for (int i = 0; i < 20; ++i)
                      PostMessageW(p, WM_TIMER, CAutoCloseDialog::kCountdownTimer, 0);
              }));
    EXPECT_STREQ(L"clip (1)", m_newName);
    EXPECT_EQ(sizeof(refused) / sizeof(refused[0]), g_refusals.size()) << "the countdown says nothing";
}

TEST_F(FileExistsPrompt, EscapeAndTheCloseBoxCancelAndNeverOverwrite)
{
    EXPECT_EQ(FILE_EXISTS_SKIP, Ask([](HWND p) { Key(p, VK_ESCAPE); }));
    EXPECT_EQ(FILE_EXISTS_SKIP, Ask([](HWND p) { PostMessageW(p, WM_SYSCOMMAND, SC_CLOSE, 0); }));
    EXPECT_EQ(FILE_EXISTS_SKIP, Ask([](HWND p) { PostMessageW(p, WM_CLOSE, 0, 0); }));
    EXPECT_EQ(FILE_EXISTS_SKIP_ALL, Ask([](HWND p) {
                  Tick(p, IDC_FILE_EXISTS_REMEMBER);
                  Key(p, VK_ESCAPE);
              }));
    // Enter, with the focus in the name, is the default button: Rename.
    EXPECT_EQ(FILE_EXISTS_RENAME, Ask([](HWND p) { Key(p, VK_RETURN); }));
    EXPECT_STREQ(L"clip (1)", m_newName);
    EXPECT_EQ(FILE_EXISTS_RENAME_ALL, Ask([](HWND p) {
                  Tick(p, IDC_FILE_EXISTS_REMEMBER);
                  Key(p, VK_RETURN);
              }));
}

TEST_F(FileExistsPrompt, TheCountdownRenamesAtZeroWhateverTheKeepBoxShows)
{
    // The keep box is ticked, yet the countdown's answer is a plain rename, not RENAME_ALL.
    const int answer = Ask([](HWND p) {
        Tick(p, IDC_FILE_EXISTS_REMEMBER);
        for (int i = 0; i < 3; ++i)
            SendMessageW(p, WM_TIMER, CAutoCloseDialog::kCountdownTimer, 0);
        // Three sent ticks take the count from 20 to 17.
        EXPECT_STREQ(L"Auto close in 00:17", WindowText(Item(p, IDC_AUTO_CLOSE)));
        for (int i = 0; i < 17; ++i)
            PostMessageW(p, WM_TIMER, CAutoCloseDialog::kCountdownTimer, 0);
    });
    EXPECT_EQ(FILE_EXISTS_RENAME, answer);
    EXPECT_STREQ(L"clip (1)", m_newName);
}

TEST_F(FileExistsPrompt, TheRealTimerCountsAndTheBoxStartsAndStopsIt)
{
    // The real timer must make the first step to 19 by itself.
    const int answer = Ask([](HWND p) {
        HWND box = Item(p, IDC_AUTO_CLOSE);
        EXPECT_TRUE(WaitUntil([&] { return WindowText(box) == L"Auto close in 00:19"; }, 10000))
            << CStringA(WindowText(box)).GetString();
        // Unticked, the count stands still; ticked again it goes on from there.
        Click(p, IDC_AUTO_CLOSE);
        EXPECT_EQ(BST_UNCHECKED, (int)SendMessageW(box, BM_GETCHECK, 0, 0));
        const CString stopped = WindowText(box);
        SendMessageW(p, WM_TIMER, CAutoCloseDialog::kCountdownTimer, 0);
        // Long enough for the real timer to tick at least once while the box is unticked.
        Sleep(1300);
        PumpPending();
        EXPECT_STREQ(stopped, WindowText(box));
        Click(p, IDC_AUTO_CLOSE);
        // The count picks up from where it stood: the last two digits of the text, minus one.
        const int before = _wtoi(stopped.Mid(stopped.GetLength() - 2));
        CString expected;
        expected.Format(L"Auto close in 00:%02d", before - 1);
        EXPECT_TRUE(WaitUntil([&] { return WindowText(box) == expected; }, 10000))
            << CStringA(WindowText(box)).GetString();
        Click(p, IDC_AUTO_CLOSE);
        Click(p, IDC_FILE_EXISTS_OVERWRITE);
    });
    EXPECT_EQ(FILE_EXISTS_OVERWRITE, answer);
    // The box was left unticked: bit 0 of AutoSelect follows it, the other bits stay.
    EXPECT_EQ(0xFFFE, m_app->Settings().autoSelect);
}

// 0x10 has bit 0 clear, so the box starts unticked and no count runs.
TEST_F(FileExistsPrompt, WithoutTheAutoSelectBitNoCountRunsUntilTheBoxIsTicked)
{
    m_app->Settings().autoSelect = 0x10;
    const int answer = Ask([](HWND p) {
        HWND box = Item(p, IDC_AUTO_CLOSE);
        EXPECT_EQ(BST_UNCHECKED, (int)SendMessageW(box, BM_GETCHECK, 0, 0));
        // A timer message while the count is off changes nothing.
        SendMessageW(p, WM_TIMER, CAutoCloseDialog::kCountdownTimer, 0);
        EXPECT_STREQ(L"Auto close in 0:20", WindowText(box));
        Click(p, IDC_AUTO_CLOSE);
        EXPECT_TRUE(WaitUntil([&] { return WindowText(box) == L"Auto close in 00:19"; }, 10000));
        Click(p, IDCANCEL);
    });
    EXPECT_EQ(FILE_EXISTS_SKIP, answer);
    // Ticking the box sets bit 0 of 0x10, which gives 0x11.
    EXPECT_EQ(0x11, m_app->Settings().autoSelect);
}

TEST_F(FileExistsPrompt, TheExistingFileCheckAsksAgainAfterARenameToATakenName)
{
    ASSERT_TRUE(TouchFile(m_folder + L"\\taken.mp4"));
    CString path = m_folder + L"\\clip.mp4";
    int answer = FILE_EXISTS_ASK;
    int result = -1;
    // CheckExistingFile writes path and answer on the worker thread; they are read here only after
    // the join.
    CPumpedThread worker([&] { result = CheckExistingFile(path, answer); });
    HWND first = WaitForWindow(kCaption);
    ASSERT_TRUE(first != nullptr);
    SetWindowTextW(Item(first, IDC_FILE_EXISTS_NEW_NAME), L"taken");
    Click(first, IDC_FILE_EXISTS_RENAME);
    // The second prompt still names the file first found.
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(first); }, 10000));
    HWND second = WaitForWindow(kCaption);
    ASSERT_TRUE(second != nullptr);
    EXPECT_STREQ(L"clip.mp4", WindowText(Item(second, IDC_FILE_EXISTS_NAME)));
    SetWindowTextW(Item(second, IDC_FILE_EXISTS_NEW_NAME), L"free");
    Click(second, IDC_FILE_EXISTS_RENAME);
    ASSERT_TRUE(worker.Join(20000));
    // After the rename to "free", path names free.mp4 in the same folder.
    EXPECT_EQ(1, result);
    EXPECT_EQ(FILE_EXISTS_RENAME, answer);
    EXPECT_STREQ(m_folder + L"\\free.mp4", path);

    // Escape there is a skip: the runner then leaves the file alone.
    path = m_folder + L"\\clip.mp4";
    // Reset to ASK so the check prompts again instead of reusing the rename answer.
    answer = FILE_EXISTS_ASK;
    CPumpedThread escaping([&] { result = CheckExistingFile(path, answer); });
    HWND third = WaitForWindow(kCaption);
    ASSERT_TRUE(third != nullptr);
    Key(third, VK_ESCAPE);
    ASSERT_TRUE(escaping.Join(20000));
    EXPECT_EQ(FILE_EXISTS_SKIP, answer);
    EXPECT_STREQ(m_folder + L"\\clip.mp4", path);
}

TEST(FileExistsAnswers, APromptThatCouldNotRunAnswersNothingAndIsTakenAsSkip)
{
    // Only 1, 2, 3 and 11, 12, 13 pass through as answers; every other result, 0 and -1 among
    // them, is FILE_EXISTS_NOT_SHOWN.
    for (INT_PTR r : {1, 2, 3, 11, 12, 13})
        EXPECT_EQ((int)r, FileExistsAnswerFromResult(r));
    for (INT_PTR r : {-1, 0, 4, 10, 14, (int)IDABORT + 100})
        EXPECT_EQ(FILE_EXISTS_NOT_SHOWN, FileExistsAnswerFromResult(r));
}
