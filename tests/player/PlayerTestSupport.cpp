// Shared equipment of the player tests.
#include "PlayerTestSupport.h"

#include <stdlib.h>
#include <string.h>

#include "framework/Handles.h"
#include "image/RasterImage.h"
#include "player/settings/FileTypeAssoc.h"

namespace playertest {

// The maker key the test application objects register under instead of the program's own; KeyPath
// and DeleteProfile build their paths from it and kTestAppName.
const wchar_t kTestMaker[] = L"Tarvelo Software Player Tests";
const wchar_t kTestAppName[] = L"LumivoTest";

CPlayerTestApp::CPlayerTestApp(bool withSharedResources)
{
    // Deleting first drops whatever an earlier run that stopped midway left behind, so each object
    // starts from an empty profile.
    DeleteProfile();
    m_app.reset(new CWinApp(kTestAppName));
    m_app->SetRegistryKey(kTestMaker);
    m_settings.reset(new CPlayerSettings);
    // Settings are published only after the application object has its registry key, so code
    // reading them through the process-wide pointer finds the test profile.
    SetPlayerSettings(m_settings.get());
    if (withSharedResources) {
        m_resources.reset(new CSharedResources);
        SetSharedResources(m_resources.get());
    }
}

CPlayerTestApp::~CPlayerTestApp()
{
    // Tear-down runs in reverse: the process-wide pointers are cleared before their objects are
    // destroyed, and the profile is deleted only after the application object has gone.
    SetSharedResources(nullptr);
    SetPlayerSettings(nullptr);
    m_resources.reset();
    m_settings.reset();
    m_app.reset();
    DeleteProfile();
}

CString CPlayerTestApp::KeyPath() const
{
    return CString(L"Software\\") + kTestMaker + L"\\" + kTestAppName;
}

void CPlayerTestApp::DeleteProfile()
{
    CRegKey::DeleteTree(HKEY_CURRENT_USER, CString(L"Software\\") + kTestMaker);
}

std::string ReadBytes(LPCWSTR path)
{
    // Every share mode is allowed, so a file that another process still holds open for writing or
    // deleting can be read.
    CHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, 0, nullptr));
    std::string bytes;
    if (!file.IsValid())
        return bytes;
    char buf[65536];
    DWORD got = 0;
    // Reads 64 KiB at a time until ReadFile fails or reports zero bytes at the end; a failure
    // midway returns the bytes read so far.
    while (ReadFile(file, buf, sizeof(buf), &got, nullptr) && got > 0)
        bytes.append(buf, got);
    return bytes;
}

bool WriteBytes(LPCWSTR path, const std::string& bytes)
{
    // CREATE_ALWAYS truncates an existing file; success needs every byte written in the one call.
    CHandle file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    return file.IsValid() && WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr) &&
           written == bytes.size();
}

bool FileExists(LPCWSTR path)
{
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

CString FileAddressOf(const CString& path)
{
    CString address = L"file:///";
    for (char c : detail::Narrow(path, path.GetLength(), CP_UTF8)) {
        const BYTE b = (BYTE)c;
        if (c == '\\') {
            address += L'/';
        } else if ((b < 0x80 && isalnum(b)) || strchr("-._~:", c)) {
            address += (wchar_t)b;
        } else {
            CString escape;
            escape.Format(L"%%%02X", b);
            address += escape;
        }
    }
    return address;
}

int CountFolderEntries(LPCWSTR folder)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(CString(folder) + L"\\*", &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int n = 0;
    do {
        // FindFirstFileW also lists "." and ".." for a folder, so an empty folder counts 0.
        if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0)
            ++n;
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return n;
}

CString FileTypeKeyDefault(const CString& name)
{
    CRegKey key;
    CString value;
    if (key.Open(GetFileTypeRoot(), GetFileTypeKeyPath(name), KEY_READ) != ERROR_SUCCESS ||
        key.QueryStringValue(nullptr, value) != ERROR_SUCCESS)
        return L"<none>";
    return value;
}

void MakeTestPicture(CRasterImage& image, int width, int height, unsigned seed)
{
    image.Create(width, height, 24, ImageTypeBMP);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            RGBQUAD c = {};
            // Red rises from 0 in the left column to 255 in the right; a width of 1 uses divisor
            // 1, so nothing divides by zero. Width 3: x=1 gives 127.
            c.rgbRed = (BYTE)(x * 255 / (width > 1 ? width - 1 : 1));
            c.rgbGreen = (BYTE)(y * 255 / (height > 1 ? height - 1 : 1));
            // Blue alternates 200 and 40 in 16×16 blocks; an odd seed swaps which blocks are
            // bright.
            c.rgbBlue = (BYTE)(((x / 16 + y / 16 + seed) % 2) ? 200 : 40);
            image.SetPixelColor(x, y, c);
        }
}

double MeanDifference(const CRasterImage& a, const CRasterImage& b)
{
    // Pictures of different sizes, or with no columns, give a huge value, so any threshold check
    // fails and nothing divides by zero.
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetWidth() <= 0)
        return 1e9;
    double sum = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) {
            RGBQUAD p = a.GetPixelColor(x, y, false), q = b.GetPixelColor(x, y, false);
            sum += abs(p.rgbRed - q.rgbRed) + abs(p.rgbGreen - q.rgbGreen) + abs(p.rgbBlue - q.rgbBlue);
        }
    // Three channels per pixel: two pixels differing by 30 in red only give 60 / 6 = 10.
    return sum / (3.0 * a.GetWidth() * a.GetHeight());
}

}  // namespace playertest
