// The encoder driver with the real encoder tool and ffmpeg in a scratch Modules folder: a
// conversion followed by progress records, the driver's own encoder settings, a stop by reply,
// frame grabs and the thumbnail retry schedule on clips made here by ffmpeg.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <memory>

#include "EngineTestSupport.h"
#include "encoder_test_support.h"
#include "engine/EncoderTool.h"
#include "engine/MediaItem.h"
#include "engine/SystemHelpers.h"
#include "engine/ThumbnailGrab.h"
#include "engine/ToolProcess.h"
#include "image/RasterImage.h"

using namespace enginetest;
using namespace enctest;

namespace {

// Runs the encoder driver end to end against the real encoder tool and ffmpeg, on clips that
// ffmpeg generates once for the whole suite. SetUpTestSuite lays out the Modules folder, locates
// ffprobe and makes the clips, and records any failure in s_problem. SetUp then turns that failure
// into a failure of every test, and otherwise gives each test a popup window that hands
// WM_COPYDATA messages to CEncoderTool::DispatchCopyData. Launches go through OnWorker, so they
// run off the thread that owns the window. ProbedSeconds and MeanDifference check the lengths and
// pictures of what was produced.
class EncoderRealTest : public testing::Test {
protected:
    // Any missing setting or failed step stops here with s_problem set and the later statics left
    // empty. The tests still run, and each fails in SetUp with that message.
    static void SetUpTestSuite()
    {
        CString bin = EnvFolder(L"TEST_BIN_DIR"), ff = EnvFolder(L"TEST_FFMPEG_DIR"), temp = EnvFolder(L"TEST_TEMP_DIR");
        if (bin.IsEmpty() || ff.IsEmpty() || temp.IsEmpty()) {
            s_problem = "TEST_BIN_DIR, TEST_FFMPEG_DIR and TEST_TEMP_DIR must be set";
            return;
        }
        // The accented name makes the encoder run from a path outside plain ASCII. Failures of
        // CreateDirectoryW are not checked; a folder that is still missing shows up as a failed
        // copy just below.
        CString modules = temp + L"\\encoder modules \u00e9";
        CreateDirectoryW(modules, nullptr);
        CreateDirectoryW(modules + L"\\ffmpeg", nullptr);
        s_encoder = modules + L"\\Velkor.exe";
        // ffmpeg is large: copied once, the tool at every run so that it is the one just built.
        if (!CopyFileW(bin + L"\\Velkor.exe", s_encoder, FALSE) ||
            (!FileExists(modules + L"\\ffmpeg\\ffmpeg.exe") &&
             !CopyFileW(ff + L"\\ffmpeg.exe", modules + L"\\ffmpeg\\ffmpeg.exe", FALSE))) {
            s_problem = "cannot lay out the Modules folder with Velkor.exe and ffmpeg.exe";
            return;
        }
        // ffprobe is run from the folder it was given in, not from the Modules folder.
        s_ffprobe = ff + L"\\ffprobe.exe";
        // The folder name holds accented and Greek letters, and the clip names hold spaces,
        // parentheses and an ampersand, so every command line built from these paths has to quote
        // them.
        s_clips = FreshFolder(temp + L"\\encoder clips \u00e9 \u03a9");

        // -y lets ffmpeg overwrite clips left by an earlier run. Each entry's args follow this
        // prefix, with its quoted output path last.
        CString ffmpeg = L"\"" + ff + L"\\ffmpeg.exe\" -v error -y ";
        const CString x264 = L" -c:v libx264 -preset ultrafast -pix_fmt yuv420p";
        // The black-start clip is 5.5 s of black followed by 3 s of test pattern, 8.5 s in all,
        // which the thumbnail test gives as its duration. The dark-then-bright clip is 1.2 s of
        // black plus 0.6 s of pattern, 1.8 s in all.
        struct {
            CString* path;
            const wchar_t* name;
            CString args;
        } clips[] = {
            {&s_clip, L"clip (6 s).mp4",
             L"-f lavfi -i testsrc=duration=6:size=320x240:rate=25 -f lavfi -i sine=frequency=440:duration=6" + x264 +
                 L" -c:a aac -shortest"},
            {&s_long, L"long & slow.mp4",
             L"-f lavfi -i testsrc=duration=40:size=640x360:rate=25 -f lavfi -i sine=frequency=440:duration=40" +
                 x264 + L" -c:a aac -shortest"},
            {&s_blackStart, L"black start.mp4",
             L"-f lavfi -i color=c=black:size=320x240:rate=25:duration=5.5"
             L" -f lavfi -i testsrc=duration=3:size=320x240:rate=25"
             L" -filter_complex [0:v][1:v]concat=n=2:v=1:a=0" + x264},
            {&s_dark, L"dark.mp4", L"-f lavfi -i color=c=0x080808:size=320x240:rate=25:duration=3" + x264},
            {&s_short, L"short (0.5 s).mp4", L"-f lavfi -i testsrc=duration=0.5:size=320x240:rate=25" + x264},
            {&s_darkThenBright, L"dark then bright (1.8 s).mp4",
             L"-f lavfi -i color=c=black:size=320x240:rate=25:duration=1.2"
             L" -f lavfi -i testsrc=duration=0.6:size=320x240:rate=25"
             L" -filter_complex [0:v][1:v]concat=n=2:v=1:a=0" + x264},
        };
        for (auto& c : clips) {
            *c.path = s_clips + L"\\" + c.name;
            // A zero exit code alone is not enough; the clip file must also exist.
            if (RunAndWait(ffmpeg + c.args + L" \"" + *c.path + L"\"") != 0 || !FileExists(*c.path)) {
                s_problem = "ffmpeg could not make a clip";
                return;
            }
        }
    }

