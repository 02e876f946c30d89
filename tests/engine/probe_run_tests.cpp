// Probing through the probe tool: real clips made at test time by the Windows ffmpeg and probed
// through Quisset.exe and ffprobe, and a fake probe tool for output, failures and stops.
#include <gtest/gtest.h>

#include <string>

#include "EngineTestSupport.h"
#include "engine/MediaInfo.h"
#include "engine/MediaItem.h"
#include "engine/ProbeTool.h"
#include "engine/ToolProcess.h"
#include "media_test_support.h"


namespace {

// Returns the file's size in bytes from its attributes, or -1 when they cannot be read. The probe
// record's Size is compared against it.
__int64 SizeOf(const CString& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data))
        return -1;
    // The high 32 bits are shifted up before the low half is or-ed in. A clip over 4 GB still
    // gives its full size.
    return ((__int64)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

// Clips are made once per run in a folder with blanks and non-ASCII letters in its name, and
// probed through a scratch Modules folder holding the real probe tool and ffprobe.
class ProbeRealTest : public testing::Test {
protected:
    // Runs once for the suite. Any failure is kept in s_problem and ends the set-up early, so
    // SetUp can fail every test with that message instead of each test meeting half-made clips.
    static void SetUpTestSuite()
    {
        CString bin = enginetest::GetEnv(L"TEST_BIN_DIR"), ff = enginetest::GetEnv(L"TEST_FFMPEG_DIR"),
                temp = enginetest::GetEnv(L"TEST_TEMP_DIR");
        if (bin.IsEmpty() || ff.IsEmpty() || temp.IsEmpty()) {
            s_problem = "TEST_BIN_DIR, TEST_FFMPEG_DIR and TEST_TEMP_DIR must be set";
            return;
        }
        // The copied probe tool is laid out with ffprobe.exe in an ffmpeg folder beside it.
        // CreateDirectoryW results are ignored, so a folder left by an earlier run is reused, and
        // CopyFileW with FALSE overwrites the old copies.
        CString modules = temp + L"\\media modules";
        CreateDirectoryW(modules, nullptr);
        CreateDirectoryW(modules + L"\\ffmpeg", nullptr);
        if (!CopyFileW(bin + L"\\Quisset.exe", modules + L"\\Quisset.exe", FALSE) ||
            !CopyFileW(ff + L"\\ffprobe.exe", modules + L"\\ffmpeg\\ffprobe.exe", FALSE)) {
            s_problem = "cannot lay out the Modules folder";
            return;
        }
        // s_probe is set only once both copies succeeded. SetUp hands it to the host as the probe
        // tool.
        s_probe = modules + L"\\Quisset.exe";
        s_clips = enginetest::MakeAwkwardFolder(L"media clips");

        // The one cue of this file, from 0 to 1 s, becomes the subtitle track of the multi-track
        // clip. That is why its stream duration is expected to be about one second shorter than
        // the container's.
        CString srt = s_clips + L"\\subs.srt";
        enginetest::WriteUtf8File(srt, L"1\r\n00:00:00,000 --> 00:00:01,000\r\nHello\r\n\r\n");
        // The ffmpeg path is quoted because the folders in it may hold blanks. Each clip's
        // arguments and its quoted output path are appended to this prefix.
        CString ffmpeg = L"\"" + ff + L"\\ffmpeg.exe\" -v error -y ";
        const CString video = L"-f lavfi -i testsrc=duration=2:size=320x240:rate=25 ";
        // Each entry names the static member that receives the clip's full path, the clip's name
        // under s_clips, and the ffmpeg arguments that make it.
        struct {
            CString* path;
            const wchar_t* name;
            CString args;
        } clips[] = {
            {&s_av, L"av.mp4",
             video + L"-f lavfi -i sine=frequency=440:duration=2:sample_rate=44100 -c:v libx264 -pix_fmt yuv420p"
                     L" -c:a aac -ac 2 -shortest"},
            {&s_multi, L"multi tracks.mkv",
             video + L"-f lavfi -i sine=frequency=440:duration=2:sample_rate=44100"
                     L" -f lavfi -i sine=frequency=880:duration=2:sample_rate=48000 -i \"" + srt + L"\""
                     L" -map 0 -map 1 -map 2 -map 3 -c:v libx264 -c:a aac -ac:a:0 2 -ac:a:1 1 -c:s srt"
                     L" -metadata:s:a:0 language=eng -metadata:s:a:1 language=fra -metadata:s:s:0 language=ger"},
            {&s_audio, L"\x00C4udio s\x00F3 \x03A9\x03BC \x65E5\x672C.mp3",
             L"-f lavfi -i sine=frequency=440:duration=2:sample_rate=22050 -c:a libmp3lame -ac 1 -b:a 64k"},
            {&s_odd, L"odd size.mkv",
             L"-f lavfi -i testsrc=duration=1:size=1280x721:rate=10 -c:v libx264 -pix_fmt yuv444p -preset ultrafast"},
            // Tagged clips in a folder whose name the command interpreter would expand.
            {&s_tagged, L"tags %OS% !OS!\\\x00DCn\x00EF" L"code %OS%.mp3",
             L"-f lavfi -i sine=frequency=440:duration=1 -c:a libmp3lame -metadata \"title=\x00DCn\x00EF" L"code title\""
             L" -metadata \"artist=Bj\x00F6rk & Co\" -metadata \"album=\x65E5\x672C\" -metadata genre=Jazz"
             L" -metadata \"copyright=(c) 2021 \x00E9\" -metadata \"comment=100% fine\" -metadata track=3/12"
             L" -metadata date=2021"},
            {&s_timed, L"tags %OS% !OS!\\timed.wav", L"-f lavfi -i sine=frequency=440:duration=4.023:sample_rate=8000"},
            {&s_wide, L"tags %OS% !OS!\\wide %OS%.mkv",
             L"-f lavfi -i testsrc=duration=1:size=320x240:rate=10 -c:v libx264 -preset ultrafast -aspect 16:9"
             L" -metadata \"title=Film \x00E0 voir\" -metadata artist=Someone -metadata date=1999-12-31"},
        };
        // The last three clips are written inside this sub-folder, so it must exist before the
        // loop runs ffmpeg for them.
        CreateDirectoryW(s_clips + L"\\tags %OS% !OS!", nullptr);
        // The first clip that fails stops the loop, leaving later members empty. The recorded
        // problem then fails every test.
        for (auto& c : clips) {
            *c.path = s_clips + L"\\" + c.name;
            // Both a non-zero exit and a missing output count as failure. Either one means the
            // clip cannot be used.
            if (mediatest::RunAndWait(ffmpeg + c.args + L" \"" + *c.path + L"\"") != 0 ||
                !mediatest::FileExists(*c.path)) {
                s_problem = "ffmpeg could not make a clip";
                return;
            }
        }
    }

    void SetUp() override
    {
        // FAIL in SetUp ends the test before its body, so no test runs against clips that were
        // never made.
        if (!s_problem.empty())
            FAIL() << s_problem;
        // Every test opens media through this host, so each one probes through the copied tool.
        m_host.ProbeTool = s_probe;
    }

    // The static members are shared by all tests of the suite and filled only by SetUpTestSuite.
    // The tests only read them.
    static std::string s_problem;
    static CString s_probe, s_clips, s_av, s_multi, s_audio, s_odd, s_tagged, s_timed, s_wide;
    mediatest::CTestEngineHost m_host;
};

std::string ProbeRealTest::s_problem;
CString ProbeRealTest::s_probe, ProbeRealTest::s_clips, ProbeRealTest::s_av, ProbeRealTest::s_multi,
    ProbeRealTest::s_audio, ProbeRealTest::s_odd, ProbeRealTest::s_tagged, ProbeRealTest::s_timed,
    ProbeRealTest::s_wide;

// A 2 s clip at 25 frames per second gives 50 frames. The title is the file name without its
// extension, and a 320x240 picture gets no resolution text.
TEST_F(ProbeRealTest, VideoWithAudio)
{
    CMediaItem item;
    // Open returns 0 and marks the item as probed; the record it fills is then read through
    // item.MediaInfo.
    ASSERT_EQ(0, item.Open(s_av));
    EXPECT_NE(0u, item.Flags & MEDIA_FILE_PROBED);
    const CMediaInfoRecord& r = item.MediaInfo;
    EXPECT_STREQ(L"mov,mp4,m4a,3gp,3g2,mj2", r.Format);
    EXPECT_EQ(2, r.Streams);
    // Durations are allowed 100 ms of slack because encoders pad their streams a little.
    EXPECT_NEAR(2000000.0, (double)r.DurationInUs, 100000.0);
    EXPECT_EQ(SizeOf(s_av), r.Size);
    EXPECT_GT(r.BitRate, 0);
    ASSERT_EQ(2, r.GetStreamCount());

    const CMediaStream* v = r.GetSelectedVideoStream();
    ASSERT_NE(nullptr, v);
    EXPECT_STREQ(L"h264", v->Codec);
    EXPECT_EQ(320, v->Width);
    EXPECT_EQ(240, v->Height);
    EXPECT_EQ(25, v->FrameRateNum);
    EXPECT_EQ(1, v->FrameRateDen);
    EXPECT_EQ(50, v->Frames);
    EXPECT_NEAR(2000000.0, (double)v->DurationInUs, 100000.0);

    const CMediaStream* a = r.GetSelectedAudioStream();
    ASSERT_NE(nullptr, a);
    EXPECT_STREQ(L"aac", a->Codec);
    EXPECT_EQ(2, a->Channels);
    EXPECT_EQ(44100, a->SampleRate);
    EXPECT_GT(a->BitRate, 0);
    // The audio stream is the second stream of the file, after the video at index 0.
    EXPECT_EQ(1, a->StreamIndex);
    // With no subtitle stream the selection is NONE. The multi-track clip, which has one, gets
    // AUTO instead.
    EXPECT_EQ(MEDIA_SELECT_NONE, r.SelectedSubtitleStream);

    EXPECT_EQ(MEDIA_KIND_VIDEO, item.Kind);
    EXPECT_STREQ(L"av", item.Title);
    EXPECT_STREQ(L"0:02", item.DurationText);
    EXPECT_TRUE(item.ResolutionText.IsEmpty());
}

TEST_F(ProbeRealTest, TracksWithLanguagesAndSubtitles)
{
    CMediaInfoRecord r;
    // Probe is called on the record itself, with no stop flag.
    ASSERT_EQ(0, r.Probe(s_multi, nullptr));
    EXPECT_STREQ(L"matroska,webm", r.Format);
    ASSERT_EQ(4, r.GetStreamCount());
    ASSERT_EQ(1, r.VideoStreams.GetSize());
    ASSERT_EQ(2, r.AudioStreams.GetSize());
    ASSERT_EQ(1, r.SubtitleStreams.GetSize());

    const CMediaStream* eng = r.AudioStreams[0];
    const CMediaStream* fra = r.AudioStreams[1];
    EXPECT_STREQ(L"eng", eng->Language);
    EXPECT_EQ(2, eng->Channels);
    EXPECT_EQ(44100, eng->SampleRate);
    EXPECT_STREQ(L"fra", fra->Language);
    EXPECT_EQ(1, fra->Channels);
    EXPECT_EQ(48000, fra->SampleRate);
    // The streams were mapped in the order video, English, French, subtitles. The second audio
    // stream (audio index 1) is therefore overall stream 2.
    EXPECT_EQ(2, r.GetStreamIndex(1, MEDIA_STREAM_AUDIO));

    const CMediaStream* sub = r.SubtitleStreams[0];
    EXPECT_EQ(MEDIA_STREAM_SUBTITLE, sub->Type);
    EXPECT_STREQ(L"subrip", sub->Codec);
    EXPECT_STREQ(L"ger", sub->Language);
    EXPECT_EQ(MEDIA_SELECT_AUTO, r.SelectedSubtitleStream);

    // Matroska gives stream durations only as "DURATION" tags ("00:00:02.023000000"); they must
    // land in microseconds with their fraction, agreeing with the container's duration.
    EXPECT_NEAR(2000000.0, (double)r.DurationInUs, 100000.0);
    // Only streams 0 to 2, the video and the two audio tracks, must match the container. The
    // subtitle ends with its cue and is checked next.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR((double)r.DurationInUs, (double)r.GetStream(i)->DurationInUs, 5000.0) << "stream " << i;
    // The subtitle's one cue ends at 1 s, so its duration is about one second less than the
    // container's.
    EXPECT_NEAR((double)r.DurationInUs - 1000000.0, (double)sub->DurationInUs, 5000.0);
}

TEST_F(ProbeRealTest, AudioOnlyWithANonAsciiName)
{
    CMediaItem item;
    // The clip's name holds Latin, Greek and Japanese letters. Opening it shows the path reaches
    // the tool whole.
    ASSERT_EQ(0, item.Open(s_audio));
    const CMediaInfoRecord& r = item.MediaInfo;
    EXPECT_STREQ(L"mp3", r.Format);
    ASSERT_EQ(1, r.GetStreamCount());
    const CMediaStream* a = r.GetStream(0);
    EXPECT_STREQ(L"mp3", a->Codec);
    EXPECT_EQ(1, a->Channels);
    EXPECT_EQ(22050, a->SampleRate);
    // -b:a 64k is reported back as exactly 64000 bits per second.
    EXPECT_EQ(64000, a->BitRate);
    // An audio-only file selects no video stream, and the getter gives null.
    EXPECT_EQ(MEDIA_SELECT_NONE, r.SelectedVideoStream);
    EXPECT_EQ(nullptr, r.GetSelectedVideoStream());
    EXPECT_EQ(SizeOf(s_audio), r.Size);
    EXPECT_EQ(MEDIA_KIND_AUDIO, item.Kind);
    // The title keeps every non-ASCII letter of the name and drops only the extension.
    EXPECT_STREQ(L"\x00C4udio s\x00F3 \x03A9\x03BC \x65E5\x672C", item.Title);
}

TEST_F(ProbeRealTest, OddFrameSize)
{
    CMediaItem item;
    ASSERT_EQ(0, item.Open(s_odd));
    const CMediaStream* v = item.MediaInfo.GetSelectedVideoStream();
    ASSERT_NE(nullptr, v);
    EXPECT_EQ(1280, v->Width);
    // An odd height of 721 is reported as it is, with no rounding to an even number.
    EXPECT_EQ(721, v->Height);
    EXPECT_EQ(10, v->FrameRateNum);
    EXPECT_EQ(1, v->FrameRateDen);
    EXPECT_TRUE(item.ResolutionText.IsEmpty()) << "721 is no class";
    // The odd-size clip was made with no audio input, so no audio stream is selected.
    EXPECT_EQ(MEDIA_SELECT_NONE, item.MediaInfo.SelectedAudioStream);
}

TEST_F(ProbeRealTest, AspectAndTagsOfClipsMadeWithMetadata)
{
    CMediaItem song;
    // The path holds %OS% and !OS!. If anything expanded them, the name reaching the tool would
    // point at a file that does not exist.
    ASSERT_EQ(0, song.Open(s_tagged)) << "a path with %OS% in it is probed as it stands";
    const CMediaMetadata& m = song.MediaInfo.Metadata;
    EXPECT_STREQ(L"\x00DCn\x00EF" L"code title", m.Title);
    // A title tag overrides the file name as the item's title.
    EXPECT_STREQ(L"\x00DCn\x00EF" L"code title", song.Title);
    EXPECT_STREQ(L"Bj\x00F6rk & Co", m.Author);
    EXPECT_STREQ(L"\x65E5\x672C", m.Album);
    EXPECT_STREQ(L"Jazz", m.Genre);
    EXPECT_STREQ(L"(c) 2021 \x00E9", m.Copyright);
    EXPECT_STREQ(L"100% fine", m.Comment);
    // The track tag "3/12" gives 3, and the date "2021" gives the year 2021.
    EXPECT_EQ(3, m.Track);
    EXPECT_EQ(2021, m.Year);

    CMediaItem film;
    // This clip was made with -aspect 16:9 over a 320x240 picture. Its aspect is read back as
    // 16:9, not from the pixel size.
    ASSERT_EQ(0, film.Open(s_wide));
    const CMediaStream* v = film.MediaInfo.GetSelectedVideoStream();
    ASSERT_NE(nullptr, v);
    EXPECT_EQ(320, v->Width);
    EXPECT_EQ(16, v->AspectNum);
    EXPECT_EQ(9, v->AspectDen);
    EXPECT_STREQ(L"Film \x00E0 voir", film.Title);
    EXPECT_STREQ(L"Someone", film.MediaInfo.Metadata.Author) << "Matroska names it ARTIST";
    // A full date "1999-12-31" yields its year alone.
    EXPECT_EQ(1999, film.MediaInfo.Metadata.Year);

    // 4.023000 s is 4022999.99... as a double.
    CMediaInfoRecord timed;
    ASSERT_EQ(0, timed.Probe(s_timed, nullptr));
    // The result must be exactly 4023000, so the seconds are rounded to microseconds; truncating
    // would give 4022999.
    EXPECT_EQ(4023000, timed.DurationInUs);

    CMediaInfoRecord plain;
    ASSERT_EQ(0, plain.Probe(s_av, nullptr));
    // With no aspect given, 320x240 reduces to 4:3.
    EXPECT_EQ(4, plain.GetSelectedVideoStream()->AspectNum) << "square pixels of 320x240";
    EXPECT_EQ(3, plain.GetSelectedVideoStream()->AspectDen);
}

// TMP and TEMP are pointed at a folder whose name the ANSI code page cannot hold. The probe's
// output file is made there, and the current folder must be the same afterwards.
TEST_F(ProbeRealTest, TemporaryFolderOutsideTheAnsiCodePage)
{
    CString tmp = enginetest::MakeAwkwardFolder(L"media tmp");
    mediatest::CScopedEnv setTmp(L"TMP", tmp), setTemp(L"TEMP", tmp);
    // The buffers are MAX_PATH * 2 wide, room enough for the current folder before and after the
    // probe.
    wchar_t current[MAX_PATH * 2];
    GetCurrentDirectoryW(MAX_PATH * 2, current);

    CMediaInfoRecord r;
    ASSERT_EQ(0, r.Probe(s_av, nullptr));
    EXPECT_EQ(2, r.GetStreamCount());
    EXPECT_EQ(0, mediatest::CountFiles(tmp)) << "the output file is deleted";

    wchar_t after[MAX_PATH * 2];
    GetCurrentDirectoryW(MAX_PATH * 2, after);
    EXPECT_STREQ(current, after) << "other threads depend on the current folder";
}

// The probe runs in the media's folder when it can; one 300 characters deep is more than a child
// can start in, and the file is probed all the same.
TEST_F(ProbeRealTest, FileDeeperThanAChildsFolderCanBe)
{
    // The deep folder is made just long enough that the clip's full path is exactly 300
    // characters.
    const CString name = L"\\av.mp4";
    const CString deep = enginetest::MakeDeepFolder(L"deep probe", 300 - name.GetLength());
    ASSERT_FALSE(deep.IsEmpty());
    const CString clip = deep + name;
    // The length is asserted so that a shorter folder than asked for cannot let the test pass
    // without going that deep.
    ASSERT_EQ(300, clip.GetLength());
    ASSERT_TRUE(CopyFileW(s_av, clip, FALSE));
    CMediaInfoRecord r;
    ASSERT_EQ(0, r.Probe(clip, nullptr));
    EXPECT_EQ(2, r.GetStreamCount());
    EXPECT_EQ(SizeOf(s_av), r.Size);
}

// A missing file makes Open return -1. The item is left unprobed and its record holds no streams.
TEST_F(ProbeRealTest, MissingFileFails)
{
    CMediaItem item;
    EXPECT_EQ(-1, item.Open(s_clips + L"\\no such clip.mp4"));
    EXPECT_EQ(0u, item.Flags & MEDIA_FILE_PROBED);
    EXPECT_EQ(0, item.MediaInfo.GetStreamCount());
}

// A fake probe tool in a folder with awkward characters, scripted per test.
class ProbeFakeTest : public testing::Test {
protected:
    // The fake tool is installed under the probe tool's name and reads its behaviour from
    // Quisset.fake beside it, which each test writes through Script.
    void SetUp() override
    {
        if (enginetest::GetEnv(L"TEST_BIN_DIR").IsEmpty())
            FAIL() << "TEST_BIN_DIR must be set";
        m_folder = enginetest::MakeAwkwardFolder(L"probe");
        m_host.ProbeTool = enginetest::InstallFakeTool(m_folder, L"Quisset.exe");
        ASSERT_FALSE(m_host.ProbeTool.IsEmpty());
        // Tests that care about temporary files point TMP and TEMP here, then count the files left
        // behind.
        m_tmp = m_folder + L"\\tmp";
        CreateDirectoryW(m_tmp, nullptr);
    }

    // Each call replaces the whole script, so a test can change how the fake behaves between
    // probes.
    void Script(const CString& text) { ASSERT_TRUE(enginetest::WriteUtf8File(m_folder + L"\\Quisset.fake", text)); }

    CString m_folder, m_tmp;
    mediatest::CTestEngineHost m_host;
};

// The smallest output accepted as a probe: a 6.0 s duration, which becomes 6000000 microseconds,
// and one stereo audio stream.
const wchar_t kMinimalJson[] =
    L"{\"format\": {\"format_name\": \"hls\", \"duration\": \"6.0\"}, \"streams\": [{\"codec_type\": \"audio\","
    L" \"codec_name\": \"aac\", \"channels\": 2}]}";

// The fake logs each argument it gets as an "arg: " line. The probe of a URL must pass the URL
// first, then exactly six flags, and report no size.
TEST_F(ProbeFakeTest, UrlGetsItsArgumentsAndNoSize)
{
    Script(CString(L"stdout_text ") + kMinimalJson + L"\nlog " + m_folder + L"\\log.txt\n");
    CMediaInfoRecord r;
    {
        mediatest::CScopedEnv setTmp(L"TMP", m_tmp), setTemp(L"TEMP", m_tmp);
        ASSERT_EQ(0, ProbeMediaFile(r, L"http://example.invalid/live.m3u8", nullptr));
    }
    EXPECT_EQ(-1, r.Size) << "no file to measure";
    EXPECT_EQ(6000000, r.DurationInUs);
    // AUTO shows the record was finalized after parsing, which sets the audio selection.
    EXPECT_EQ(MEDIA_SELECT_AUTO, r.SelectedAudioStream) << "finalized";
    // The output file made in the temporary folder is gone once the probe returns.
    EXPECT_EQ(0, mediatest::CountFiles(m_tmp));

    std::vector<CString> lines = enginetest::ReadLines(m_folder + L"\\log.txt");
    std::vector<CString> args;
    for (const CString& line : lines)
        if (line.Left(5) == L"arg: ")
            args.push_back(line.Mid(5));
    const wchar_t* expected[] = {L"http://example.invalid/live.m3u8", L"-loglevel", L"quiet", L"-show_format",
                                 L"-show_streams", L"-print_format", L"json"};
    ASSERT_EQ(7u, args.size());
    for (size_t i = 0; i < 7; ++i)
        EXPECT_STREQ(expected[i], args[i]);
}

// Exit code 1 makes the probe fail even though the fake printed valid output. The record keeps no
// streams from it.
TEST_F(ProbeFakeTest, FailingToolIsAFailureWhateverItPrinted)
{
    Script(CString(L"stdout_text ") + kMinimalJson + L"\nexit 1\n");
    CMediaInfoRecord r;
    EXPECT_EQ(-1, ProbeMediaFile(r, L"C:\\nothing.mp4", nullptr));
    EXPECT_EQ(0, r.GetStreamCount());
}

// Three failure paths each return -1: a tool path to a file that does not exist, an empty tool
// path, and no host at all.
TEST_F(ProbeFakeTest, MissingToolOrHostFails)
{
    CMediaInfoRecord r;
    m_host.ProbeTool = m_folder + L"\\absent.exe";
    EXPECT_EQ(-1, ProbeMediaFile(r, L"C:\\nothing.mp4", nullptr));
    m_host.ProbeTool.Empty();
    EXPECT_EQ(-1, ProbeMediaFile(r, L"C:\\nothing.mp4", nullptr));
    SetEngineHost(nullptr);
    EXPECT_EQ(-1, ProbeMediaFile(r, L"C:\\nothing.mp4", nullptr));
    // Reinstates m_host as the engine host after the null case.
    SetEngineHost(&m_host);
}

// The printed width is a string, not a number, and the probe rejects the whole output. Any
// existing file serves as the media, so the script file itself is opened.
TEST_F(ProbeFakeTest, NonJsonOutputFails)
{
    Script(L"stdout_text {\"format\": {\"duration\": \"2\"}, \"streams\": [{\"codec_type\": \"video\", \"width\": \"wide\"}]}\n");
    CMediaItem item;
    EXPECT_EQ(-1, item.Open(m_folder + L"\\Quisset.fake"));
    EXPECT_EQ(0, item.MediaInfo.GetStreamCount());
}

// The stop grace is cut to 300 ms and restored after the probe thread has joined. The record
// starts with a stale Format value.
TEST_F(ProbeFakeTest, StopDuringASlowProbe)
{
    CString pids = m_folder + L"\\pids.txt";
    Script(L"hang\npid_file " + pids + L"\n");
    DWORD grace = CToolProcessBase::GetStopGrace();
    CToolProcessBase::SetStopGraceForTests(300);
    mediatest::CScopedEnv setTmp(L"TMP", m_tmp), setTemp(L"TEMP", m_tmp);

    volatile int stop = 0;
    int result = 99;
    CMediaInfoRecord r;
    r.Format = L"left over";
    {
        enginetest::CPumpedThread probe([&] { result = ProbeMediaFile(r, L"C:\\slow.mp4", &stop); });
        // The fake writes its process id once it is running, so a non-empty pid file means the
        // hung tool is up.
        EXPECT_TRUE(enginetest::WaitUntil([&] { return !enginetest::ReadPids(pids).empty(); }, 30000));
        EXPECT_EQ(1, mediatest::CountFiles(m_tmp)) << "the output file exists while the tool runs";
        // Raising the flag while the fake hangs is what ends the probe.
        stop = 2;
        EXPECT_TRUE(probe.Join(60000));
    }
    CToolProcessBase::SetStopGraceForTests(grace);

    // A stopped ProbeMediaFile returns 1, not the -1 of a failure.
    EXPECT_EQ(1, result);
    EXPECT_EQ(0, r.GetStreamCount());
    EXPECT_EQ(0, mediatest::CountFiles(m_tmp)) << "no temporary file is left";
    // Every process id the fake recorded must be gone, so no hung tool outlives the stop.
    for (DWORD pid : enginetest::ReadPids(pids))
        EXPECT_FALSE(enginetest::IsProcessListed(pid)) << "process " << pid << " still runs";
}

// The grace is 60 s, so an end within 10 s of the stop shows a probe does not wait the grace out.
TEST_F(ProbeFakeTest, AnItemsProbeOfAHungToolEndsAtOnceThroughTheCallersStopFlagAndSaysItWasStopped)
{
    CString pids = m_folder + L"\\pids.txt";
    Script(L"hang\npid_file " + pids + L"\n");
    // Nothing asks a probe to stop and its output is thrown away: the grace of the other tools
    // would only be waited out.
    DWORD grace = CToolProcessBase::GetStopGrace();
    CToolProcessBase::SetStopGraceForTests(60000);
    volatile int stop = 0;
    int opened = 99, probed = 99;
    DWORD stoppedAt = 0, endedAt = 0;
    CMediaItem item, again;
    // The second item also points at a URL, so its probe would go through the fake tool as well.
    again.Path = L"http://example.invalid/stalled";
    {
        enginetest::CPumpedThread loader([&] {
            opened = item.Open(L"http://example.invalid/stalled.m3u8", &stop);
            // The flag is still 2 when this probe starts, and it must return at once as stopped.
            probed = again.Probe(0, &stop);
            endedAt = GetTickCount();
        });
        EXPECT_TRUE(enginetest::WaitUntil([&] { return !enginetest::ReadPids(pids).empty(); }, 30000));
        stoppedAt = GetTickCount();
        stop = 2;
        EXPECT_TRUE(loader.Join(90000)) << "the stop did not end the probe";
    }
    CToolProcessBase::SetStopGraceForTests(grace);
    // GetTickCount values are unsigned, so the difference stays right even across a wrap.
    EXPECT_LT(endedAt - stoppedAt, 10000u) << "the probe waited out the stop grace";
    EXPECT_EQ(PROBE_STOPPED, opened) << "stopped, not a file that cannot be probed";
    EXPECT_EQ(PROBE_STOPPED, probed) << "a raised flag ends the next probe too";
    EXPECT_EQ(0u, item.Flags & MEDIA_FILE_PROBED);
    EXPECT_EQ(0u, again.Flags & MEDIA_FILE_PROBED);
    for (DWORD pid : enginetest::ReadPids(pids))
        EXPECT_FALSE(enginetest::IsProcessListed(pid)) << "process " << pid << " still runs";
}

// A flag already at 2 before the call gives PROBE_STOPPED and empties the record's Format. A tool
// exiting 1 with the flag at 0 gives the distinct PROBE_FAILED.
TEST_F(ProbeFakeTest, StoppedProbeLeavesTheRecordAsResetAndAFailedOneIsNoStop)
{
    Script(L"hang\n");
    volatile int stop = 2;
    CMediaInfoRecord r;
    r.Format = L"old";
    EXPECT_EQ(PROBE_STOPPED, r.Probe(L"C:\\slow.mp4", &stop));
    EXPECT_TRUE(r.Format.IsEmpty());

    Script(L"exit 1\n");
    stop = 0;
    EXPECT_EQ(PROBE_FAILED, r.Probe(L"C:\\slow.mp4", &stop));
}

// The fake prints probe.json by a relative name, which it can find only if it runs in the media
// folder. Equal current folders before and after show ours was never changed.
TEST_F(ProbeFakeTest, ToolRunsInTheMediaFolderWithoutChangingOurs)
{
    // A relative output name resolves against the tool's current folder.
    CString media = m_folder + L"\\media";
    CreateDirectoryW(media, nullptr);
    ASSERT_TRUE(enginetest::WriteUtf8File(media + L"\\clip.mp4", L"x"));
    ASSERT_TRUE(enginetest::WriteUtf8File(media + L"\\probe.json", kMinimalJson));
    Script(L"stdout_file probe.json\n");
    wchar_t before[MAX_PATH * 2];
    GetCurrentDirectoryW(MAX_PATH * 2, before);

    CMediaInfoRecord r;
    int result = r.Probe(media + L"\\clip.mp4", nullptr);
    wchar_t after[MAX_PATH * 2];
    GetCurrentDirectoryW(MAX_PATH * 2, after);
    // The folders are compared before the result is asserted, so a changed folder is reported even
    // if the probe failed.
    EXPECT_STREQ(before, after);
    ASSERT_EQ(0, result);
    EXPECT_EQ(1, r.AudioStreams.GetSize());
    // The media file holds the single letter "x", so its size is 1; the size of probe.json would
    // differ.
    EXPECT_EQ(1, r.Size) << "the size of the media file";
}

}  // namespace
