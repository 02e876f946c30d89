// Shared system helpers: text, locale numbers, versions, paths, folders, temporary files, message
// waits and shutdown.
#include "engine/SystemHelpers.h"

#include <io.h>
#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <wininet.h>

#include <atomic>
#include <vector>

#include "framework/App.h"
#include "framework/Effects.h"
#include "framework/Handles.h"

// Placed between the roaming application-data folder and the application name in the path
// GetUserDataFolder builds.
const wchar_t kMakerName[] = L"Tarvelo Software";
// The recipient SendSupportMail uses; it goes into the mailto URL unescaped, as every recipient
// does in SendMailTo.
const wchar_t kSupportMailAddress[] = L"support@tarvelo-software.com";
// Placed after the application name in the subject of SendSupportMail.
const wchar_t kProductVersion[] = L"3.3.0";

namespace {

// Each CTempFile constructor copies this value into m_nRetryBudgetMs, so a change made through
// SetDefaultRetryBudgetForTests reaches only objects made after it. It is atomic, so setting and
// reading it from different threads is not a data race.
std::atomic<int> g_tempFileRetryBudgetMs(30000);

// Empty when the shell has no such folder or, with 'create', cannot make it. The buffer holds
// MAX_PATH + 1 characters, which covers the MAX_PATH the call requires.
CString SpecialFolder(int csidl, BOOL create)
{
    wchar_t buf[MAX_PATH + 1] = L"";
    if (!SHGetSpecialFolderPathW(nullptr, buf, csidl, create))
        return CString();
    return CString(buf);
}

// The path through GetLongPathNameW or GetShortPathNameW, with a buffer of 'firstSize' characters
// grown once to the size asked for; empty for a path that does not exist.
CString ConvertPath(DWORD(WINAPI* convert)(LPCWSTR, LPWSTR, DWORD), LPCWSTR path, size_t firstSize)
{
    if (!path || !*path)
        return CString();
    std::vector<wchar_t> buf(firstSize);
    DWORD n = convert(path, buf.data(), (DWORD)buf.size());
    // When the buffer is too small, the call returns the size it needs including the terminator.
    // For example, with firstSize 1024 and a 1499-character result it returns 1500, the buffer
    // grows to 1501 and the call is made once more.
    if (n >= buf.size()) {
        buf.resize(n + 1);
        n = convert(path, buf.data(), (DWORD)buf.size());
    }
    // A success returns the length without the terminator, which is below the buffer size. A
    // failure (0), or a second too-small answer if the path changed in between, gives an empty
    // string.
    return n > 0 && n < buf.size() ? CString(buf.data(), (int)n) : CString();
}

// The name of the running program for its data folder: the application object's name, else the
// executable's title.
CString ApplicationName()
{
    // Without an application object or with an empty name, the executable's title is used:
    // C:\Tools\conv.exe gives "conv".
    CWinApp* app = AfxGetApp();
    if (app && app->m_pszAppName && *app->m_pszAppName)
        return CString(app->m_pszAppName);
    return GetFileTitle(GetModulePath());
}

// RFC 6068 escaping of a mailto header value: blanks, line breaks and the URL's own delimiters
// would otherwise cut the subject or body short.
CString EscapeMailtoValue(LPCWSTR value)
{
    CString out;
    // n counts the terminator, so 1 means an empty value and 0 a failed conversion; both give an
    // empty result.
    int n = value ? WideCharToMultiByte(CP_UTF8, 0, value, -1, nullptr, 0, nullptr, nullptr) : 0;
    if (n <= 1)
        return out;
    std::vector<char> bytes(n);
    WideCharToMultiByte(CP_UTF8, 0, value, -1, bytes.data(), n, nullptr, nullptr);
    for (int i = 0; i < n - 1; ++i) {
        unsigned char c = (unsigned char)bytes[i];
        // Each UTF-8 byte of a non-ASCII character is escaped on its own. 'é' becomes %C3%A9 and
        // "a b&c" becomes a%20b%26c.
        if (c <= 0x20 || c >= 0x7F || c == '%' || c == '&' || c == '?' || c == '#' || c == '=' || c == '"')
            out.AppendFormat(L"%%%02X", c);
        else
            out.AppendChar((wchar_t)c);
    }
    return out;
}

}  // namespace

