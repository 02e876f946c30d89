// The test's stand-in play window, tool process and screen reads.
#include "host.h"

#include "image/RasterImage.h"
#include "tests/common/Screenshot.h"
#include "tests/common/ProcessStart.h"

#include <cstring>

namespace playtest {

std::wstring Env(const wchar_t* name)
{
    // GetEnvironmentVariableW returns the length without the terminator when the value fits, the
    // size it would need when it does not, and 0 when the variable is missing. Only 1..32767
    // counts, so a missing, empty or over-long variable all come back as an empty string.
    wchar_t buf[32768];
    DWORD n = GetEnvironmentVariableW(name, buf, 32768);
    return n > 0 && n < 32768 ? std::wstring(buf, n) : std::wstring();
}

void Pump(DWORD ms)
{
    // The predicate never holds, so this always runs for the full `ms`, dispatching messages
    // throughout.
    PumpUntil([] { return false; }, ms);
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    // Elapsed time is taken as an unsigned DWORD difference, so it stays right when GetTickCount
    // wraps.
    DWORD start = GetTickCount();
    while (true) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Checked after the queue is drained, so a record dispatched in this pass already counts.
        // With a timeout of 0, `done` is still asked once.
        if (done())
            return true;
        if (GetTickCount() - start >= timeoutMs)
            return false;
        // Sleeps at most 10 ms but wakes as soon as any message arrives, sent ones included. The
        // loop neither spins nor lets the tool's sends wait long.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

int RunAndWait(const std::wstring& commandLine, DWORD timeoutMs, const wchar_t* folder)
{
    // The command line is handed over as a mutable, zero-terminated buffer.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(0);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessForTest(nullptr, line.data(), FALSE, CREATE_NO_WINDOW, folder, &si, &pi))
        return -1;
    CloseHandle(pi.hThread);
    // Stays -1 unless the process ends within the timeout. A process killed at the deadline
    // therefore reports -1, not the 1 it is terminated with.
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(pi.hProcess, timeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(pi.hProcess, &code);
    else
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
    return static_cast<int>(code);
}

int RunAndCapture(const std::wstring& commandLine, std::string* output, DWORD timeoutMs)
{
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &sa, 0))
        return -1;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(0);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    // Standard output and error go to the same pipe. `output` gets them interleaved as written.
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = writeEnd;
    PROCESS_INFORMATION pi = {};
    BOOL started = CreateProcessForTest(nullptr, line.data(), TRUE, CREATE_NO_WINDOW, nullptr, &si, &pi);
    // Our copy of the write end is closed at once. Only the child (and what it starts) holds it,
    // so the pipe breaks when they all exit.
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        return -1;
    }
    CloseHandle(pi.hThread);
    // The program's end closes its end of the pipe; a program that hangs is ended by the deadline.
    DWORD start = GetTickCount();
    char buf[4096];
    for (;;) {
        DWORD avail = 0;
        // Fails once every write end is closed and nothing is buffered, which ends the loop.
        if (!PeekNamedPipe(readEnd, nullptr, 0, nullptr, &avail, nullptr))
            break;
        DWORD got = 0;
        // ReadFile is called only when bytes are waiting, so it never blocks past the deadline.
        // `continue` drains the pipe before waiting again.
        if (avail > 0 && ReadFile(readEnd, buf, sizeof(buf), &got, nullptr) && got > 0) {
            output->append(buf, got);
            continue;
        }
        // The 20 ms wait paces the loop. When the process has exited with nothing pending, the
        // pipe is looked at once more, so output written just before the exit is still read.
        if (WaitForSingleObject(pi.hProcess, 20) == WAIT_OBJECT_0 && avail == 0) {
            if (!PeekNamedPipe(readEnd, nullptr, 0, nullptr, &avail, nullptr) || avail == 0)
                break;
        }
        if (GetTickCount() - start > timeoutMs) {
            TerminateProcess(pi.hProcess, 1);
            break;
        }
    }
    CloseHandle(readEnd);
    DWORD code = static_cast<DWORD>(-1);
    // Gives the process up to 5 s to finish after its output ends. If it has not, `code` stays -1.
    if (WaitForSingleObject(pi.hProcess, 5000) == WAIT_OBJECT_0)
        GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    return static_cast<int>(code);
}

