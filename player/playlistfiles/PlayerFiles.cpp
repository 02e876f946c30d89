// File helpers of the player's files.
#include "player/playlistfiles/PlayerFiles.h"

#include <shlwapi.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/SystemHelpers.h"
#include "framework/Handles.h"

namespace playerfiles {

namespace {

// Gives the value of one hexadecimal digit of either case, or -1 so that a caller can reject the
// escape with a single test for below zero.
int HexDigitValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

// Exactly two characters, a letter and then a colon: "C:" passes, while "C:\" and "1:" do not.
bool IsDriveName(const CString& text)
{
    return text.GetLength() == 2 && ((text[0] >= L'a' && text[0] <= L'z') || (text[0] >= L'A' && text[0] <= L'Z')) &&
           text[1] == L':';
}

// "C:\x" with a name after the root, or "\\server\share\x".
bool IsFilePathFromRoot(const CString& path)
{
    // A trailing backslash names a folder, so "C:\" and "\\srv\sh\" are refused here.
    if (path.IsEmpty() || path[path.GetLength() - 1] == L'\\')
        return false;
    if (IsDriveName(path.Left(2)))
        return path.GetLength() > 3 && path[2] == L'\\';
    if (path.Left(2) != L"\\\\")
        return false;
    // The server runs from index 2 up to 'share'; for "\\srv\sh\x" 'share' is 5 and the next
    // backslash at 8 lies beyond 6, so both the server and share names are non-empty. "\\srv\sh"
    // alone finds no second backslash and is refused.
    const int share = path.Find(L'\\', 2);
    return share > 2 && path.Find(L'\\', share + 1) > share + 1;
}

}  // namespace

bool FileUrlToPath(const CString& text, CString& path)
{
    // The scheme is matched without regard to case, so "FILE:" also counts as an address.
    if (_wcsnicmp(text, L"file:", 5) != 0)
        return false;
    // 'path' is cleared before any rejection, so every later early return of true leaves it empty,
    // as the header promises.
    path.Empty();
    // The escapes are bytes of UTF-8, and so are the characters written as they are.
    const CString rest = text.Mid(5);
    std::string bytes;
    for (int i = 0; i < rest.GetLength();) {
        if (rest[i] == L'%') {
            const int high = HexDigitValue(rest[i + 1]), low = HexDigitValue(rest[i + 2]);
            // A '%' that is not followed by two hex digits makes the address name no file.
            if (high < 0 || low < 0)
                return true;
            // "%20" gives 2*16+0 = 32, a space.
            bytes += (char)(high * 16 + low);
            i += 3;
            continue;
        }
        // A run of literal characters up to the next '%' is converted to UTF-8 in one piece.
        int end = rest.Find(L'%', i);
        if (end < 0)
            end = rest.GetLength();
        bytes += detail::Narrow(rest.GetString() + i, end - i, CP_UTF8);
        i = end;
    }
    // A NUL would cut the name short, and no control character makes a name.
    for (char c : bytes)
        if ((BYTE)c < 0x20 || c == 0x7F)
            return true;
    // A strict check rejects escapes that are no valid UTF-8, such as a lone "%C3", and also an
    // address with nothing after "file:".
    if (bytes.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), (int)bytes.size(), nullptr, 0) <= 0)
        return true;
    CString decoded(detail::Widen(bytes.data(), (int)bytes.size(), CP_UTF8).c_str());
    // Slashes become backslashes first, so "//" after the scheme is seen as the start of a host.
    decoded.Replace(L'/', L'\\');
    CString local = decoded;
    if (decoded.Left(2) == L"\\\\") {
        // The host: this computer (none, or "localhost"), a drive where the host belongs (as some
        // programs write it), or a server whose share follows.
        int slash = decoded.Find(L'\\', 2);
        if (slash < 0)
            slash = decoded.GetLength();
        const CString host = decoded.Mid(2, slash - 2), after = decoded.Mid(slash);
        if (host.IsEmpty() || host.CompareNoCase(L"localhost") == 0)
            local = after;
        else if (IsDriveName(host))
            local = host + after;
        else
            local = L"\\\\" + host + after;
    }
    // "file:///C:/x" leaves the root of the path before the drive.
    if (local.GetLength() >= 3 && local[0] == L'\\' && IsDriveName(local.Mid(1, 2)))
        local = local.Mid(1);
    // Only a path from a drive or share that ends in a name is accepted; otherwise the result is
    // still true with 'path' empty.
    if (IsFilePathFromRoot(local))
        path = local;
    return true;
}