// Text ----------------------------------------------------------------------------------------

int WideToAnsi(LPCWSTR wide, CStringA& out)
{
    out.Empty();
    // An empty string is refused here, whereas AnsiToWide accepts "" and returns 1 with out left
    // empty.
    if (!wide || !*wide)
        return -1;
    // The first call, with no buffer, asks for the size including the terminator; the second fills
    // a buffer of exactly that size.
    int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return -1;
    std::vector<char> buf(n);
    if (WideCharToMultiByte(CP_ACP, 0, wide, -1, buf.data(), n, nullptr, nullptr) <= 0)
        return -1;
    out = buf.data();
    return n;
}

int AnsiToWide(LPCSTR narrow, CString& out)
{
    out.Empty();
    if (!narrow)
        return -1;
    // Uses the same two-call pattern as WideToAnsi: first the size with the terminator, then the
    // conversion.
    int n = MultiByteToWideChar(CP_ACP, 0, narrow, -1, nullptr, 0);
    if (n <= 0)
        return -1;
    std::vector<wchar_t> buf(n);
    if (MultiByteToWideChar(CP_ACP, 0, narrow, -1, buf.data(), n) <= 0)
        return -1;
    out = buf.data();
    return n;
}

int NewGuidString(CString& out)
{
    out.Empty();
    GUID g;
    if (FAILED(CoCreateGuid(&g)))
        return -1;
    // Data1 gives 8 digits, Data2 and Data3 give 4 each, and the eight Data4 bytes give 2 each: 8
    // + 4 + 4 + 16 = 32 digits, with no braces or dashes.
    out.Format(L"%08lx%04x%04x%02x%02x%02x%02x%02x%02x%02x%02x", g.Data1, g.Data2, g.Data3, g.Data4[0],
               g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return 0;
}

CString GetSystemErrorText(DWORD error)
{
    wchar_t* buffer = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
    // through the cast pointer, so the text must be freed with LocalFree, as below. Language 0
    // lets the system choose the language.
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, error, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    CString text(n > 0 && buffer ? buffer : L"");
    if (buffer)
        LocalFree(buffer);
    text.TrimRight();
    if (text.IsEmpty())
        text.Format(L"Error %lu", error);
    return text;
}

CString FormatInt64Grouped(__int64 value)
{
    // Zero is returned as it is, without reading the locale.
    if (value == 0)
        return CString(L"0");
    CString text;
    // %I64d gives plain digits with a leading '-' for negatives. FormatNumberString then groups
    // them, so -1234567 becomes -1,234,567 in a locale with ',' and a leading minus.
    text.Format(L"%I64d", value);
    return FormatNumberString(text);
}

CString FormatNumberString(LPCWSTR text)
{
    // Builds its own NUMBERFMTW from the user locale's thousand separator, grouping, leading-zero
    // and negative-number settings. It always uses '.' as the decimal separator and 0 fraction
    // digits, so the result is a whole number. ',' is used when the separator lookup fails.
    CString thousand = GetLocaleString(LOCALE_STHOUSAND, L",");
    wchar_t decimal[] = L".";
    NUMBERFMTW fmt = {};
    fmt.NumDigits = 0;
    fmt.LeadingZero = (UINT)GetLocaleInt(LOCALE_ILZERO, 0);
    fmt.Grouping = (UINT)GetLocaleGrouping(3);
    fmt.lpDecimalSep = decimal;
    // The separator points into 'thousand', which must stay alive until GetNumberFormatW below
    // returns.
    fmt.lpThousandSep = const_cast<LPWSTR>(thousand.GetString());
    fmt.NegativeOrder = (UINT)GetLocaleInt(LOCALE_INEGNUMBER, 0);
    wchar_t buf[128] = L"";
    // When formatting fails, for example for text that is not a number, the input comes back as
    // given, cut to 127 characters.
    if (text && GetNumberFormatW(LOCALE_USER_DEFAULT, 0, text, &fmt, buf, 127) > 0)
        return CString(buf);
    return CString(text).Left(127);
}

int GetLocaleInt(LCTYPE type, int defaultValue)
{
    wchar_t buf[128] = L"";
    // A failed lookup gives the default. Text that is not a number gives 0 through _wtoi.
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buf, 127) <= 0)
        return defaultValue;
    return _wtoi(buf);
}