    void SetUp() override
    {
        // A fatal failure in SetUp keeps gtest from running the test body.
        if (!s_problem.empty())
            FAIL() << s_problem;
        // Only WM_COPYDATA is claimed. The value DispatchCopyData returns becomes the message
        // result, which is the reply the sending process receives.
        m_window.reset(new CTestWindow(WS_POPUP, 0, 0, 20, 20, [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT& r) {
            if (msg != WM_COPYDATA)
                return false;
            r = CEncoderTool::DispatchCopyData((const COPYDATASTRUCT*)lParam);
            return true;
        }));
        m_host.EncoderTool = s_encoder;
    }

    int OnWorker(const std::function<int()>& work)
    {
        // -99 marks a result that work never returned.
        int result = -99;
        CPumpedThread worker([&] { result = work(); });
        // The launch runs on its own thread while this thread, which owns the window, waits in
        // Join. The expectation fails the test if the worker does not end within the 300000 limit.
        EXPECT_TRUE(worker.Join(300000));
        return result;
    }

    // The container's duration in seconds as ffprobe reads it; -1 when it cannot.
    static double ProbedSeconds(const CString& path)
    {
        // The probe writes to a file that is then read back. The old file is deleted first, so a
        // failed run cannot leave an earlier probe's number to be read.
        CString out = s_clips + L"\\probe.txt";
        DeleteFileW(out);
        CToolProcessBase probe;
        probe.SetPath(s_ffprobe);
        CString args = L"-v error -show_entries format=duration -of default=nw=1:nk=1 \"" + path + L"\"";
        if (probe.Run(MakeToolCommandWithOutput(s_ffprobe, args, out), nullptr) != 0)
            return -1;
        CString text = ReadUtf8File(out);
        // Empty output gives -1. Any other text goes through _wtof, which yields 0 for text that
        // is not a number.
        return text.IsEmpty() ? -1 : _wtof(text);
    }