HostWindow::HostWindow(int x, int y, int width, int height)
{
    // Registered once per process by the static's initializer. Every HostWindow shares the class.
    static const wchar_t* kClass = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH));
        wc.lpszClassName = L"PlaybackTestHost";
        RegisterClassW(&wc);
        return L"PlaybackTestHost";
    }();
    hwnd_ = CreateWindowExW(0, kClass, L"play window", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, x, y, width, height,
                            nullptr, nullptr, GetModuleHandleW(nullptr), this);
    // Proc finds the object through GWLP_USERDATA, set only after CreateWindowExW returns.
    // Messages sent during creation see null and go to DefWindowProcW.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Dispatches the new window's first messages before the constructor returns.
    Pump(50);
}

HostWindow::~HostWindow()
{
    Destroy();
}

void HostWindow::Destroy()
{
    if (hwnd_) {
        // Cleared before DestroyWindow, so messages during destruction no longer reach this
        // object. Resetting hwnd_ lets the destructor call Destroy again harmlessly.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
        hwnd_ = nullptr;
    }
}

LRESULT CALLBACK HostWindow::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_COPYDATA && self) {
        auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
        // Only the status id with exactly a StatusRecord's size is taken. Any other WM_COPYDATA
        // gets 0.
        if (cds->dwData == drumlin::kStatusRecordId && cds->cbData == sizeof(drumlin::StatusRecord)) {
            Received r;
            // The tick is when this thread dispatched the record, not when the tool sent it.
            r.tick = GetTickCount();
            // The sender's data is copied out, since it is only guaranteed during the message.
            memcpy(&r.record, cds->lpData, sizeof(r.record));
            // Records are kept in arrival order. A push_back may reallocate, moving any Received a
            // caller got from Find or Last.
            self->records_.push_back(r);
            // Runs inside the tool's send, so the tool waits until the callback returns.
            if (self->onRecord)
                self->onRecord(r);
            return 1;
        }
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

const Received* HostWindow::Find(int32_t code) const
{
    for (const Received& r : records_)
        if (r.Code() == code)
            return &r;
    return nullptr;
}

const Received* HostWindow::Last(int32_t code) const
{
    for (auto it = records_.rbegin(); it != records_.rend(); ++it)
        if (it->Code() == code)
            return &*it;
    return nullptr;
}

size_t HostWindow::Count(int32_t code) const
{
    size_t n = 0;
    for (const Received& r : records_)
        n += r.Code() == code;
    return n;
}

HWND HostWindow::ToolWindow() const
{
    const Received* started = Find(drumlin::kStatusStarted);
    // The first started record's toolWindow field, widened through uintptr_t. Before that record
    // arrives this is null, and Command then fails with -1.
    return started ? reinterpret_cast<HWND>(static_cast<uintptr_t>(started->record.header.toolWindow)) : nullptr;
}

HWND HostWindow::DrawingWindow() const
{
    const Received* started = Find(drumlin::kStatusStarted);
    // value2 goes through uint32_t first, so only its low 32 bits make the handle and no sign
    // reaches the upper half.
    return started ? reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<uint32_t>(started->record.header.value2)))
                   : nullptr;
}

LRESULT HostWindow::Command(int32_t code, int64_t args12, int64_t args34)
{
    drumlin::RecordHeader cmd = {};
    cmd.playWindow = reinterpret_cast<uintptr_t>(hwnd_);
    cmd.toolWindow = reinterpret_cast<uintptr_t>(ToolWindow());
    cmd.code = code;
    // Each 64-bit argument fills two 32-bit slots: args12 goes in args[0..1], args34 in
    // args[2..3]. For example 12 s = 12,000,000 us lands in args[0] with args[1] = 0.
    memcpy(&cmd.args[0], &args12, sizeof(args12));
    memcpy(&cmd.args[2], &args34, sizeof(args34));
    COPYDATASTRUCT cds = {drumlin::kCommandRecordId, sizeof(cmd), &cmd};
    // A tool that hangs must fail the test, not hang it.
    DWORD_PTR reply = 0;
    // SMTO_NORMAL lets this thread keep answering messages sent to it while it waits. Records the
    // tool sends during the command are still received.
    if (!SendMessageTimeoutW(ToolWindow(), WM_COPYDATA, reinterpret_cast<WPARAM>(hwnd_), reinterpret_cast<LPARAM>(&cds),
                             SMTO_NORMAL, 5000, &reply))
        return -1;
    return static_cast<LRESULT>(reply);
}