CString GetLocaleString(LCTYPE type, LPCWSTR defaultValue)
{
    wchar_t buf[128] = L"";
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buf, 127) <= 0)
        return CString(defaultValue);
    return CString(buf);
}

int GetLocaleGrouping(int defaultValue)
{
    wchar_t buf[128] = L"";
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SGROUPING, buf, 127) <= 0)
        return defaultValue;
    // NUMBERFMTW writes a group of three followed by repeated groups of two as 32, so "3;2;0" maps
    // to it. Other strings go through _wtoi, which reads only the leading digits, so "3;0" gives
    // 3.
    if (wcscmp(buf, L"3;2;0") == 0)
        return 32;
    return _wtoi(buf);
}

int ParseVersion(LPCWSTR text, int out[3])
{
    CString t(text);
    // Together with Remove, every blank is dropped, so " 3 . 1 . 0 " reads as 3.1.0.
    t.Trim(L' ');
    t.Remove(L' ');
    CString parts[3];
    int count = 0;
    int start = 0;
    while (count < 3) {
        int dot = t.Find(L'.', start);
        parts[count++] = dot < 0 ? t.Mid(start) : t.Mid(start, dot - start);
        if (dot < 0)
            break;
        start = dot + 1;
    }
    // "1.2" stops with two parts and "" yields one, so both fail. ".." passes with three empty
    // parts, which _wtoi reads as 0.
    if (count < 3 || t.IsEmpty())
        return -1;
    for (int i = 0; i < 3; ++i)
        out[i] = parts[i] == L"x" ? -1 : _wtoi(parts[i]);
    return 0;
}

int CompareVersions(LPCWSTR a, LPCWSTR b)
{
    int va[3] = {0, 0, 0}, vb[3] = {0, 0, 0};
    if (ParseVersion(a, va) != 0)
        va[0] = va[1] = va[2] = 0;
    if (ParseVersion(b, vb) != 0)
        vb[0] = vb[1] = vb[2] = 0;
    // Parts are compared in order and the first difference decides. "3.10.0" against "3.9.5" gives
    // 1 at the second part. An "x" part is -1, so "3.x.0" ranks below "3.0.0".
    for (int i = 0; i < 3; ++i) {
        if (va[i] > vb[i])
            return 1;
        if (va[i] < vb[i])
            return -1;
    }
    return 0;
}

// Paths and folders -----------------------------------------------------------------------------

CString GetFileTitle(LPCWSTR path)
{
    // The file-name element as _wsplitpath cuts it, without its fixed-size buffers.
    CString p(path);
    int sep = -1;
    for (int i = p.GetLength() - 1; i >= 0; --i) {
        wchar_t c = p[i];
        // The last '\\', '/' or ':' ends the folder or drive part, so "C:file.txt" yields
        // "file.txt" before the extension is cut.
        if (c == L'\\' || c == L'/' || c == L':') {
            sep = i;
            break;
        }
    }
    CString name = p.Mid(sep + 1);
    // Only the last dot is cut: "b.tar.gz" gives "b.tar", and ".profile" gives an empty title.
    int dot = name.ReverseFind(L'.');
    return dot < 0 ? name : name.Left(dot);
}

