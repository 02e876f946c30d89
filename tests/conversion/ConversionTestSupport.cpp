// Hosts, notify window and recording listener of the conversion tests.
#include "ConversionTestSupport.h"

#include <tlhelp32.h>

#include <string>

#include "engine/EncoderTool.h"
#include "framework/Handles.h"
#include "tests/common/ProcessStart.h"

namespace convtest {

// The value is read into a 2048-character buffer. An unset variable gives an empty string, and so
// does a value of 2048 or more characters, because the call then returns the size it would need.
CString GetEnv(LPCWSTR name)
{
    WCHAR buffer[2048] = {};
    DWORD n = GetEnvironmentVariableW(name, buffer, 2048);
    return (n > 0 && n < 2048) ? CString(buffer) : CString();
}

CString MakeScratchFolder(LPCWSTR tag)
{
    // Process ids repeat between runs under Wine: a folder left by an earlier run is passed over.
    static LONG counter = 0;
    CString folder;
    for (;;) {
        folder.Format(L"%s\\conv %s & \x00e9%ld", GetEnv(L"TEST_TEMP_DIR").GetString(), tag,
                      InterlockedIncrement(&counter));
        // The loop tries again only when the name already exists. Any other failure returns the
        // name anyway, so the caller first sees the failure when it uses the folder.
        if (CreateDirectoryW(folder, nullptr) || GetLastError() != ERROR_ALREADY_EXISTS)
            return folder;
    }
}

bool WriteBytes(LPCWSTR path, const char* bytes, DWORD count)
{
    // No sharing is allowed, and CREATE_ALWAYS empties an existing file before writing.
    CHandle file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid())
        return false;
    DWORD written = 0;
    // A count of zero skips WriteFile and leaves an empty file. Otherwise the call succeeds only
    // when every byte was written.
    return count == 0 || (WriteFile(file, bytes, count, &written, nullptr) && written == count);
}

bool WriteUtf8(LPCWSTR path, const CString& text)
{
    // A UTF-16 unit needs at most 3 UTF-8 bytes, and a surrogate pair needs 4 for its two units,
    // so 4 bytes per unit always fits. The +1 keeps the buffer non-empty for empty text.
    std::string bytes(text.GetLength() * 4 + 1, '\0');
    int n = WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), &bytes[0], (int)bytes.size(), nullptr, nullptr);
    // A conversion result of 0, as for empty text, still passes the n >= 0 check and writes an
    // empty file.
    return n >= 0 && WriteBytes(path, bytes.data(), (DWORD)n);
}

bool CopyFirstThird(LPCWSTR from, LPCWSTR to)
{
    if (!CopyFileW(from, to, FALSE))
        return false;
    CHandle cut(CreateFileW(to, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    LARGE_INTEGER size, third;
    if (!cut.IsValid() || !GetFileSizeEx(cut, &size))
        return false;
    // A 1000-byte copy keeps 1000 / 3 = 333 bytes. Files under 3 bytes become empty.
    third.QuadPart = size.QuadPart / 3;
    // SetEndOfFile cuts the file at the pointer just set.
    return SetFilePointerEx(cut, third, nullptr, FILE_BEGIN) && SetEndOfFile(cut);
}

CString ReadUtf8(LPCWSTR path)
{
    // The share flags let the file be read while another handle still has it open for writing or
    // deleting.
    CHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, 0, nullptr));
    if (!file.IsValid())
        return CString();
    // One ReadFile of at most 64 KiB is done, so any longer text is cut there.
    std::string bytes(1 << 16, '\0');
    DWORD read = 0;
    ReadFile(file, &bytes[0], (DWORD)bytes.size(), &read, nullptr);
    // UTF-8 never decodes to more UTF-16 units than it has bytes, so read + 1 units are enough.
    std::wstring wide(read + 1, L'\0');
    int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), (int)read, &wide[0], (int)wide.size());
    return CString(wide.c_str(), n > 0 ? n : 0);
}

int CountProcessesOf(LPCWSTR exePath)
{
    CHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.IsValid())
        return -1;
    int count = 0;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL ok = Process32FirstW(snapshot, &entry); ok; ok = Process32NextW(snapshot, &entry)) {
        // Processes that cannot be opened are skipped, not counted.
        CHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
        if (!process.IsValid())
            continue;
        WCHAR path[MAX_PATH * 2] = {};
        DWORD size = MAX_PATH * 2;
        // The whole image path is compared, ignoring case.
        if (QueryFullProcessImageNameW(process, 0, path, &size) && _wcsicmp(path, exePath) == 0)
            ++count;
    }
    return count;
}

