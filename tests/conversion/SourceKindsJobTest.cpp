// Real conversions of the sources that phones and music files bring: pictures of 10 bits or of
// full chroma (4:2:2, 4:4:4), and an audio file with its cover picture. The clips are made here.
#include "JobTestFixtures.h"

#include <vector>

#include "conversion/MediaCatalog.h"
#include "image/RasterImage.h"
#include "engine/MediaInfo.h"

namespace convtest {
namespace {

// Three seconds of sound with a PNG cover attached, as a tagged MP3 carries it.
CString CoverClip()
{
    static CString clip;
    if (clip.IsEmpty())
        clip = MakeClip(L"song with cover.mp3",
                        L"-f lavfi -i sine=frequency=440:duration=3 -f lavfi -i testsrc=size=200x200:rate=1:duration=1"
                        L" -map 0:a -map 1:v -frames:v 1 -c:a libmp3lame -c:v png -disposition:v attached_pic"
                        L" -id3v2_version 3");
    return clip;
}

// Three seconds of sound with a cover wider than high, in four quarters of their own colour:
// red, lime (above), blue, white (below).
CString QuarteredCoverClip()
{
    static CString clip;
    if (clip.IsEmpty())
        clip = MakeClip(L"song with quartered cover.mp3",
                        L"-f lavfi -i sine=frequency=440:duration=3 -f lavfi -i color=c=red:s=100x60:d=1"
                        L" -f lavfi -i color=c=lime:s=100x60:d=1 -f lavfi -i color=c=blue:s=100x60:d=1"
                        L" -f lavfi -i color=c=white:s=100x60:d=1"
                        L" -filter_complex \"[1:v][2:v]hstack[t];[3:v][4:v]hstack[b];[t][b]vstack[v]\""
                        L" -map 0:a -map \"[v]\" -frames:v 1 -c:a libmp3lame -c:v png -disposition:v attached_pic"
                        L" -id3v2_version 3");
    return clip;
}

// One picture of a video at 'seconds', as a BMP file beside it, loaded; false when none came.
bool GrabPicture(const CString& video, LPCWSTR seconds, CRasterImage& picture)
{
    const CString bmp = video + L".bmp";
    const CString line = L"\"" + GetEnv(L"TEST_FFMPEG_DIR") + L"\\ffmpeg.exe\" -v error -y -ss " + seconds + L" -i \"" +
                         video + L"\" -frames:v 1 \"" + bmp + L"\"";
    return RunHidden(line, 120000) == 0 && picture.Load(bmp);
}

// Whether the pixel at (x, y) from the top left is near the colour.
::testing::AssertionResult ColourAt(const CRasterImage& picture, int x, int y, int red, int green, int blue)
{
    const RGBQUAD q = picture.GetPixelColor(x, picture.GetHeight() - 1 - y, false);
    if (abs(q.rgbRed - red) <= 40 && abs(q.rgbGreen - green) <= 40 && abs(q.rgbBlue - blue) <= 40)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << (int)q.rgbRed << "," << (int)q.rgbGreen
                                         << "," << (int)q.rgbBlue << ", not " << red << "," << green << "," << blue;
}

// An output name of its own for each job of a test.
CString NameOf(LPCWSTR tag, size_t index)
{
    CString name;
    name.Format(L"%s %d", tag, (int)index);
    return name;
}

void FinishAll(std::vector<std::unique_ptr<JobRun>>& runs)
{
    std::vector<CNotifyWindow*> windows;
    for (auto& run : runs)
        windows.push_back(&run->window);
    ASSERT_TRUE(PumpUntilFinished(windows, 300000));
}

using SourceKindsJobTest = RealJobTest;

// A phone's 10-bit picture or a 4:4:4 one keeps its format in an H.264, HEVC, VP9 or MPEG-2
// encoder, in profiles that most players refuse (and that the device profiles cannot encode at
// all); raw frames of it cannot be stored in an AVI. The outputs are 8-bit 4:2:0.
TEST_F(SourceKindsJobTest, PicturesOfMoreBitsOrFullerChromaBecomeWhatPlayersPlay)
{
    REQUIRE_STAGE();
    const struct {
        const wchar_t* format;
        const wchar_t* preset;
        const wchar_t* pixels;
    } outputs[] = {
        {L"VF_mp4", L"H.264", L"yuv420p"},         {L"VF_mp4.web", L"Auto", L"yuv420p"},
        {L"VF_Apple.iPhone", L"Auto", L"yuv420p"}, {L"VF_Android", L"H.264 - 240p", L"yuv420p"},
        {L"VF_mp4", L"HEVC", L"yuv420p"},          {L"VF_webm", L"VP9", L"yuv420p"},
        {L"VF_mpeg2", L"Auto", L"yuv420p"},        {L"VF_avi", L"Raw video", L"bgr24"},
    };
    for (const wchar_t* pixels : {L"yuv420p10le", L"yuv444p", L"yuv422p", L"yuv444p10le"}) {
        SCOPED_TRACE(CStringA(pixels).GetString());
        const CString source = MakeClip(CString(L"picture ") + pixels + L".mp4",
                                        L"-f lavfi -i testsrc=duration=1:size=160x120:rate=25 -f lavfi -i sine=duration=1"
                                        L" -c:v libx264 -pix_fmt " + CString(pixels) + L" -c:a aac -shortest");
        ASSERT_FALSE(source.IsEmpty());
        CMediaInfoRecord probed;
        ASSERT_EQ(0, probed.Probe(source, nullptr));
        ASSERT_EQ(1, (int)probed.VideoStreams.GetSize());
        EXPECT_STREQ(pixels, probed.VideoStreams[0]->PixelFormat);

        std::vector<std::unique_ptr<JobRun>> runs;
        for (const auto& o : outputs)
            runs.push_back(Start(source, o.format, o.preset, NameOf(pixels, runs.size())));
        FinishAll(runs);
        for (size_t i = 0; i < runs.size(); ++i) {
            SCOPED_TRACE(CStringA(CString(outputs[i].format) + L" " + outputs[i].preset).GetString());
            const CMediaConvertJob& job = runs[i]->listener.Job;
            ASSERT_EQ(JOB_RESULT_COMPLETED, job.Status.Result) << CStringA(runs[i]->listener.LastDetail()).GetString();
            ASSERT_EQ(1, (int)job.Target.MediaInfo.VideoStreams.GetSize());
            EXPECT_STREQ(outputs[i].pixels, job.Target.MediaInfo.VideoStreams[0]->PixelFormat);
        }
    }
}

// An audio file's cover is one still, marked as the file's picture: a container that takes it so
// refuses any other codec, and one that does not shows one frame at the start. A video output
// shows the cover for the whole sound; an audio output takes the sound alone.
TEST_F(SourceKindsJobTest, AnAudioFilesCoverIsThePictureOfTheWholeVideoAndNoPartOfTheSound)
{
    REQUIRE_STAGE();
    const CString source = CoverClip();
    ASSERT_FALSE(source.IsEmpty());
    CMediaInfoRecord probed;
    ASSERT_EQ(0, probed.Probe(source, nullptr));
    ASSERT_EQ(1, (int)probed.VideoStreams.GetSize());
    EXPECT_EQ(1, probed.VideoStreams[0]->AttachedPicture);

    // Every format the lists show, with its first preset, and two for devices.
    std::vector<CMediaFormat*> formats;
    for (INT_PTR c = 0; c < 2; ++c)
        for (INT_PTR f = 0; f < Store.Categories[c]->Formats.GetSize(); ++f)
            if (!(Store.Categories[c]->Formats[f]->Flags & CATALOG_HIDDEN))
                formats.push_back(Store.Categories[c]->Formats[f]);
    formats.push_back(Store.FindFormat(L"VF_Apple.iPhone"));
    formats.push_back(Store.FindFormat(L"VF_avi.devices"));
    std::vector<std::unique_ptr<JobRun>> runs;
    for (CMediaFormat* format : formats)
        runs.push_back(Start(source, format->Id, L"", NameOf(L"cover", runs.size())));
    FinishAll(runs);
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(CStringA(formats[i]->Id).GetString());
        const CMediaConvertJob& job = runs[i]->listener.Job;
        EXPECT_EQ(JOB_RESULT_COMPLETED, job.Status.Result) << CStringA(runs[i]->listener.LastDetail()).GetString();
        if (job.Status.Result != JOB_RESULT_COMPLETED)
            continue;
        const CMediaInfoRecord& out = job.Target.MediaInfo;
        EXPECT_NEAR(3.0, out.DurationInUs / 1e6, 0.5);
        if (!(formats[i]->Flags & FORMAT_VIDEO)) {
            EXPECT_EQ(0, (int)out.VideoStreams.GetSize());
            continue;
        }
        ASSERT_EQ(1, (int)out.VideoStreams.GetSize());
        const CMediaStream* picture = out.VideoStreams[0];
        EXPECT_EQ(0, picture->AttachedPicture);
        // More than the one frame at the start: the picture lasts (as many frames as the sound
        // takes, or a GIF's one frame that shows for the whole length).
        __int64 frames = picture->Frames;
        if (frames == 0) {
            CProbeTool counter;
            counter.SetPath(GetStage().probe);
            counter.m_options.CountFrames = 1;
            CMediaInfoRecord counted;
            if (counter.Probe(job.Target.Path, counted, nullptr) == 0 && !counted.VideoStreams.IsEmpty())
                frames = counted.VideoStreams[0]->Frames;
        }
        EXPECT_TRUE(frames > 25 || (formats[i]->Id == L"VF_gif" && frames >= 1)) << frames << " frames";
        if (formats[i]->Flags & FORMAT_AUDIO) {
            EXPECT_EQ(1, (int)out.AudioStreams.GetSize());
        }
    }
}

// A cover turned, flipped and negated shows all three in the video, in the dialog's order: a
// quarter turn clockwise, then the flip (together a mirror on the diagonal), then the colours.
TEST_F(SourceKindsJobTest, ACoversTurnFlipAndColourEffectShowInTheVideo)
{
    REQUIRE_STAGE();
    const CString source = QuarteredCoverClip();
    ASSERT_FALSE(source.IsEmpty());
    JobRun run;
    CMediaConvertJob& job = run.listener.Job;
    job.Source.Path = source;
    job.Output.DestinationFolder = Out;
    job.Output.DestinationName = L"turned cover";
    job.Output.FormatKey = L"VF_mp4";
    job.Output.PresetName = L"H.264";
    job.Output.Rotation = 90;
    job.Output.FlipHorizontal = 1;
    job.Output.Negate = 1;
    ASSERT_EQ(0, run.listener.StartJob(run.window.Get()));
    Finish(run, 180000);
    ASSERT_EQ(JOB_RESULT_COMPLETED, job.Status.Result) << CStringA(run.listener.LastDetail()).GetString();
    ASSERT_EQ(1, (int)job.Target.MediaInfo.VideoStreams.GetSize());
    EXPECT_EQ(120, job.Target.MediaInfo.VideoStreams[0]->Width);
    EXPECT_EQ(200, job.Target.MediaInfo.VideoStreams[0]->Height);

    // Late in the sound: the effects hold for every repeat of the still, not only the first.
    CRasterImage picture;
    ASSERT_TRUE(GrabPicture(job.Target.Path, L"2.5", picture));
    ASSERT_EQ(120, picture.GetWidth());
    ASSERT_EQ(200, picture.GetHeight());
    // Red stays at the top left, blue goes to the top right, lime to the bottom left; each shows
    // its opposite colour.
    EXPECT_TRUE(ColourAt(picture, 30, 50, 0, 255, 255));
    EXPECT_TRUE(ColourAt(picture, 90, 50, 255, 255, 0));
    EXPECT_TRUE(ColourAt(picture, 30, 150, 255, 0, 255));
    EXPECT_TRUE(ColourAt(picture, 90, 150, 0, 0, 0));
}

}  // namespace
}  // namespace convtest