CString RenameExtension(LPCWSTR path, LPCWSTR ext)
{
    CString p(path);
    if (p.IsEmpty())
        return p;
    LPCWSTR start = p.GetString();
    // PathFindExtensionW points at the last dot of the final element, or at the terminator when
    // there is none. So both "a\\b.txt" and "a\\b" with ".mp4" give "a\\b.mp4", which means 'ext'
    // must bring its own dot.
    int at = (int)(PathFindExtensionW(start) - start);
    CString out = p.Left(at);
    out += ext;
    return out;
}

CString GetParentFolder(LPCWSTR path)
{
    CString p(path);
    if (p.IsEmpty())
        return p;
    // GetBuffer gives a writable copy. ReleaseBuffer then measures the string up to the terminator
    // PathRemoveFileSpecW wrote, so "C:\\a\\b" becomes "C:\\a".
    LPWSTR buf = p.GetBuffer(p.GetLength() + 1);
    BOOL removed = PathRemoveFileSpecW(buf);
    p.ReleaseBuffer();
    return removed ? p : CString();
}

CString GetLongPath(LPCWSTR path)
{
    return ConvertPath(&GetLongPathNameW, path, 4096);
}

CString GetShortPath(LPCWSTR path)
{
    return ConvertPath(&GetShortPathNameW, path, 1024);
}

__int64 GetFileSize64(LPCWSTR path)
{
    // A pattern would report the size of whichever file matched first.
    if (!path || !*path || wcspbrk(path, L"*?"))
        return -1;
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstEntry(path, &fd);
    if (find == INVALID_HANDLE_VALUE)
        return -1;
    // Only the first entry's data is needed, so the search handle is closed at once.
    FindClose(find);
    // Joins the two 32-bit halves of the find data into one 64-bit size.
    return ((__int64)fd.nFileSizeHigh << 32) | fd.nFileSizeLow;
}

int CreateFolderChain(LPCWSTR path)
{
    if (!path || !*path)
        return 0;
    if (IsExistingFolder(path))
        return 1;
    CString p(path);
    // Each prefix that ends just before a backslash is made in turn: for "C:\\a\\b" these are "C:"
    // and "C:\\a", and the whole path follows below. Starting at 1 skips the empty prefix of a
    // leading backslash. Failures are ignored, because prefixes that already exist fail too; only
    // the final check decides the result.
    for (int i = 1; i < p.GetLength(); ++i)
        if (p[i] == L'\\')
            CreateDirectoryW(p.Left(i), nullptr);
    CreateDirectoryW(p, nullptr);
    return IsExistingFolder(path) ? 1 : 0;
}

CString GetMyVideosFolder(BOOL create)
{
    return SpecialFolder(CSIDL_MYVIDEO, create);
}

CString GetModulePath()
{
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        // When the name does not fit, the call returns the whole buffer size with a cut-off name,
        // so n equal to the size means grow and retry.
        DWORD n = GetModuleFileNameW(nullptr, buf.data(), (DWORD)buf.size());
        if (n == 0)
            return CString();
        if (n < buf.size())
            return CString(buf.data(), (int)n);
        // Sizes run 260, 520 and so on up to 33280. If 33280 is also too small, the path is given
        // up as empty.
        if (buf.size() >= 32768)
            return CString();
        buf.resize(buf.size() * 2);
    }
}

CString GetAppFolder()
{
    CString folder;
    if (CWinApp* app = AfxGetApp())
        folder = app->GetProfileString(L"", L"AppFolder", L"");
    if (folder.IsEmpty())
        folder = GetParentFolder(GetModulePath());
    return folder;
}

