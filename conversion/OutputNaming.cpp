// Destination naming and the existing-file check of a conversion.
#include "conversion/OutputNaming.h"

#include <shlwapi.h>

#include "conversion/ConvertHost.h"
#include "conversion/PartialOutput.h"
#include "engine/SystemHelpers.h"

namespace {

// The folder (without the last part), the title and the extension with its dot.
void SplitPath(LPCWSTR path, CString& folder, CString& title, CString& extension)
{
    // For "C:\a\clip.mp4" this gives folder "C:\a", title "clip" and extension ".mp4"; the dot is
    // sought only after the last backslash, so a dot in a folder name is never taken as the
    // extension's, and a path with no backslash has an empty folder.
    CString full(path);
    const int slash = full.ReverseFind(L'\\');
    folder = slash >= 0 ? full.Left(slash) : CString();
    CString name = slash >= 0 ? full.Mid(slash + 1) : full;
    const int dot = name.ReverseFind(L'.');
    title = dot >= 0 ? name.Left(dot) : name;
    extension = dot >= 0 ? name.Mid(dot) : CString();
}

CString JoinPath(LPCWSTR folder, LPCWSTR title, LPCWSTR extension)
{
    CString path;
    path.Format(L"%s\\%s%s", folder, title, extension);
    return path;
}

// The names the system keeps for devices, whatever extension follows them.
bool IsDeviceName(const CString& base)
{
    static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL"};
    for (const wchar_t* device : kDevices)
        if (base.CompareNoCase(device) == 0)
            return true;
    // Only COM1 to COM9 and LPT1 to LPT9 match: the length must be exactly 4 and the digit 1 to 9,
    // so "COM0" and "COM10" pass.
    return base.GetLength() == 4 && (base.Left(3).CompareNoCase(L"COM") == 0 || base.Left(3).CompareNoCase(L"LPT") == 0) &&
           base[3] >= L'1' && base[3] <= L'9';
}

} // namespace

CString GetOutputNameProblem(LPCWSTR name, LPCWSTR extension)
{
    const CString typed(name ? name : L"");
    if (typed.IsEmpty())
        return L"Please enter a file name.";
    for (int i = 0; i < typed.GetLength(); ++i)
        if (typed[i] < 32 || wcschr(L"\\/:*?\"<>|", typed[i]))
            return L"A file name cannot contain any of these characters:\n\\ / : * ? \" < > |";
    // SpanIncluding returns the leading run of dots and blanks; when that run is the whole name,
    // as in ". .", nothing else is left.
    if (typed.SpanIncluding(L". ").GetLength() == typed.GetLength())
        return L"A file name cannot be made of dots and blanks only.";
    // "CON.old" is the device as much as "CON" is: the system reads up to the first dot.
    CString base = typed.SpanExcluding(L".");
    // Blanks before the first dot are dropped so that "CON .txt" is still caught as CON.
    base.TrimRight(L' ');
    CString problem;
    if (IsDeviceName(base)) {
        problem.Format(L"\"%s\" is a name the system keeps for a device. Please enter another name.", base.GetString());
        return problem;
    }
    // Room is the longest name minus the extension's length, so a longer extension leaves fewer
    // characters for the typed name.
    const int room = detail::kMaxNameLength - lstrlenW(extension ? extension : L"");
    if (typed.GetLength() > room)
        problem.Format(L"The name is too long: with the extension \"%s\", a file name has at most %d characters.",
                       extension ? extension : L"", room);
    return problem;
}

CString MakeNumberedFileName(LPCWSTR folder, LPCWSTR title, LPCWSTR extension)
{
    const int extensionLength = lstrlenW(extension);
    // The loop has no upper bound and ends only at a free name; the name returned drops the
    // extension, and its title may have been cut by FittedName.
    for (int n = 1;; ++n) {
        const CString name = detail::FittedName(title, n, extension);
        if (!PathFileExistsW(CString(folder) + L"\\" + name))
            return name.Left(name.GetLength() - extensionLength);
    }
}

CString MakeUniqueFilePath(LPCWSTR folder, LPCWSTR title, LPCWSTR extension)
{
    CString path = JoinPath(folder, title, extension);
    // Unlike MakeNumberedFileName, the plain title is tried first.
    if (!PathFileExistsW(path))
        return path;
    return JoinPath(folder, MakeNumberedFileName(folder, title, extension), extension);
}

int CheckExistingFile(CString& path, int& answer)
{
    // Nothing is there: answer is left as it was.
    if (!PathFileExistsW(path))
        return 0;
    // A standing overwrite or skip leaves path unchanged; the caller acts on answer.
    if (answer == FILE_EXISTS_OVERWRITE_ALL || answer == FILE_EXISTS_SKIP_ALL)
        return 1;
    CString folder, title, extension;
    SplitPath(path, folder, title, extension);
    // Rename All numbers the name without prompting and keeps answer as it is.
    if (answer == FILE_EXISTS_RENAME_ALL) {
        path = JoinPath(folder, MakeNumberedFileName(folder, title, extension), extension);
        return 1;
    }
    CConvertHost* host = GetConvertHost();
    // The prompt repeats while a renamed path is also taken, and after any answer the switch does
    // not handle.
    while (PathFileExistsW(path)) {
        CString newName;
        const int result = host ? host->AskFileExists(folder, title, extension, newName) : FILE_EXISTS_NOT_SHOWN;
        switch (result) {
        case FILE_EXISTS_RENAME:
        case FILE_EXISTS_RENAME_ALL:
            path = JoinPath(folder, newName, extension);
            answer = result;
            break;
        case FILE_EXISTS_OVERWRITE:
        case FILE_EXISTS_OVERWRITE_ALL:
        case FILE_EXISTS_SKIP:
        case FILE_EXISTS_SKIP_ALL:
            answer = result;
            return 1;
        case FILE_EXISTS_NOT_SHOWN:
            // Asking again would loop for ever; the existing file is left alone.
            answer = FILE_EXISTS_SKIP;
            return 1;
        default:
            break;
        }
    }
    // Reached after a rename to a free path, with answer set to that rename.
    return 1;
}

CString GetPlayerExePath()
{
    return GetConvertAppFolder() + L"\\Lumivo.exe";
}

CString GetGifsiclePath()
{
    return GetConvertAppFolder() + L"\\Modules\\gifsicle.exe";
}