    static std::string s_problem;
    static CString s_encoder, s_ffprobe, s_clips, s_clip, s_long, s_blackStart, s_dark, s_short, s_darkThenBright;
    std::unique_ptr<CTestWindow> m_window;
    CEncoderTestHost m_host;
};

std::string EncoderRealTest::s_problem;
CString EncoderRealTest::s_encoder, EncoderRealTest::s_ffprobe, EncoderRealTest::s_clips, EncoderRealTest::s_clip,
    EncoderRealTest::s_long, EncoderRealTest::s_blackStart, EncoderRealTest::s_dark, EncoderRealTest::s_short,
    EncoderRealTest::s_darkThenBright;

// Averages, over all pixels, the summed absolute red, green and blue differences, giving a value
// from 0 to 765; a pixel off by 10 in each channel adds 30. Images of different sizes, or of zero
// width, give 1e9, so any less-than check on them fails.
double MeanDifference(const CRasterImage& a, const CRasterImage& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetWidth() == 0)
        return 1e9;
    double total = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) {
            RGBQUAD p = a.GetPixelColor(x, y, false), q = b.GetPixelColor(x, y, false);
            total += abs(p.rgbRed - q.rgbRed) + abs(p.rgbGreen - q.rgbGreen) + abs(p.rgbBlue - q.rgbBlue);
        }
    return total / (a.GetWidth() * a.GetHeight());
}

TEST_F(EncoderRealTest, ConversionReportsItsProgressToTheWindow)
{
    CRecordingListener listener;
    CEncoderTool driver;
    ASSERT_EQ(0, driver.InitWithListener(s_encoder, GetParentFolder(s_encoder) + L"\\Presets", m_window->Get(), &listener));
    CEncoderOptions o;
    o.Input1Path = s_clip;
    o.VideoCodec = L"libx264";
    o.VideoExtraOptions = L"-preset ultrafast";
    o.Width = 160;
    o.Height = 120;
    o.AudioCodec = L"aac";
    o.AudioBitRate = 96000;
    o.OutputFormat = L"mp4";
    o.OutputPath = s_clips + L"\\converted \u00e9 (1).mp4";
    EXPECT_EQ(0, OnWorker([&] { return driver.Launch(o, nullptr); }));
    ASSERT_TRUE(FileExists(o.OutputPath));
    EXPECT_NEAR(6.0, ProbedSeconds(o.OutputPath), 0.2);

    std::vector<const char*> names = listener.Names();
    // At least four records: begin then started at the front, ended then end at the back, and any
    // progress records in between.
    ASSERT_GE(names.size(), 4u);
    EXPECT_STREQ("begin", names.front());
    EXPECT_STREQ("started", names[1]);
    EXPECT_STREQ("end", names.back());
    EXPECT_STREQ("ended", names[names.size() - 2]);
    EncoderProgressBlock last = driver.GetLastBlock();
    // The last progress block carries the clip's 6 s length in microseconds, within 0.3 s, and a
    // position within 0.5 s of it.
    EXPECT_NEAR(6000000.0, (double)last.TotalDurationUs, 300000.0);
    EXPECT_NEAR(6000000.0, (double)last.PositionUs, 500000.0);
    EXPECT_GT(last.BytesWritten, 0);
}

TEST_F(EncoderRealTest, BufferSizeAndThreadCountReachTheEncoder)
{
    CEncoderTool driver;
    ASSERT_EQ(0, driver.InitWithListener(s_encoder, nullptr, m_window->Get(), nullptr));
    // These are set between InitWithListener and Launch. The test checks only that an encode with
    // them and with ENCODER_ALLOW_THREADS still completes with the full 6 s.
    driver.m_nBufferSize = 1000000;
    driver.m_nThreadCount = 2;
    CEncoderOptions o;
    o.Flags = ENCODER_ALLOW_THREADS;
    o.Input1Path = s_clip;
    o.VideoCodec = L"libx264";
    o.VideoExtraOptions = L"-preset ultrafast -maxrate 600000";
    o.VideoBitRate = 400000;
    o.Width = 160;
    o.Height = 120;
    o.AudioCodec = L"aac";
    o.OutputFormat = L"mp4";
    o.OutputPath = s_clips + L"\\buffered \u00e9.mp4";
    // The file is deleted first, so the existence check below proves that this run wrote it.
    DeleteFileW(o.OutputPath);
    EXPECT_EQ(0, OnWorker([&] { return driver.Launch(o, nullptr); }));
    ASSERT_TRUE(FileExists(o.OutputPath));
    EXPECT_NEAR(6.0, ProbedSeconds(o.OutputPath), 0.2);
}