int RunHidden(LPCWSTR commandLine, DWORD timeoutMs)
{
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION pi = {};
    // The command line goes to the process start as a writable buffer taken from this local copy,
    // not from the caller's string.
    CString line(commandLine);
    if (!CreateProcessForTest(nullptr, const_cast<LPWSTR>(line.GetString()), FALSE, CREATE_NO_WINDOW, nullptr, &si,
                              &pi))
        return -1;
    CHandle process(pi.hProcess), thread(pi.hThread);
    // On timeout the process is killed and -1 is returned, whatever code it ends with.
    if (WaitForSingleObject(process, timeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(process, 1);
        return -1;
    }
    // If the exit code cannot be read, 1 is returned.
    DWORD code = 1;
    GetExitCodeProcess(process, &code);
    return (int)code;
}

int RunCapturing(LPCWSTR commandLine, DWORD timeoutMs, CString& output, CString& errors)
{
    output.Empty();
    errors.Empty();
    const CString folder = MakeScratchFolder(L"capture");
    const CString outPath = folder + L"\\out.txt", errPath = folder + L"\\err.txt";
    // The inheritable handles and the TRUE inherit argument below let the child write straight
    // into the two files. Standard input is left null.
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    CHandle out(CreateFileW(outPath, GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr));
    CHandle err(CreateFileW(errPath, GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr));
    if (!out.IsValid() || !err.IsValid())
        return -1;
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    si.wShowWindow = SW_HIDE;
    si.hStdInput = nullptr;
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi = {};
    CString line(commandLine);
    if (!CreateProcessForTest(nullptr, const_cast<LPWSTR>(line.GetString()), TRUE, CREATE_NO_WINDOW, nullptr, &si, &pi))
        return -1;
    CHandle process(pi.hProcess), thread(pi.hThread);
    int result = -1;
    if (WaitForSingleObject(process, timeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(process, 1);
        // After killing the child, this waits up to 5 s for it to end before the files are closed
        // and read. Output written up to that point is still returned, with -1.
        WaitForSingleObject(process, 5000);
    } else {
        DWORD code = 1;
        GetExitCodeProcess(process, &code);
        result = (int)code;
    }
    out.Close();
    err.Close();
    output = ReadUtf8(outPath);
    errors = ReadUtf8(errPath);
    return result;
}

// ---------------------------------------------------------------------------------------------

CTestHosts::CTestHosts() : m_previousEngine(GetEngineHost()), m_previousConvert(GetConvertHost())
{
    // The folder is read once, so later changes to TEST_TEMP_DIR do not reach MakeTempFilePath.
    m_tempFolder = GetEnv(L"TEST_TEMP_DIR");
    // The previous hosts are restored by the destructor, so instances must end in the reverse
    // order of their creation.
    SetEngineHost(this);
    SetConvertHost(this);
}

CTestHosts::~CTestHosts()
{
    SetEngineHost(m_previousEngine);
    SetConvertHost(m_previousConvert);
}

CString CTestHosts::MakeTempFilePath()
{
    CString path;
    // For example, process 1234 and a count of 1 give "<folder>\conv-temp-1234-1". Only the name
    // is made, not the file.
    path.Format(L"%s\\conv-temp-%lu-%d", m_tempFolder.GetString(), GetCurrentProcessId(),
                (int)InterlockedIncrement(&m_tempCount));
    return path;
}

int CTestHosts::AskFileExists(LPCWSTR folder, LPCWSTR title, LPCWSTR extension, CString& newName)
{
    // The question is noted before BeforeAnswer runs, so the hook already sees it.
    Questions.push_back(CString(folder) + L"|" + title + L"|" + extension);
    if (BeforeAnswer)
        BeforeAnswer();
    // The i-th question takes Answers[i] and RenameTo[i]. When RenameTo is shorter, newName is
    // left as the caller passed it.
    const size_t i = m_next++;
    if (i < RenameTo.size())
        newName = RenameTo[i];
    return i < Answers.size() ? Answers[i] : FILE_EXISTS_NOT_SHOWN;
}

// ---------------------------------------------------------------------------------------------

void CRecordingJobListener::OnJobStateChanged(CMediaConvertJob& job)
{
    {
        // The block releases the mutex before the base handler runs, so that handler may call
        // ShowStatusText or ShowFileName, which lock the same non-recursive mutex.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.push_back({false, job.Status.State, job.Status.SubState, job.Status.Result, job.Status.Detail,
                             GetCurrentThreadId(), CString(), CString()});
    }
    CMediaJobListener::OnJobStateChanged(job);
}