CString GetUserDataFolder()
{
    CString appData = SpecialFolder(CSIDL_APPDATA, FALSE);
    if (appData.IsEmpty())
        return GetAppFolder();
    CString folder;
    // The result has the form <roaming application data>\\<maker>\\<application name>, and the
    // folders are made here when missing.
    folder.Format(L"%s\\%s\\%s", appData.GetString(), kMakerName, ApplicationName().GetString());
    // A data folder that cannot be made would lose every file written to it.
    if (!CreateFolderChain(folder))
        return GetAppFolder();
    return folder;
}

CString GetTempFilePath()
{
    wchar_t buf[MAX_PATH + 1] = L"";
    DWORD n = GetTempPathW(MAX_PATH + 1, buf);
    CString guid;
    NewGuidString(guid);
    // GetTempPathW returns the length without the terminator, or the size it needs when MAX_PATH +
    // 1 is too small. In that case only the 32-digit name is returned, with no folder.
    CString path(n > 0 && n <= MAX_PATH ? buf : L"");
    return path + guid;
}

bool IsExistingFile(LPCWSTR path)
{
    // INVALID_FILE_ATTRIBUTES covers both a failed lookup and a null or empty path.
    DWORD attr = path && *path ? GetFileAttributesW(path) : INVALID_FILE_ATTRIBUTES;
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

DWORD GetFileReadError(LPCWSTR path)
{
    if (!IsExistingFile(path))
        return 0;
    // Shared every way the tools share it: only a program that shares the file with nobody (or
    // a missing permission) keeps the tools from it.
    CHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.IsValid())
        return 0;
    const DWORD error = GetLastError();
    // A failed open that set no error code is still reported as denied, so a result of 0 only ever
    // comes from a successful open or a missing file.
    return error != 0 ? error : (DWORD)ERROR_ACCESS_DENIED;
}

