// The stage of the job tests and the file helpers they share.
#include "JobTestFixtures.h"

#include <algorithm>
#include <vector>

#include "framework/Handles.h"

namespace convtest {

// Builds the stage on the first call only; every later call returns the same object, so tests
// check problem instead of rebuilding. The first failing step sets problem and returns, leaving
// later paths empty.
Stage& GetStage()
{
    static Stage stage;
    // made is set before any work, so a stage whose first build failed is returned as it is and
    // never retried.
    static bool made = false;
    if (made)
        return stage;
    made = true;
    const CString bin = GetEnv(L"TEST_BIN_DIR"), ff = GetEnv(L"TEST_FFMPEG_DIR"), deps = GetEnv(L"TEST_DEPS_BIN_DIR");
    // TEST_TEMP_DIR is required here even though this function never reads it.
    if (bin.IsEmpty() || ff.IsEmpty() || deps.IsEmpty() || GetEnv(L"TEST_TEMP_DIR").IsEmpty()) {
        stage.problem = L"TEST_BIN_DIR, TEST_FFMPEG_DIR, TEST_DEPS_BIN_DIR and TEST_TEMP_DIR must be set";
        return stage;
    }
    stage.app = MakeScratchFolder(L"app");
    stage.modules = stage.app + L"\\Modules";
    CreateDirectoryW(stage.modules, nullptr);
    CreateDirectoryW(stage.modules + L"\\ffmpeg", nullptr);
    CreateDirectoryW(stage.modules + L"\\Presets", nullptr);
    stage.probe = stage.modules + L"\\Quisset.exe";
    stage.encoder = stage.modules + L"\\Velkor.exe";
    stage.gifsicle = stage.modules + L"\\gifsicle.exe";
    // The copies run in order and stop at the first failure. FALSE lets a copy replace a file left
    // by an earlier run.
    if (!CopyFileW(bin + L"\\Quisset.exe", stage.probe, FALSE) || !CopyFileW(bin + L"\\Velkor.exe", stage.encoder, FALSE) ||
        !CopyFileW(ff + L"\\ffmpeg.exe", stage.modules + L"\\ffmpeg\\ffmpeg.exe", FALSE) ||
        !CopyFileW(ff + L"\\ffprobe.exe", stage.modules + L"\\ffmpeg\\ffprobe.exe", FALSE) ||
        !CopyFileW(deps + L"\\gifsicle.exe", stage.gifsicle, FALSE)) {
        stage.problem = L"cannot lay out the Modules folder";
        return stage;
    }
    WIN32_FIND_DATAW found;
    // Presets are copied on a best-effort basis. A missing Presets folder or a failed copy does
    // not set problem.
    HANDLE find = FindFirstFileW(bin + L"\\Presets\\*.ffpreset", &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            CopyFileW(bin + L"\\Presets\\" + found.cFileName, stage.modules + L"\\Presets\\" + found.cFileName, FALSE);
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }

    stage.clips = MakeScratchFolder(L"clips");
    // These names hold spaces and parentheses, so every command below wraps each path in quotes.
    stage.av = stage.clips + L"\\av clip.mp4";
    stage.tone = stage.clips + L"\\tone (1).m4a";
    stage.longClip = stage.clips + L"\\long clip.mp4";
    stage.silent = stage.clips + L"\\silent clip.mp4";
    stage.cutShort = stage.clips + L"\\cut short.mp4";
    stage.shortSound = stage.clips + L"\\short sound.mp4";
    const CString whole = stage.clips + L"\\whole.mp4";
    // -y overwrites clips from a previous run, and -v error keeps the output to errors only.
    const CString ffmpeg = L"\"" + ff + L"\\ffmpeg.exe\" -v error -y ";
    const CString commands[] = {
        ffmpeg + L"-f lavfi -i testsrc=duration=2:size=352x288:rate=25 -f lavfi -i sine=frequency=440:duration=2:sample_rate=44100"
                 L" -ac 2 -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest \"" + stage.av + L"\"",
        ffmpeg + L"-f lavfi -i sine=frequency=440:duration=2:sample_rate=44100 -c:a aac \"" + stage.tone + L"\"",
        ffmpeg + L"-f lavfi -i testsrc=duration=30:size=640x480:rate=25 -f lavfi -i sine=duration=30 -c:v mpeg4"
                 L" -c:a aac -shortest \"" + stage.longClip + L"\"",
        ffmpeg + L"-f lavfi -i testsrc=duration=2:size=320x240:rate=25 -c:v mpeg4 \"" + stage.silent + L"\"",
        ffmpeg + L"-f lavfi -i testsrc=duration=30:size=320x240:rate=25 -f lavfi -i sine=duration=30 -c:v mpeg4"
                 L" -c:a aac -shortest -movflags +faststart \"" + whole + L"\"",
        ffmpeg + L"-f lavfi -i testsrc=duration=30:size=160x120:rate=10 -f lavfi -i sine=duration=20 -c:v mpeg4"
                 L" -c:a aac \"" + stage.shortSound + L"\"",
    };
    // Each command gets 120000 ms, and the first nonzero exit stops the remaining clips.
    for (const CString& command : commands) {
        if (RunHidden(command, 120000) != 0) {
            stage.problem = L"cannot make the test clips";
            return stage;
        }
    }
    // whole is made with +faststart so its index sits at the front. cutShort keeps only part of
    // the data but still claims 30 s.
    if (!CopyFirstThird(whole, stage.cutShort))
        stage.problem = L"cannot cut the clip short";
    return stage;
}

// The names in a folder, sorted, joined with "|".
CString NamesIn(const CString& folder)
{
    std::vector<CString> names;
    WIN32_FIND_DATAW found;
    // A missing folder gives no handle and yields an empty string.
    HANDLE find = FindFirstFileW(folder + L"\\*", &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0)
                names.push_back(found.cFileName);
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    // CString::Compare is case-sensitive, so "B" sorts before "a".
    std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    CString joined;
    for (const CString& name : names)
        joined += (joined.IsEmpty() ? L"" : L"|") + name;
    return joined;
}

// Whether two files hold the same bytes.
bool SameBytes(LPCWSTR a, LPCWSTR b)
{
    CHandle fa(CreateFileW(a, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    CHandle fb(CreateFileW(b, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    // A file that cannot be opened counts as different, even when both are missing.
    if (!fa.IsValid() || !fb.IsValid())
        return false;
    std::vector<char> ba(1 << 16), bb(1 << 16);
    for (;;) {
        DWORD ra = 0, rb = 0;
        // Both files are read in 65536-byte chunks, and any chunk whose length or bytes differ
        // ends the comparison. If the read of a fails, b is not read.
        if (!ReadFile(fa, ba.data(), (DWORD)ba.size(), &ra, nullptr) || !ReadFile(fb, bb.data(), (DWORD)bb.size(), &rb, nullptr) ||
            ra != rb || memcmp(ba.data(), bb.data(), ra) != 0)
            return false;
        // Since ra equals rb here, both files reached their end together.
        if (ra == 0)
            return true;
    }
}

// A title of exactly 'length' characters.
CString TitleOf(int length)
{
    CString title;
    // For length 20, the phrase (18 characters) is appended twice to give 36. Left gives "a long
    // clip title a ", TrimRight drops the space to make 19 characters, and one "x" brings it to
    // 20.
    while (title.GetLength() < length)
        title += L"a long clip title ";
    title = title.Left(length);
    title.TrimRight();
    while (title.GetLength() < length)
        title += L"x";
    return title;
}

CString MakeClip(const CString& name, const CString& arguments)
{
    // Calling GetStage builds the stage if needed, but its problem is not checked here.
    const CString path = GetStage().clips + L"\\" + name;
    const CString line = L"\"" + GetEnv(L"TEST_FFMPEG_DIR") + L"\\ffmpeg.exe\" -v error -y " + arguments + L" \"" + path + L"\"";
    // A nonzero exit yields an empty path, though ffmpeg may have left a partial file.
    return RunHidden(line, 120000) == 0 ? path : CString();
}

// Three minutes of picture and sound: a job that the test stops or closes is still encoding then,
// even on a fast machine. Empty when it cannot be made.
CString MinutesClip()
{
    static CString clip;
    // Only a successful result is cached, so after a failure the next call tries again.
    if (clip.IsEmpty() && GetStage().problem.IsEmpty()) {
        // -stream_loop 5 plays the 30 s clip six times, giving 180 s.
        const CString path = GetStage().clips + L"\\minutes clip.mp4";
        // The long clip six times over, copied: quick to make.
        if (RunHidden(L"\"" + GetEnv(L"TEST_FFMPEG_DIR") + L"\\ffmpeg.exe\" -v error -y -stream_loop 5 -i \"" +
                      GetStage().longClip + L"\" -c copy \"" + path + L"\"", 120000) == 0)
            clip = path;
    }
    return clip;
}

}  // namespace convtest