TEST_F(EncoderRealTest, AStopByReplyEndsTheEncoderAndLeavesAShorterFile)
{
    CRecordingListener listener;
    // With StopAtPositionUs at 2000000, the run must end early. The checks below want a non-zero
    // result, under 60000 ms by GetTickCount, and an output between 1.5 s and 30 s long from the
    // 40 s clip.
    listener.StopAtPositionUs = 2000000;
    CEncoderTool driver;
    driver.InitWithListener(s_encoder, nullptr, m_window->Get(), &listener);
    CEncoderOptions o;
    o.Input1Path = s_long;
    o.VideoCodec = L"libx264";
    // Paced to the clip's own clock: a fast machine would otherwise be far past the stop
    // position by the time the first progress report arrives.
    o.VideoExtraOptions = L"-preset slow -filter:v realtime";
    o.AudioCodec = L"aac";
    o.OutputFormat = L"matroska";
    o.OutputPath = s_clips + L"\\stopped.mkv";
    DWORD start = GetTickCount();
    int result = OnWorker([&] { return driver.Launch(o, nullptr); });
    DWORD elapsed = GetTickCount() - start;
    EXPECT_NE(0, result) << "a stopped encode is not a finished one";
    EXPECT_LT(elapsed, 60000u);

    // Nothing holds the output any more: the encoder and its ffmpeg have ended.
    CHandle exclusive(CreateFileW(o.OutputPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(exclusive.IsValid());
    exclusive.Close();
    double seconds = ProbedSeconds(o.OutputPath);
    EXPECT_GE(seconds, 1.5) << "what was encoded before the stop is kept";
    EXPECT_LT(seconds, 30.0);
    EXPECT_LT(driver.GetLastBlock().PositionUs, 30000000);
}

TEST_F(EncoderRealTest, FrameGrabsLoadAsJpeg)
{
    CString grab = s_clips + L"\\grab";
    // A width and height of 0 keep the clip's 320x240, while 160x120 scales the frame. The output
    // name has no extension, yet it still loads as JPEG.
    EXPECT_EQ(0, GrabFrameToFile(s_clip, grab, 1000, 0, 0, nullptr, nullptr));
    CRasterImage image;
    ASSERT_TRUE(image.Load(grab, ImageTypeJPG)) << image.GetLastError();
    EXPECT_EQ(320, image.GetWidth());
    EXPECT_EQ(240, image.GetHeight());
    EXPECT_EQ(1, HasImageDetail(&image));

    CString small = s_clips + L"\\small grab.jpg";
    EXPECT_EQ(0, GrabFrameToFile(s_clip, small, 2000, 160, 120, nullptr, nullptr));
    ASSERT_TRUE(image.Load(small, ImageTypeJPG));
    EXPECT_EQ(160, image.GetWidth());

    CString beyond = s_clips + L"\\beyond the end";
    // 60000 ms lies past the end of the 6 s clip, so the grab fails with -1.
    EXPECT_EQ(-1, GrabFrameToFile(s_clip, beyond, 60000, 0, 0, nullptr, nullptr));

    CRasterImage job;
    EXPECT_EQ(0, GrabJobThumbnail(s_clip, job, JOB_THUMBNAIL_TIME_MS, nullptr));
    EXPECT_EQ(320, job.GetWidth());
}

TEST_F(EncoderRealTest, ThumbnailsSkipADarkOpening)
{
    // A fresh folder for the host, so the file count below sees only this item's thumbnail.
    m_host.TempFolder = FreshFolder(s_clips + L"\\thumbs");
    CMediaItem item;
    item.Path = s_blackStart;
    item.Kind = MEDIA_KIND_VIDEO;
    // 8.5 s is the 5.5 s of black plus the 3 s of test pattern.
    item.MediaInfo.DurationInUs = 8500000;
    ASSERT_EQ(0, MediaThumbnail::EnsureThumbnail(item, 0));
    EXPECT_EQ(160, item.Thumbnail.GetWidth());
    EXPECT_EQ(1, HasImageDetail(&item.Thumbnail));
    CRasterImage saved;
    EXPECT_TRUE(saved.Load(item.ThumbnailFile, ImageTypeJPG));
    EXPECT_EQ(1, CountFiles(m_host.TempFolder));

    // The grabs at 0, 2000 and 4000 ms are black, so the picture is the frame at 6000 ms.
    CRasterImage frames[2];
    // The reference frames are shrunk to 160x120 with black fill, like the thumbnail. The
    // thumbnail must match the 6000 ms frame with a mean difference under 1, and differ from the
    // 8000 ms frame by more than 5.
    const int at[2] = {6000, 8000};
    for (int i = 0; i < 2; ++i) {
        CString file = s_clips + L"\\frame";
        ASSERT_EQ(0, GrabFrameToFile(s_blackStart, file, at[i], 0, 0, nullptr, nullptr));
        ASSERT_TRUE(frames[i].Load(file, ImageTypeJPG));
        RGBQUAD black = {0, 0, 0, 0};
        ASSERT_TRUE(frames[i].MakeThumbnail(160, 120, black));
    }
    EXPECT_LT(MeanDifference(item.Thumbnail, frames[0]), 1.0);
    EXPECT_GT(MeanDifference(item.Thumbnail, frames[1]), 5.0);

    CMediaItem dark;
    dark.Path = s_dark;
    dark.Kind = MEDIA_KIND_VIDEO;
    // A 3 s clip of near-black 0x080808 gives no usable picture at any grab, so EnsureThumbnail
    // returns -1 and leaves no file.
    dark.MediaInfo.DurationInUs = 3000000;
    m_host.TempFolder = FreshFolder(s_clips + L"\\dark thumbs");
    EXPECT_EQ(-1, MediaThumbnail::EnsureThumbnail(dark, 0));
    EXPECT_TRUE(dark.ThumbnailFile.IsEmpty());
    EXPECT_EQ(0, CountFiles(m_host.TempFolder)) << "the failed grabs leave no file";
    // TempFilesMade counts across this whole test, so 2 is one name for the black-start item and
    // one for the dark item.
    EXPECT_EQ(2, m_host.TempFilesMade) << "one temporary name per item";
}

// Clips shorter than "Thumbnail.Time" or than the step to the next grab get their picture from
// inside them, the retry after a dark frame too; a clip whose length is not known gets its first
// picture when the time asked for lies beyond its end.
TEST_F(EncoderRealTest, ShortClipsGetAPictureFromInsideThem)
{
    // With 1000 ms, the first grab lies past the end of the 0.5 s clip and falls in the black
    // opening of the 1.8 s clip.
    m_host.ThumbnailTimeMs = 1000;
    const double shortSeconds = ProbedSeconds(s_short), darkThenBrightSeconds = ProbedSeconds(s_darkThenBright);
    // These asserts pin the lengths ffmpeg produced: the short clip between 0.3 and 0.9 s, below
    // the 1000 ms time, and the other under 1.9 s.
    ASSERT_GT(shortSeconds, 0.3);
    ASSERT_LT(shortSeconds, 0.9);
    ASSERT_LT(darkThenBrightSeconds, 1.9);
    // The short clip appears twice, once with its probed length and once with 0, a length that is
    // not known.
    const struct {
        CString path;
        __int64 durationUs;
    } clips[] = {
        {s_short, (__int64)(shortSeconds * 1e6)},
        {s_short, 0},
        {s_darkThenBright, (__int64)(darkThenBrightSeconds * 1e6)},
    };
    for (const auto& clip : clips) {
        m_host.TempFolder = FreshFolder(s_clips + L"\\short thumbs");
        CMediaItem item;
        item.Path = clip.path;
        item.Kind = MEDIA_KIND_VIDEO;
        item.MediaInfo.DurationInUs = clip.durationUs;
        EXPECT_EQ(0, MediaThumbnail::EnsureThumbnail(item, 0)) << CStringA(clip.path).GetString() << " " << clip.durationUs;
        EXPECT_EQ(1, HasImageDetail(&item.Thumbnail));
        EXPECT_TRUE(FileExists(item.ThumbnailFile));
    }
    // A converter job's picture of a source or an output shorter than its time: whose length the
    // grab is not told (the output's is grabbed while it is still being probed).
    CRasterImage job;
    EXPECT_EQ(0, GrabJobThumbnail(s_short, job, JOB_THUMBNAIL_TIME_MS, nullptr));
    EXPECT_TRUE(job.IsValid());
}

}  // namespace
