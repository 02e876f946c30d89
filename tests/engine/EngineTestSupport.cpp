// Shared equipment of the engine tests.
#include "EngineTestSupport.h"

#include <tlhelp32.h>

#include <gtest/gtest.h>

namespace enginetest {

namespace {

// Under full parallel load Wine now and then fails to start a program that is there: the clips
// the tests make with ffmpeg are started a few times before a test gives up (the tool runner
// tries its own starts again by itself).
const int kStartAttempts = 5;
// With five attempts, a program that never starts costs four of these pauses, about one second,
// before RunHidden gives up with -1.
const DWORD kStartRetryMs = 250;

}  // namespace

int RunHidden(const CString& commandLine, DWORD timeoutMs)
{
    // CreateProcessW may write into its command-line buffer, so the text is copied into a writable
    // vector together with its terminating null (GetLength() + 1 characters).
    std::vector<wchar_t> line(commandLine.GetString(), commandLine.GetString() + commandLine.GetLength() + 1);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION pi = {};
    // The start itself is the loop condition: each failure raises attempt, the fifth failure
    // returns -1, and every earlier one waits kStartRetryMs before the same buffer and startup
    // info are tried again.
    for (int attempt = 1;
         !CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
         ++attempt) {
        if (attempt >= kStartAttempts)
            return -1;
        Sleep(kStartRetryMs);
    }
    CHandle process(pi.hProcess), thread(pi.hThread);
    // Starting at (DWORD)-1 makes a wait that times out or fails return -1, the same value as a
    // failed start, because TerminateProcess leaves code untouched.
    DWORD code = (DWORD)-1;
    // With the default INFINITE the wait lasts as long as the program runs; the program's own exit
    // code is read only on this path.
    if (WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(process, &code);
    else
        TerminateProcess(process, 1);
    return (int)code;
}

CString GetEnv(LPCWSTR name)
{
    wchar_t buf[4096] = L"";
    // GetEnvironmentVariableW returns 0 for a missing or empty variable, and the needed size
    // counting the null when the buffer is too small, so a value of 4096 or more characters reads
    // as empty, like a missing one.
    DWORD n = GetEnvironmentVariableW(name, buf, 4096);
    return n > 0 && n < 4096 ? CString(buf) : CString();
}

CString FakeToolPath()
{
    // The directory is used as given, so an unset TEST_BIN_DIR leaves just "\faketool.exe".
    return GetEnv(L"TEST_BIN_DIR") + L"\\faketool.exe";
}

CString MakeAwkwardFolder(LPCWSTR tag)
{
    // TEST_TEMP_DIR wins; otherwise the user's temp folder is used, with its trailing backslash
    // trimmed so that the name below is joined with a single one.
    CString root = GetEnv(L"TEST_TEMP_DIR");
    if (root.IsEmpty()) {
        wchar_t temp[MAX_PATH + 1] = L"";
        GetTempPathW(MAX_PATH + 1, temp);
        root = temp;
        root.TrimRight(L'\\');
    }
    CString folder;
    // Only an existing name moves on to the next number, so each call makes a folder of its own:
    // for tag "temp" it tries "...\engine temp & (0) été ж", then "(1)" and so on, while any other
    // failure, such as a missing root, ends with an empty string.
    for (int n = 0;; ++n) {
        folder.Format(L"%s\\engine %s & (%d) \u00e9t\u00e9 \u0436", root.GetString(), tag, n);
        if (CreateDirectoryW(folder, nullptr))
            return folder;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return CString();
    }
}

CString MakeDeepFolder(LPCWSTR tag, int length)
{
    CString folder = MakeAwkwardFolder(tag);
    if (folder.IsEmpty())
        return CString();
    // Levels of at most 60 characters with their backslash; the last two share what is left so
    // that neither is shorter than a backslash and one letter, and the path ends exactly at
    // 'length' wherever the checkout lies.
    const CString letters = L"abcdefghijklmnopqrstuvwxyz abcdefghijklmnopqrstuvwxyz abcdefghij";
    // Worked example: a scratch path of 100 characters and a length of 221 leave 121, so a level
    // of 60 brings it to 160; 61 are then left, and as a full 60 would leave only 1, this level
    // takes 59 (219) and the last one takes the remaining 2 (221).
    for (int level = 0; folder.GetLength() < length; ++level) {
        const int left = length - folder.GetLength();
        int size = left > 60 ? 60 : left;
        if (left > 60 && left - 60 < 2)
            size = left - 2;
        if (size < 2)
            return CString();   // the scratch folder alone is already longer than asked
        CString part;
        // The text is always longer than 60 characters (9 for "\level N " plus 64 letters), so
        // Left(size) can cut it to any size asked.
        part.Format(L"\\level %d %s", level, letters.GetString());
        part = part.Left(size);
        // Trimming and padding together keep the level at exactly size: with size 7, "\level "
        // becomes "\level" and then "\levelx".
        part.TrimRight();   // a name may not end in a blank
        while (part.GetLength() < size)
            part += L'x';
        folder += part;
        // Each level is made on its own, as CreateDirectoryW creates only the last folder of a
        // path; any failure gives an empty result.
        if (!CreateDirectoryW(folder, nullptr))
            return CString();
    }
    // A scratch path longer than length never enters the loop and ends here as empty; one exactly
    // as long is returned itself.
    return folder.GetLength() == length ? folder : CString();
}

CString InstallFakeTool(LPCWSTR folder, LPCWSTR name)
{
    CString path;
    path.Format(L"%s\\%s", folder, name);
    if (!CopyFileW(FakeToolPath(), path, FALSE))
        return CString();
    return path;
}

bool WriteUtf8File(LPCWSTR path, LPCWSTR text)
{
    // CREATE_ALWAYS empties an existing file, and share mode 0 makes the open fail while any other
    // handle to the file is open.
    CHandle file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!file.IsValid())
        return false;
    std::string bytes = detail::Narrow(text, -1, CP_UTF8);
    DWORD written = 0;
    // A write that stores fewer bytes than asked also counts as failure.
    return WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr) && written == bytes.size();
}