void CRecordingJobListener::OnJobProgress(CMediaConvertJob& job)
{
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.push_back({true, job.Status.State, job.Status.SubState, 0, 0, GetCurrentThreadId(), CString(),
                             CString()});
        // The count is raised under the lock, so exactly one report sees 1, even with several
        // reporting threads.
        first = ++m_progress == 1;
    }
    CMediaJobListener::OnJobProgress(job);
    // The hook runs after the base handler and outside the lock.
    if (first && OnFirstProgress)
        OnFirstProgress(this);
}

void CRecordingJobListener::ShowStatusText(LPCWSTR status, LPCWSTR detail)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_status = status;
    m_detail = detail;
    // The status is attached to the latest report. Before any report, only LastStatus and
    // LastDetail keep it.
    if (!m_reports.empty()) {
        m_reports.back().status = status;
        m_reports.back().statusDetail = detail;
    }
}

void CRecordingJobListener::ShowFileName(LPCWSTR name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fileName = name;
}

std::vector<Report> CRecordingJobListener::Reports()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A copy is returned, so the caller can inspect it while the runner keeps reporting.
    return m_reports;
}

CString CRecordingJobListener::LastStatus()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_status;
}

CString CRecordingJobListener::LastDetail()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_detail;
}

CString CRecordingJobListener::ShownFileName()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fileName;
}

int CRecordingJobListener::ProgressCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_progress;
}

// ---------------------------------------------------------------------------------------------

CNotifyWindow::CNotifyWindow(CMediaJobListener* listener) : m_listener(listener)
{
    static ATOM atom = 0;
    // If registration fails, the atom stays 0 and the next window tries again.
    if (!atom) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &CNotifyWindow::Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ConversionTestNotify";
        atom = RegisterClassW(&wc);
    }
    // this is handed over as the creation parameter, which Proc stores at WM_NCCREATE. If creation
    // fails, m_hwnd stays null.
    m_hwnd = CreateWindowExW(0, L"ConversionTestNotify", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                             GetModuleHandleW(nullptr), this);
}

CNotifyWindow::~CNotifyWindow()
{
    if (m_hwnd)
        DestroyWindow(m_hwnd);
}

LRESULT CALLBACK CNotifyWindow::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE)
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)((CREATESTRUCTW*)lParam)->lpCreateParams);
    // Messages that come before WM_NCCREATE find no object and only reach DefWindowProcW.
    CNotifyWindow* self = (CNotifyWindow*)GetWindowLongPtrW(hwnd, GWLP_USERDATA);
    // WM_COPYDATA is dispatched even without an object, and its result is returned to the sender.
    if (msg == WM_COPYDATA)
        return CEncoderTool::DispatchCopyData((const COPYDATASTRUCT*)lParam);
    if (msg == WM_WORKER_DONE && self) {
        self->m_listener->OnJobFinished();
        self->m_finished = true;
        return 0;
    }
    if (msg == WM_DESTROY && self && self->OnDestroy)
        self->OnDestroy();
    // Clearing m_hwnd keeps the destructor from destroying the window twice. Clearing the user
    // data keeps later messages from reaching the object.
    if (msg == WM_NCDESTROY && self) {
        self->m_hwnd = nullptr;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool PumpUntilFinished(const std::vector<CNotifyWindow*>& windows, DWORD timeoutMs)
{
    // The unsigned subtraction below stays right when the tick count wraps around.
    const DWORD start = GetTickCount();
    for (;;) {
        bool all = true;
        for (CNotifyWindow* w : windows)
            all = all && w->Finished();
        // The windows are checked before any wait, so windows that are already finished return
        // true at once.
        if (all)
            return true;
        if (GetTickCount() - start > timeoutMs)
            return false;
        // The call waits at most 20 ms for input, then drains the queue. This makes each pass
        // about 20 ms when idle.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

void PumpFor(DWORD ms)
{
    const DWORD start = GetTickCount();
    // The queue is drained in steps of up to 10 ms until ms milliseconds have passed, so the last
    // step can run over slightly.
    while (GetTickCount() - start < ms) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

}  // namespace convtest