ToolProcess::~ToolProcess()
{
    if (process_) {
        // Only a process still running is terminated. The handle is closed either way.
        if (Running())
            TerminateProcess(process_, 1);
        CloseHandle(process_);
    }
}

bool ToolProcess::Start(const std::wstring& exe, const std::wstring& args, const std::wstring& errorFile)
{
    // The exe path is quoted so a path with spaces stays one argument.
    std::wstring cmd = L"\"" + exe + L"\" " + args;
    std::vector<wchar_t> line(cmd.begin(), cmd.end());
    line.push_back(0);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    HANDLE errors = INVALID_HANDLE_VALUE;
    if (!errorFile.empty()) {
        SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
        // Inheritable, so the child can write to it; CREATE_ALWAYS empties any earlier file. The
        // sharing flags let others open the file while the child writes.
        errors = CreateFileW(errorFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (errors == INVALID_HANDLE_VALUE)
            return false;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdError = errors;
    }
    PROCESS_INFORMATION pi = {};
    // Handles are inherited only when an error file was opened.
    BOOL started = CreateProcessForTest(exe.c_str(), line.data(), errors != INVALID_HANDLE_VALUE, CREATE_NO_WINDOW,
                                        nullptr, &si, &pi);
    if (errors != INVALID_HANDLE_VALUE)
        CloseHandle(errors);
    if (!started)
        return false;
    CloseHandle(pi.hThread);
    process_ = pi.hProcess;
    return true;
}

bool ToolProcess::Running() const
{
    // A zero-length wait reports WAIT_TIMEOUT only while the process lives. Without a started
    // process this is false.
    return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

bool ToolProcess::WaitExit(DWORD timeoutMs, DWORD* code)
{
    // Messages are pumped while waiting, so a tool blocked sending a record to the host window can
    // go on and end.
    if (!PumpUntil([this] { return !Running(); }, timeoutMs))
        return false;
    if (code)
        GetExitCodeProcess(process_, code);
    return true;
}

Shot CaptureScreen(const RECT& r)
{
    Shot shot;
    shot.width = r.right - r.left;
    shot.height = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = shot.width;
    // A negative height makes a top-down bitmap, so row 0 is the top row, as in Shot.
    info.bmiHeader.biHeight = -shot.height;
    info.bmiHeader.biPlanes = 1;
    // At 32 bits each row is whole DWORDs, so pixel i starts at byte i*4 with no row padding. The
    // loop keeps three of the four bytes.
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, shot.width, shot.height, screen, r.left, r.top, SRCCOPY);
    // Flushes queued GDI drawing before the bits are read directly.
    GdiFlush();
    // For example 320 x 240 gives 76,800 pixels and 230,400 bytes.
    shot.bgr.resize(static_cast<size_t>(shot.width) * shot.height * 3);
    const uint8_t* src = static_cast<const uint8_t*>(bits);
    for (size_t i = 0; i < static_cast<size_t>(shot.width) * shot.height; ++i)
        memcpy(&shot.bgr[i * 3], src + i * 4, 3);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return shot;
}

bool ReadFileBytes(const std::wstring& path, std::vector<uint8_t>* out)
{
    // A file another process still holds for writing (the error output a tool's ended decoders
    // inherited) is read as it stands.
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    bool ok = GetFileSizeEx(f, &size) != FALSE;
    if (ok) {
        out->resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        // An empty file succeeds without a read. Otherwise one ReadFile must return every byte.
        ok = out->empty() || (ReadFile(f, out->data(), static_cast<DWORD>(out->size()), &got, nullptr) &&
                              got == out->size());
    }
    CloseHandle(f);
    return ok;
}

bool SaveShot(const Shot& shot, const wchar_t* name)
{
    CRasterImage image;
    // An empty shot is refused before any image is made.
    if (shot.bgr.empty() || !image.Create(shot.width, shot.height, 24, ImageTypePNG))
        return false;
    // The image keeps its rows bottom up.
    for (int y = 0; y < shot.height; ++y)
        memcpy(image.GetBits(shot.height - 1 - y), shot.At(0, y), static_cast<size_t>(shot.width) * 3);
    // An empty result from SaveTestImage counts as failure.
    return !SaveTestImage(L"playback", name, image).IsEmpty();
}

}  // namespace playtest