CString GetFullPath(LPCWSTR path)
{
    if (!path || !*path)
        return CString();
    // With no buffer, the call returns the size needed including the terminating NUL. On success
    // the second call returns the length without it, so a result at or beyond the buffer size
    // means the buffer was too small.
    DWORD need = GetFullPathNameW(path, 0, nullptr, nullptr);
    if (need == 0)
        return CString();
    std::vector<wchar_t> buf(need + 1);
    DWORD got = GetFullPathNameW(path, (DWORD)buf.size(), buf.data(), nullptr);
    if (got == 0 || got >= buf.size())
        return CString();
    return CString(buf.data());
}

CString ResolveEntry(LPCWSTR entry, LPCWSTR folder)
{
    // A null entry becomes an empty string. URLs, absolute paths, and calls without a folder get
    // the entry back unchanged.
    if (!entry || !*entry || PathIsURLW(entry) || !PathIsRelativeW(entry) || !folder || !*folder)
        return CString(entry ? entry : L"");
    // "\dir\file" and "C:file" are not relative to the playlist's folder but to a drive.
    if (entry[0] == L'\\' || entry[0] == L'/' || (entry[0] && entry[1] == L':'))
        return CString(entry);
    CString joined(folder);
    // Trimming first stops a folder such as "C:\m\" from producing a doubled backslash.
    joined.TrimRight(L'\\');
    joined += L"\\";
    joined += entry;
    // Normalising resolves "..": folder "C:\m" with entry "..\a.mp3" gives "C:\a.mp3".
    CString full = GetFullPath(joined);
    // If normalising fails, the entry is kept as written rather than dropped.
    return full.IsEmpty() ? CString(entry) : full;
}

CString MakeSiblingTempPath(LPCWSTR target)
{
    CString folder = GetParentFolder(target);
    CString guid;
    NewGuidString(guid);
    CString path;
    // With no parent folder, the temporary name is bare and so relative to the current folder.
    if (folder.IsEmpty())
        path.Format(L"~%s.tmp", guid.GetString());
    else
        path.Format(L"%s\\~%s.tmp", folder.GetString(), guid.GetString());
    return path;
}

namespace {

// A name that MakeSiblingTempPath gives.
bool IsSiblingTempName(LPCWSTR name)
{
    // "~", the 32 lower-case hexadecimal digits of a new GUID, ".tmp".
    if (!name || wcslen(name) != 37 || name[0] != L'~' || wcscmp(name + 33, L".tmp") != 0)
        return false;
    // Positions 1 to 32 must be hex digits; the length test has already fixed '~' at 0 and ".tmp"
    // at 33.
    for (int i = 1; i < 33; ++i)
        if (!((name[i] >= L'0' && name[i] <= L'9') || (name[i] >= L'a' && name[i] <= L'f')))
            return false;
    return true;
}

}  // namespace

void DeleteLeftoverSiblingTempFiles(LPCWSTR target)
{
    const CString folder = GetParentFolder(target);
    if (folder.IsEmpty())
        return;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // File times count 100-nanosecond units, so 60 × 10,000,000 is one minute.
    const ULONGLONG recent = 60ULL * 10000000ULL;  // a minute in file-time units
    const ULONGLONG nowUnits = ((ULONGLONG)now.dwHighDateTime << 32) | now.dwLowDateTime;
    WIN32_FIND_DATAW found;
    // The wildcard is broad; IsSiblingTempName narrows the matches to the exact names
    // MakeSiblingTempPath produces.
    HANDLE first = FindFirstFileW(folder + L"\\~*.tmp", &found);
    if (first == INVALID_HANDLE_VALUE)
        return;
    // FindClose runs on every way out of the loop.
    std::unique_ptr<void, BOOL(WINAPI*)(HANDLE)> find(first, FindClose);
    do {
        const ULONGLONG written = ((ULONGLONG)found.ftLastWriteTime.dwHighDateTime << 32) |
                                  found.ftLastWriteTime.dwLowDateTime;
        // A file last written less than a minute ago (written + recent > now) is skipped as
        // possibly still in use.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsSiblingTempName(found.cFileName) ||
            written + recent > nowUnits)
            continue;
        // A failed delete, such as a file held open, is ignored, and that file stays.
        DeleteFileW(folder + L"\\" + found.cFileName);
    } while (FindNextFileW(find.get(), &found));
}

void DeleteKeepingError(LPCWSTR path)
{
    // Saving the error first keeps the caller's failure reason from being overwritten by the
    // outcome of the delete.
    const DWORD error = GetLastError();
    DeleteFileW(path);
    SetLastError(error);
}