bool IsExistingFolder(LPCWSTR path)
{
    DWORD attr = path && *path ? GetFileAttributesW(path) : INVALID_FILE_ATTRIBUTES;
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsExistingFilePath(LPCWSTR path)
{
    if (!path)
        return false;
    // The && chain reads each next character only after the one before it matched, so a short path
    // is never read past its terminator. "C:\\x" passes, while "C:x" and "x:" do not.
    bool drive = ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
                 path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
    // A third backslash in a row ("\\\\\\") does not start a server name, so it is rejected.
    bool unc = path[0] == L'\\' && path[1] == L'\\' && path[2] && path[2] != L'\\';
    return (drive || unc) && IsExistingFile(path);
}

namespace {
// Atomic, so a test can swap the function while other threads call PathExists. exchange hands back
// the function it replaced, so the test can restore it.
std::atomic<PathExistsFn> g_pathExists(&::PathFileExistsW);
}  // namespace

bool PathExists(LPCWSTR path)
{
    // A null or empty path never reaches the function and gives false.
    return path && *path && g_pathExists.load()(path) != FALSE;
}

PathExistsFn SetPathExistsQuestionForTests(PathExistsFn question)
{
    return g_pathExists.exchange(question ? question : &::PathFileExistsW);
}

namespace {
std::atomic<FindFirstEntryFn> g_findFirstEntry(&::FindFirstFileW);
}  // namespace

HANDLE FindFirstEntry(LPCWSTR pattern, LPWIN32_FIND_DATAW found)
{
    // Unlike PathExists, a null or empty pattern is passed on to the function as it is.
    return g_findFirstEntry.load()(pattern, found);
}

FindFirstEntryFn SetFindFirstEntryQuestionForTests(FindFirstEntryFn question)
{
    return g_findFirstEntry.exchange(question ? question : &::FindFirstFileW);
}

// Temporary files --------------------------------------------------------------------------------

CTempFile::CTempFile() : m_nDelete(0), m_nRetry(0), m_nRetryBudgetMs(g_tempFileRetryBudgetMs) {}

CTempFile::CTempFile(LPCWSTR path, BOOL deleteFile, BOOL retry)
    : m_strPath(path), m_nDelete(deleteFile ? 1 : 0), m_nRetry(retry ? 1 : 0),
      m_nRetryBudgetMs(g_tempFileRetryBudgetMs)
{
}

CTempFile::~CTempFile()
{
    // Nothing is deleted for an object made with the default constructor or with deleteFile FALSE.
    if (!m_nDelete || m_strPath.IsEmpty())
        return;
    // Without retry, a failed delete is not tried again.
    if (!m_nRetry) {
        DeleteFileW(m_strPath);
        return;
    }
    // The loop stops as soon as the file is gone (_waccess fails), the delete succeeds, or the
    // budget is spent. A budget of 30000 ms allows about 300 tries, 100 ms apart.
    while (_waccess(m_strPath, 0) != -1 && !DeleteFileW(m_strPath) && m_nRetryBudgetMs > 0) {
        Sleep(100);
        m_nRetryBudgetMs -= 100;
    }
}

void CTempFile::Set(LPCWSTR path, BOOL deleteFile, BOOL retry)
{
    // Set replaces the path without deleting the previous file, and it keeps whatever retry budget
    // the object was created with.
    m_strPath = path;
    m_nDelete = deleteFile ? 1 : 0;
    m_nRetry = retry ? 1 : 0;
}

void CTempFile::SetDefaultRetryBudgetForTests(int ms)
{
    // Objects that already exist keep the budget they copied when they were made.
    g_tempFileRetryBudgetMs = ms;
}

// System image lists and OS version -------------------------------------------------------------

CSystemImageLists::CSystemImageLists() {}

CSystemImageLists::~CSystemImageLists()
{
    // The lists belong to the shell: they are detached here, never destroyed.
    m_SmallImages.Detach();
    m_LargeImages.Detach();
}

int CSystemImageLists::Init()
{
    SHFILEINFOW sfi = {};
    // SHGFI_SYSICONINDEX makes SHGetFileInfoW return the shell's system image list handle. The
    // root of C: serves only to make the call.
    HIMAGELIST small =
        (HIMAGELIST)SHGetFileInfoW(L"C:\\", 0, &sfi, sizeof(sfi), SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    HIMAGELIST large = (HIMAGELIST)SHGetFileInfoW(L"C:\\", 0, &sfi, sizeof(sfi), SHGFI_SYSICONINDEX);
    if (!small || !large)
        return 0;
    // Lists held from an earlier Init are let go first, because a CImageList holds a single handle
    // and Attach expects it empty; neither list is destroyed.
    m_SmallImages.Detach();
    m_LargeImages.Detach();
    m_SmallImages.Attach(small);
    m_LargeImages.Attach(large);
    return 1;
}

COsVersion::COsVersion() : m_nFilled(0)
{
    ZeroMemory(&m_info, sizeof(m_info));
}

int COsVersion::Init()
{
    ZeroMemory(&m_info, sizeof(m_info));
    m_info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    // The first call uses the plain structure size. On NT with a major version above 4, the call
    // is repeated with the extended size to fill the fields only OSVERSIONINFOEXW has.
    if (GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&m_info))) {
        m_nFilled = 1;
        if (m_info.dwPlatformId == VER_PLATFORM_WIN32_NT && m_info.dwMajorVersion > 4) {
            m_info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
            GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&m_info));
        }
    }
    // Returns 1 even when the query failed; m_nFilled, which stays 0 then, tells whether m_info
    // holds data.
    return 1;
}

bool COsVersion::IsVistaOrLater() const
{
    // True for major version 6 or higher on the NT platform. The zeroed m_info of a failed or
    // missing Init gives false.
    return m_info.dwPlatformId == VER_PLATFORM_WIN32_NT && m_info.dwMajorVersion > 5;
}

// Message waits -------------------------------------------------------------------------------------