CString ReadUtf8File(LPCWSTR path)
{
    // Full sharing lets a file still held open by a running tool, even for writing or deletion, be
    // read.
    CHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, 0, nullptr));
    if (!file.IsValid())
        return CString();
    std::string bytes;
    char buf[4096];
    DWORD got = 0;
    // Reads 4 KB at a time until end of file (zero bytes read) or an error, keeping whatever was
    // read before an error.
    while (ReadFile(file, buf, sizeof(buf), &got, nullptr) && got > 0)
        bytes.append(buf, got);
    // Decoding only after the whole file is in keeps UTF-8 sequences that straddle two reads
    // whole.
    return CString(detail::Widen(bytes.c_str(), (int)bytes.size(), CP_UTF8));
}

std::vector<CString> ReadLines(LPCWSTR path)
{
    std::vector<CString> lines;
    CString text = ReadUtf8File(path);
    int start = 0;
    // Splitting on '\n' and trimming any '\r' reads CRLF and LF files alike; a final line end adds
    // no empty line but blank lines inside stay, so "1\r\n\r\n2\r\n" gives "1", "" and "2", and a
    // missing file gives no lines.
    while (start < text.GetLength()) {
        int end = text.Find(L'\n', start);
        if (end < 0)
            end = text.GetLength();
        CString line = text.Mid(start, end - start);
        line.TrimRight(L'\r');
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::vector<DWORD> ReadPids(LPCWSTR path)
{
    std::vector<DWORD> pids;
    for (const CString& line : ReadLines(path))
        if (!line.IsEmpty())
            pids.push_back((DWORD)_wtoi(line));
    return pids;
}

namespace {

template <class Visit>
void ForEachProcess(Visit visit)
{
    // One snapshot per call gives the process list of that moment; if it cannot be taken nothing
    // is visited, and the callers report false or 0.
    CHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.IsValid())
        return;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        visit(entry);
}

}  // namespace

bool IsProcessListed(DWORD pid)
{
    bool found = false;
    ForEachProcess([&](const PROCESSENTRY32W& e) { found = found || e.th32ProcessID == pid; });
    return found;
}

int CountProcessesNamed(LPCWSTR exeName)
{
    int count = 0;
    ForEachProcess([&](const PROCESSENTRY32W& e) {
        // Only the part after the last backslash is compared, without regard to case, so a full
        // path and a bare name in szExeFile both match.
        LPCWSTR name = wcsrchr(e.szExeFile, L'\\');
        if (_wcsicmp(name ? name + 1 : e.szExeFile, exeName) == 0)
            ++count;
    });
    return count;
}

// Dispatches everything queued for this thread, and sent messages are served during the peeks, so
// this thread's windows keep answering while it waits.
static void PumpPending()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        PumpPending();
        // The condition is tested before the clock, so it is checked at least once even with a
        // timeout of 0; the unsigned difference below stays right when GetTickCount wraps.
        if (condition())
            return true;
        if (GetTickCount() - start > timeoutMs)
            return false;
        // Waits up to 20 ms, but returns at once when any message or input arrives for this
        // thread.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

CPumpedThread::CPumpedThread(std::function<void()> work) : m_work(std::move(work))
{
    // m_work is set before the thread starts, so Entry always finds it; the thread uses this
    // object, which must therefore outlive the work.
    m_thread.Attach(CreateThread(nullptr, 0, Entry, this, 0, nullptr));
}

CPumpedThread::~CPumpedThread()
{
    // Waits up to a minute while pumping, so work that sends to this thread's windows can still
    // finish when the object leaves scope.
    if (m_thread.IsValid())
        Join(60000);
}

bool CPumpedThread::Join(DWORD timeoutMs)
{
    // A thread that could not be created counts as joined.
    if (!m_thread.IsValid())
        return true;
    HANDLE h = m_thread;
    DWORD start = GetTickCount();
    for (;;) {
        PumpPending();
        // Checked before the clock, so a thread that has already ended gives true even with a
        // timeout of 0.
        if (WaitForSingleObject(h, 0) == WAIT_OBJECT_0)
            return true;
        if (GetTickCount() - start > timeoutMs)
            return false;
        // Wakes when the thread ends or any message arrives, at most 20 ms later.
        MsgWaitForMultipleObjects(1, &h, FALSE, 20, QS_ALLINPUT);
    }
}

DWORD WINAPI CPumpedThread::Entry(LPVOID self)
{
    static_cast<CPumpedThread*>(self)->m_work();
    return 0;
}

CTestWindow::CTestWindow(DWORD style, int x, int y, int width, int height, Handler handler)
    : m_handler(std::move(handler)), m_hwnd(nullptr), m_background(RGB(0, 0, 255))
{
    static const wchar_t kClass[] = L"EngineTestWindow";
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    wc.hCursor = LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
    // Every construction registers the class again; once it exists the call fails and the first
    // registration, with the same Proc, is used.
    RegisterClassW(&wc);
    // this travels as the creation parameter so that Proc can find the object from WM_NCCREATE on;
    // m_handler is set before this call, as messages arrive during creation.
    m_hwnd = CreateWindowExW(0, kClass, L"engine test", style, x, y, width, height, nullptr, nullptr,
                             wc.hInstance, this);
}

CTestWindow::~CTestWindow()
{
    // The window may already be gone, for example after WM_CLOSE, which DefWindowProcW answers by
    // destroying it.
    if (m_hwnd && IsWindow(m_hwnd))
        DestroyWindow(m_hwnd);
}

LRESULT CALLBACK CTestWindow::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The object pointer is stored on WM_NCCREATE; messages that come before it find no object and
    // go straight to DefWindowProcW.
    if (msg == WM_NCCREATE)
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          (LONG_PTR)reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    CTestWindow* self = reinterpret_cast<CTestWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self) {
        LRESULT result = 0;
        // The handler sees each message first; true ends it with the handler's result, false falls
        // through to the painting and default handling below.
        if (self->m_handler && self->m_handler(hwnd, msg, wParam, lParam, result))
            return result;
        // Unless the handler took it, the background is filled with m_background, blue until
        // SetBackground changes it, and 1 tells the system it is erased.
        if (msg == WM_ERASEBKGND) {
            RECT rc;
            GetClientRect(hwnd, &rc);
            CBrush brush(self->m_background);
            FillRect((HDC)wParam, &rc, brush);
            return 1;
        }
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace enginetest