bool MoveIntoPlace(LPCWSTR temp, LPCWSTR target)
{
    // A file the user made read-only is kept: not every file system refuses the move over it.
    const DWORD attributes = GetFileAttributesW(target);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        DeleteFileW(temp);
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // The file is replaced in a single move, and the write-through flag makes the call return only
    // once the move has reached the disk.
    if (MoveFileExW(temp, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteKeepingError(temp);
    return false;
}

bool WriteNewFile(LPCWSTR path, const void* bytes, size_t size)
{
    bool ok;
    DWORD error = 0;
    {
        // CREATE_NEW fails if the file already exists, and share mode 0 keeps others out during
        // the write. On this early return no file was made, and CreateFileW's error stands.
        CHandle file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.IsValid())
            return false;
        const BYTE* p = static_cast<const BYTE*>(bytes);
        size_t left = size;
        ok = true;
        while (ok && left > 0) {
            // Writing in chunks of at most 1 MiB keeps each count within a DWORD, whatever 'size'
            // is.
            DWORD chunk = left > (1u << 20) ? (1u << 20) : (DWORD)left;
            DWORD written = 0;
            ok = WriteFile(file, p, chunk, &written, nullptr) && written == chunk;
            // A short write without an error is a full disk.
            if (!ok)
                error = GetLastError() ? GetLastError() : (DWORD)ERROR_DISK_FULL;
            p += chunk;
            left -= chunk;
        }
        // The data is flushed before returning, so a file moved into place afterwards is already
        // on the disk.
        if (ok && !FlushFileBuffers(file)) {
            ok = false;
            error = GetLastError();
        }
    }
    // The inner block has already ended the handle's life, so the delete below does not meet an
    // open handle.
    if (!ok) {
        DeleteFileW(path);
        SetLastError(error);
    }
    return ok;
}

bool WriteFileReplacing(LPCWSTR target, const void* bytes, size_t size)
{
    CString temp = MakeSiblingTempPath(target);
    // The temporary file sits in the target's folder, so the move stays on one volume. A failed
    // write leaves no temporary file and skips the move.
    return WriteNewFile(temp, bytes, size) && MoveIntoPlace(temp, target);
}

bool ReadWholeFile(LPCWSTR path, std::string& bytes, __int64 limit)
{
    bytes.clear();
    // The sharing flags allow reading a list that another program holds open for writing or
    // deleting.
    CHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid())
        return false;
    LARGE_INTEGER size;
    // A file larger than 'limit' is refused before any memory is allocated.
    if (!GetFileSizeEx(file, &size) || size.QuadPart > limit)
        return false;
    bytes.resize((size_t)size.QuadPart);
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        DWORD want = (DWORD)std::min<size_t>(bytes.size() - done, 1u << 20);
        if (!ReadFile(file, &bytes[done], want, &got, nullptr))
            return false;
        // Reading zero bytes means the file shrank after its size was taken; the resize below
        // keeps only what was actually read.
        if (got == 0)
            break;
        done += got;
    }
    bytes.resize(done);
    return true;
}

bool FitsAnsiCodePage(const CString& text)
{
    if (text.IsEmpty())
        return true;
    BOOL lost = FALSE;
    // WC_NO_BEST_FIT_CHARS stops a character from being mapped to a lookalike, so any character
    // without an exact ANSI form sets 'lost'.
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.GetString(), text.GetLength(), nullptr, 0,
                                nullptr, &lost);
    return n > 0 && !lost;
}

CString DecodeText(const char* bytes, size_t size)
{
    // UTF-16 with its mark, as editors save "Unicode" text; a last odd byte is no character.
    if (size >= 2 && (((BYTE)bytes[0] == 0xFF && (BYTE)bytes[1] == 0xFE) || ((BYTE)bytes[0] == 0xFE && (BYTE)bytes[1] == 0xFF))) {
        const bool bigEndian = (BYTE)bytes[0] == 0xFE;
        std::wstring text;
        text.reserve((size - 2) / 2);
        // Bytes are paired from index 2. With size 5, bytes 2 and 3 form one character and byte 4
        // is dropped.
        for (size_t i = 2; i + 1 < size; i += 2) {
            const BYTE a = (BYTE)bytes[i], b = (BYTE)bytes[i + 1];
            text += (wchar_t)(bigEndian ? (a << 8) | b : (b << 8) | a);
        }
        return CString(text.c_str(), (int)text.size());
    }
    // The three-byte UTF-8 mark is skipped rather than decoded into the text.
    if (size >= 3 && (BYTE)bytes[0] == 0xEF && (BYTE)bytes[1] == 0xBB && (BYTE)bytes[2] == 0xBF)
        return CString(detail::Widen(bytes + 3, (int)(size - 3), CP_UTF8));
    bool ascii = true;
    for (size_t i = 0; i < size && ascii; ++i)
        ascii = (BYTE)bytes[i] < 0x80;
    // Text that is pure ASCII, or that is invalid as UTF-8, falls through to the ANSI code page.
    if (!ascii && MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, (int)size, nullptr, 0) > 0)
        return CString(detail::Widen(bytes, (int)size, CP_UTF8));
    return CString(detail::Widen(bytes, (int)size, CP_ACP));
}

}  // namespace playerfiles