namespace {

// Dispatches 'message' for 'window' until 'done' accepts one. A WM_QUIT taken from the queue on
// the way is kept and posted again at the end, so the caller's own loop still ends; the wait also
// ends when the window is gone, since no message for it can come any more.
template <class Done, class Waiting>
LRESULT PumpMessagesUntil(HWND window, UINT message, Done done, Waiting waiting)
{
    bool quit = false;
    WPARAM quitCode = 0;
    LRESULT result = 0;
    for (;;) {
        if (!IsWindow(window) || !waiting())
            break;
        MSG msg;
        // Only 'message' for 'window' is taken from the queue; every other posted message stays
        // there for the caller's own loop.
        if (PeekMessageW(&msg, window, message, message, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                quitCode = msg.wParam;
                continue;
            }
            TranslateMessage(&msg);
            // 'done' sees the message and its dispatch result and may store into 'result', which
            // stays 0 until it does.
            LRESULT dispatched = DispatchMessageW(&msg);
            if (msg.message == message && done(msg, dispatched, result))
                break;
            continue;
        }
        // Sent messages are delivered while waiting; the timeout notices a window destroyed by one.
        MsgWaitForMultipleObjectsEx(0, nullptr, 100, QS_ALLINPUT, 0);
    }
    if (quit)
        PostQuitMessage((int)quitCode);
    return result;
}

// The 'waiting' used when the wait ends only on the awaited message or on a vanished window.
bool AlwaysWaiting()
{
    return true;
}

}  // namespace

LRESULT PumpUntilMessage(HWND window, UINT message)
{
    return PumpMessagesUntil(
        window, message,
        [](const MSG&, LRESULT dispatched, LRESULT& result) {
            // The first dispatch of 'message' ends the wait and returns its dispatch result.
            result = dispatched;
            return true;
        },
        AlwaysWaiting);
}

WPARAM PumpUntilMessageEx(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT r = PumpMessagesUntil(window, message, [wParam, lParam](const MSG& msg, LRESULT, LRESULT& result) {
        // Take wParam 5 and lParam 0: a message with wParam 4 is dispatched and the wait goes on,
        // while one with wParam 5 ends it and returns 5. With lParam 7 also given, a message with
        // wParam 5 and lParam 8 does not end the wait.
        if (wParam != 0) {
            if (msg.wParam != wParam || (lParam != 0 && msg.lParam != lParam))
                return false;
            result = (LRESULT)wParam;
            return true;
        }
        result = 0;
        return lParam == 0 || msg.lParam == lParam;
    }, AlwaysWaiting);
    return (WPARAM)r;
}

void PumpMessagesWhile(HWND window, UINT message, const std::function<bool()>& waiting)
{
    PumpMessagesUntil(
        window, message, [](const MSG&, LRESULT, LRESULT&) { return false; }, [&waiting] { return waiting(); });
}

// System ----------------------------------------------------------------------------------------------

int AllowCopyDataMessages()
{
    typedef BOOL(WINAPI * ChangeFilterFn)(UINT, DWORD);
    // Looked up at run time, so the program still starts where user32 lacks this export; in that
    // case 1 is returned, as for a system with no filter.
    HMODULE user32 = GetModuleHandleW(L"user32");
    FARPROC proc = user32 ? GetProcAddress(user32, "ChangeWindowMessageFilter") : nullptr;
    // Through void(*)(void), the one function type every other converts to without a warning.
    ChangeFilterFn change = reinterpret_cast<ChangeFilterFn>(reinterpret_cast<void (*)(void)>(proc));
    if (!change)
        return 1;
    const DWORD kAdd = 1;  // MSGFLT_ADD
    BOOL copyData = change(WM_COPYDATA, kAdd);
    BOOL copyGlobalData = change(0x49, kAdd);
    // Both filter changes must succeed for 0; a single refusal gives -1.
    return copyData && copyGlobalData ? 0 : -1;
}

int ShutdownWindows(UINT flags)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return 0;
    CHandle owner(token);
    TOKEN_PRIVILEGES tp = {};
    tp.PrivilegeCount = 1;
    tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // The privilege's identifier is looked up by name on the local system before it can be enabled
    // in the token.
    if (!LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &tp.Privileges[0].Luid))
        return 0;
    // AdjustTokenPrivileges succeeds even when the privilege was not granted.
    if (!AdjustTokenPrivileges(token, FALSE, &tp, 0, nullptr, nullptr) || GetLastError() == ERROR_NOT_ALL_ASSIGNED)
        return 0;
    return FwExitWindowsEx(flags, 0) ? 1 : 0;
}

int PowerOffComputer()
{
    // EWX_FORCE ends programs without letting them ask to save or refuse.
    return ShutdownWindows(EWX_POWEROFF | EWX_FORCE);
}

int DeleteToRecycleBin(LPCWSTR path, FILEOP_FLAGS flags, HWND window)
{
    if (!path || !*path)
        return 0;
    // pFrom takes a list of paths, each ending in a zero, with a second zero ending the list. The
    // path is copied here and given both zeros.
    std::vector<wchar_t> from(path, path + wcslen(path));
    from.push_back(0);
    from.push_back(0);
    SHFILEOPSTRUCTW op = {};
    op.hwnd = window;
    op.wFunc = FO_DELETE;
    op.pFrom = from.data();
    op.fFlags = flags;
    // A user who cancels a confirmation sets fAnyOperationsAborted even when the call returns 0,
    // so that case counts as failure too. Whether the file goes to the Recycle Bin depends on
    // FOF_ALLOWUNDO in 'flags'.
    return SHFileOperationW(&op) == 0 && !op.fAnyOperationsAborted ? 1 : 0;
}

int SplitUrl(LPCWSTR url, int& scheme, CString& host, CString& path, int& port)
{
    // The outputs are reset first, so every failure leaves 0 and empty strings.
    scheme = 0;
    port = 0;
    host.Empty();
    path.Empty();
    if (!url || !*url)
        return -1;
    // InternetCrackUrlW copies the host and path into these buffers, whose lengths are given in
    // characters.
    std::vector<wchar_t> hostBuf(4096), pathBuf(4096);
    URL_COMPONENTSW uc = {};
    uc.dwStructSize = sizeof(uc);
    uc.lpszHostName = hostBuf.data();
    uc.dwHostNameLength = (DWORD)hostBuf.size();
    uc.lpszUrlPath = pathBuf.data();
    uc.dwUrlPathLength = (DWORD)pathBuf.size();
    if (!InternetCrackUrlW(url, 0, 0, &uc))
        return -1;
    scheme = (int)uc.nScheme;
    port = (int)uc.nPort;
    host = hostBuf.data();
    path = pathBuf.data();
    return 0;
}

void SendMailTo(LPCWSTR to, LPCWSTR subject, LPCWSTR body)
{
    CString url;
    // The body part is left out when the body is empty. Only subject and body are escaped; 'to'
    // goes in as given. For example, subject "Hi & bye" gives mailto:x?subject=Hi%20%26%20bye.
    if (body && *body)
        url.Format(L"mailto:%s?subject=%s&body=%s", to ? to : L"", EscapeMailtoValue(subject).GetString(),
                   EscapeMailtoValue(body).GetString());
    else
        url.Format(L"mailto:%s?subject=%s", to ? to : L"", EscapeMailtoValue(subject).GetString());
    FwShellExecute(nullptr, L"Open", url, nullptr, nullptr, SW_SHOWNORMAL);
}

void SendSupportMail()
{
    CString subject;
    // The subject is "About", then the application name and the version; no body is sent.
    subject.Format(L"About %s %s", ApplicationName().GetString(), kProductVersion);
    SendMailTo(kSupportMailAddress, subject, nullptr);
}
