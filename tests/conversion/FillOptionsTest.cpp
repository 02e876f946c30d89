// How formats turn a preset and synthetic source streams into encoder options, compared as the
// encoder's argument lists.
#include <gtest/gtest.h>

#include <memory>

#include "conversion/FormatCatalog.h"
#include "conversion/MediaConvertRunner.h"
#include "engine/EncoderTool.h"
#include "engine/MediaInfo.h"

namespace {

CMediaStream Video(int width, int height, int rateNum = 25, int rateDen = 1, int bitRate = 5000000)
{
    CMediaStream s;
    s.Type = MEDIA_STREAM_VIDEO;
    s.Width = width;
    s.Height = height;
    s.FrameRateNum = rateNum;
    s.FrameRateDen = rateDen;
    s.BitRate = bitRate;
    return s;
}

CMediaStream Audio(int channels = 2, int sampleRate = 48000, int bitRate = 128000)
{
    CMediaStream s;
    s.Type = MEDIA_STREAM_AUDIO;
    s.Channels = channels;
    s.SampleRate = sampleRate;
    s.BitRate = bitRate;
    return s;
}

class FillOptionsTest : public testing::Test {
protected:
    CMediaFormat* Format(const wchar_t* key)
    {
        m_formats.emplace_back(CBuiltInFormat::Create(key));
        CMediaFormat* format = m_formats.back().get();
        if (format)
            format->LoadBuiltInPresets();
        return format;
    }

    // The argument list for the preset of the format, with options as the runner left them.
    CString Args(CMediaFormat* format, const wchar_t* presetName, const CMediaStream* video,
                 const CMediaStream* audio, int* result = nullptr)
    {
        const CMediaPreset* preset = format->FindPreset(presetName);
        EXPECT_TRUE(preset != nullptr);
        if (!preset)
            return CString();
        const int r = format->FillEncoderOptions(Options, *preset, video, audio);
        if (result)
            *result = r;
        CEncoderToolBase driver;
        CString out;
        driver.BuildArgs(out, Options);
        return out;
    }

    void SetUp() override
    {
        Options.Input1Path = L"C:\\in\\clip.mov";
        Options.OutputPath = L"C:\\out\\clip.x";
    }

    CEncoderOptions Options;
    std::vector<std::unique_ptr<CMediaFormat>> m_formats;
};

TEST_F(FillOptionsTest, Mp4H264OnA1080pSourceKeepsTheSourceValues)
{
    CMediaStream v = Video(1920, 1080), a = Audio();
    EXPECT_STREQ(L"-i \"C:\\in\\clip.mov\" -codec:v libx264 -q:v 0 -codec:a libfdk_aac -q:a 0 -f mp4"
                 L" \"C:\\out\\clip.x\" -y",
                 Args(Format(L"VF_mp4"), L"H.264", &v, &a));
    // The encoder is multi-threaded: "-threads" may be written when the driver has a count.
    EXPECT_EQ(ENCODER_ALLOW_THREADS, Options.Flags & ENCODER_ALLOW_THREADS);
}

TEST_F(FillOptionsTest, SizedPresetWritesSizeAndProfile)
{
    CMediaStream v = Video(1920, 1080), a = Audio();
    EXPECT_STREQ(L"-i \"C:\\in\\clip.mov\" -codec:v libx264 -s 1280x720 -q:v 0 -profile:v \"main\""
                 L" -codec:a libfdk_aac -q:a 0 -f mp4 \"C:\\out\\clip.x\" -y",
                 Args(Format(L"VF_mp4"), L"H.264 - HD 720p", &v, &a));
}

TEST_F(FillOptionsTest, MissingStreamsAndAudioFormatsSwitchStreamsOff)
{
    CMediaStream v = Video(640, 480), a = Audio();
    CMediaFormat* mp4 = Format(L"VF_mp4");
    EXPECT_STREQ(L"-i \"C:\\in\\clip.mov\" -vn -codec:a libfdk_aac -q:a 0 -f mp4 \"C:\\out\\clip.x\" -y",
                 Args(mp4, L"H.264", nullptr, &a));
    Options.Reset();
    Options.Input1Path = L"C:\\in\\clip.mov";
    EXPECT_STREQ(L"-i \"C:\\in\\clip.mov\" -codec:v libx264 -q:v 0 -an -f mp4 -y", Args(mp4, L"H.264", &v, nullptr));

    Options.Reset();
    EXPECT_STREQ(L"-vn -codec:a libmp3lame -b:a 128000 -f mp3 -y", Args(Format(L"AF_mp3"), L"Low Quality", &v, &a));

    // A preset that turns its video off gives an audio-only encode.
    Options.Reset();
    CMediaPreset* preset = mp4->FindPreset(L"H.264");
    preset->Settings.Video.Flags |= PRESET_STREAM_OFF;
    EXPECT_STREQ(L"-vn -codec:a libfdk_aac -q:a 0 -f mp4 -y", Args(mp4, L"H.264", &v, &a));
}

TEST_F(FillOptionsTest, AlignFillsTheOddSideFromTheSource)
{
    CMediaStream v = Video(1280, 721), a = Audio();
    EXPECT_STREQ(L"-codec:v libx264 -s 1280x722 -q:v 0 -codec:a libfdk_aac -q:a 0 -f mp4 -y",
                 (Options.Reset(), Args(Format(L"VF_mp4"), L"H.264", &v, &a)));
    EXPECT_EQ(1280, Options.Width);
    EXPECT_EQ(722, Options.Height);
}

TEST_F(FillOptionsTest, QuarterTurnAlignsAndSetsTheAspectOfTheTurnedFrame)
{
    // A 1920 x 1081 frame turned by 90 degrees comes out 1081 wide: the width is the odd side.
    CMediaStream v = Video(1920, 1081), a = Audio();
    Options.Reset();
    Options.Rotation = 90;
    EXPECT_STREQ(L"-codec:v libxvid -s 1082x1920 -aspect 1082:1920 -q:v 0 -filter:v \"transpose=1\""
                 L" -codec:a libfdk_aac -q:a 0 -f mp4 -y",
                 Args(Format(L"VF_mp4"), L"XviD", &v, &a));

    Options.Reset();
    Options.Rotation = 3;
    Args(Format(L"VF_mp4"), L"H.264", &v, &a);
    EXPECT_EQ(1082, Options.Width);
    EXPECT_EQ(1920, Options.Height);

    // Half a turn keeps the frame's sides.
    Options.Reset();
    Options.Rotation = 180;
    Args(Format(L"VF_mp4"), L"H.264", &v, &a);
    EXPECT_EQ(1920, Options.Width);
    EXPECT_EQ(1082, Options.Height);
}

TEST_F(FillOptionsTest, DvPixelFormatBelongsToTheNtscSizeOnly)
{
    CMediaFormat* dv = Format(L"VF_dv");
    ASSERT_TRUE(dv != nullptr);
    CMediaStream v = Video(720, 480, 30000, 1001), a = Audio();
    Options.Reset();
    Args(dv, L"NTSC Compatible", &v, &a);
    EXPECT_STREQ(L"yuv411p", Options.PixelFormat);

    // The same catalogue object next with a PAL job: no 4:1:1 left from the job before.
    CEncoderOptions pal;
    Options = pal;
    CString args = Args(dv, L"PAL Compatible", &v, &a);
    EXPECT_TRUE(Options.PixelFormat.IsEmpty());
    EXPECT_EQ(-1, args.Find(L"-pix_fmt"));
    EXPECT_NE(-1, args.Find(L"-s 720x576"));
}

// H.264, HEVC, VP9 and MPEG-2 encoders keep a 10-bit, 4:2:2, 4:4:4 or RGB picture as it is, in a
// profile that browsers, phones and disc players refuse (and that the device profiles refuse to
// encode); raw frames of such a picture cannot be stored in an AVI. Their outputs take the
// codec's pixel format; an 8-bit 4:2:0 source, or one whose format the probe did not tell, keeps
// its command line, and encoders that take nothing but 4:2:0 convert by themselves.
TEST_F(FillOptionsTest, APictureThatPlayersRefuseIsWrittenInTheCodecsPixelFormat)
{
    const struct {
        const wchar_t* format;
        const wchar_t* preset;
        const wchar_t* pixels;  // for the refused sources; null: none written
    } cases[] = {
        {L"VF_mp4", L"H.264", L"yuv420p"},         {L"VF_mp4.web", L"Auto", L"yuv420p"},
        {L"VF_Apple.iPhone", L"Auto", L"yuv420p"}, {L"VF_Android", L"H.264 - 240p", L"yuv420p"},
        {L"VF_ts", L"H.264", L"yuv420p"},          {L"VF_mp4", L"HEVC", L"yuv420p"},
        {L"VF_webm", L"VP9", L"yuv420p"},          {L"VF_mpeg2", L"Auto", L"yuv420p"},
        {L"VF_DVD", L"PAL - Low Quality", L"yuv420p"}, {L"VF_ts", L"MPEG-2", L"yuv420p"},
        {L"VF_avi", L"Raw video", L"bgr24"},       {L"VF_flm", L"Auto", L"rgba"},
        {L"VF_mp4", L"MPEG-4", nullptr},           {L"VF_webm", L"VP8", nullptr},
    };
    const wchar_t* refused[] = {L"yuv420p10le", L"yuv444p", L"yuv422p", L"yuv444p10le", L"rgb24", L"gray"};
    const wchar_t* kept[] = {L"yuv420p", L"yuvj420p", L"nv12"};
    CMediaStream a = Audio();
    for (const auto& c : cases) {
        SCOPED_TRACE(CStringA(CString(c.format) + L" " + c.preset).GetString());
        CMediaFormat* format = Format(c.format);
        ASSERT_TRUE(format != nullptr);
        CMediaStream v = Video(640, 480);
        Options.Reset();
        const CString untold = Args(format, c.preset, &v, &a);
        EXPECT_EQ(CString(c.format) == L"VF_flm", untold.Find(L"-pix_fmt") >= 0) << CStringA(untold).GetString();
        for (const wchar_t* pixels : kept) {
            v.PixelFormat = pixels;
            Options.Reset();
            EXPECT_STREQ(untold, Args(format, c.preset, &v, &a)) << CStringA(pixels).GetString();
        }
        for (const wchar_t* pixels : refused) {
            v.PixelFormat = pixels;
            Options.Reset();
            const CString args = Args(format, c.preset, &v, &a);
            EXPECT_STREQ(c.pixels ? c.pixels : L"", Options.PixelFormat) << CStringA(pixels).GetString();
            if (!c.pixels) {
                EXPECT_STREQ(untold, args) << CStringA(pixels).GetString();
            }
        }
    }
}

// An audio file's cover is one still: it is repeated at a steady rate for the sound's length (or
// the cut's) as a picture of its own; with no length told, the output takes the sound alone.
TEST_F(FillOptionsTest, ACoverIsRepeatedForTheLengthOfTheSound)
{
    CMediaStream cover = Video(200, 200, 90000, 1, 0), a = Audio();
    cover.AttachedPicture = 1;
    cover.DurationInUs = 3030200;
    a.DurationInUs = 3030204;
    CMediaFormat* mp4 = Format(L"VF_mp4");
    Options.Reset();
    CString args = Args(mp4, L"H.264", &cover, &a);
    for (LPCWSTR part : {L"-r 25/1", L"-filter:v \"loop=75:1:0,setpts=N*1/25/TB\"", L"-disposition:v 0", L"-t 0:00:03.030"})
        EXPECT_NE(-1, args.Find(part)) << CStringA(part).GetString() << " in " << CStringA(args).GetString();
    // A cut keeps its own length; a preset's rate is the still's.
    Options.Reset();
    Options.Input1Start = 1000;
    Options.OutputDuration = 1000;
    args = Args(Format(L"VF_3gp"), L"", &cover, &a);
    EXPECT_NE(-1, args.Find(L"loop=14:1:0,setpts=N*1/15/TB")) << CStringA(args).GetString();
    EXPECT_NE(-1, args.Find(L"-t 0:00:01.000")) << CStringA(args).GetString();

    cover.DurationInUs = a.DurationInUs = 0;
    Options.Reset();
    args = Args(mp4, L"H.264", &cover, &a);
    EXPECT_NE(-1, args.Find(L"-vn")) << CStringA(args).GetString();
    EXPECT_EQ(-1, args.Find(L"loop=")) << CStringA(args).GetString();
}

// A cover's turn, flips and colour effects and its repeat are one chain, the effects first: of two
// "-filter:v" the encoder keeps only the last, and the cover would lose its effects.
TEST_F(FillOptionsTest, ACoversEffectsAndItsRepeatAreOneChain)
{
    CMediaStream cover = Video(200, 120, 90000, 1, 0), a = Audio();
    cover.AttachedPicture = 1;
    cover.DurationInUs = 3030200;
    a.DurationInUs = 3030204;
    Options.Reset();
    // The job's effects, as the runner writes them before the format fills the rest.
    Options.Rotation = 90;
    Options.FlipHorizontal = 1;
    Options.Negate = 1;
    const CString args = Args(Format(L"VF_mp4"), L"H.264", &cover, &a);
    const int first = args.Find(L"-filter:v");
    EXPECT_NE(-1, first) << CStringA(args).GetString();
    EXPECT_EQ(-1, args.Find(L"-filter:v", first + 1)) << CStringA(args).GetString();
    EXPECT_NE(-1, args.Find(L"-filter:v \"transpose=1,hflip,negate,loop=75:1:0,setpts=N*1/25/TB\""))
        << CStringA(args).GetString();
}

TEST_F(FillOptionsTest, Mpeg1RaisesSlowSourcesTo20Fps)
{
    CMediaFormat* mpeg1 = Format(L"VF_mpeg1");
    CMediaStream slow = Video(320, 240, 15, 1), normal = Video(320, 240, 25, 1), a = Audio(2, 44100);
    Options.Reset();
    EXPECT_NE(-1, Args(mpeg1, L"Auto", &slow, &a).Find(L"-r 20/1"));
    EXPECT_EQ(20, Options.RateNum);
    Options.Reset();
    EXPECT_EQ(-1, Args(mpeg1, L"Auto", &normal, &a).Find(L"-r "));
    // A fixed rate of the preset stays.
    Options.Reset();
    EXPECT_NE(-1, Args(mpeg1, L"VCD PAL Compatible", &slow, &a).Find(L"-r 25/1"));
}

TEST_F(FillOptionsTest, ExtraTextsOfCodecsAndFormatGoWhereTheyBelong)
{
    CMediaFormat* mp4 = Format(L"VF_mp4");
    CMediaPreset* preset = mp4->FindPreset(L"H.264");
    preset->VideoCodec->ExtraOptions = L"-x264opts keyint=25";
    preset->AudioCodec->ExtraOptions = L"-cutoff 18000";
    mp4->ExtraOptions = L"-movflags +faststart";
    CMediaStream v = Video(640, 480), a = Audio();
    Options.Reset();
    Options.ExtraOptions1 = L"-metadata title=x";
    EXPECT_STREQ(L"-codec:v libx264 -x264opts keyint=25 -q:v 0 -codec:a libfdk_aac -cutoff 18000 -q:a 0"
                 L" -metadata title=x -movflags +faststart -f mp4 -y",
                 Args(mp4, L"H.264", &v, &a));

    CEncoderOptions options;
    AppendEncoderOptions(options, nullptr);
    AppendEncoderOptions(options, L"");
    EXPECT_TRUE(options.ExtraOptions1.IsEmpty());
    AppendEncoderOptions(options, L"-a 1");
    EXPECT_STREQ(L"-a 1", options.ExtraOptions1);
}

TEST_F(FillOptionsTest, ProfileFallsBackToTheCodecs)
{
    CMediaFormat* iphone = Format(L"VF_Apple.iPhone");
    ASSERT_TRUE(iphone != nullptr);
    CMediaPreset* preset = iphone->FindPreset(L"Auto");
    CMediaStream v = Video(1280, 720), a = Audio();
    preset->Settings.Video.Profile[0] = 0;
    Options.Reset();
    Args(iphone, L"Auto", &v, &a);
    EXPECT_STREQ(L"main", Options.VideoProfile);

    SetPresetText(preset->Settings.Video.Profile, L"high");
    Options.Reset();
    EXPECT_NE(-1, Args(iphone, L"Auto", &v, &a).Find(L"-profile:v \"high\""));
}

TEST_F(FillOptionsTest, HlsKeepsEverySegmentInItsList)
{
    CMediaStream v = Video(640, 480), a = Audio();
    EXPECT_STREQ(L"-i \"C:\\in\\clip.mov\" -hls_list_size 0 -codec:v libx264 -q:v 0 -codec:a libfdk_aac -q:a 0"
                 L" -f hls \"C:\\out\\clip.x\" -y",
                 Args(Format(L"VF_hls"), L"Auto", &v, &a));
    // The base formats leave the list size alone.
    Options.Reset();
    Args(Format(L"VF_mp4"), L"H.264", &v, &a);
    EXPECT_EQ(-1, Options.HlsListSize);
}

TEST_F(FillOptionsTest, ResolvedSettingsCarryMuxerEncoderNamesAndMediaBits)
{
    CMediaFormat* mp3 = Format(L"AF_mp3");
    PresetSettings out;
    memset(&out, 0, sizeof(out));
    CMediaStream a = Audio(6, 96000, 64000);
    EXPECT_EQ(1, mp3->BuildSettings(out, *mp3->FindPreset(L"Medium Quality"), nullptr, &a));
    EXPECT_STREQ(L"mp3", out.Name);
    EXPECT_STREQ(L"libmp3lame", out.Audio.Codec);
    EXPECT_EQ(FORMAT_AUDIO, out.Flags & 0x3);
    EXPECT_EQ(192000, out.Audio.BitRate);
    EXPECT_EQ(0, out.Video.Codec[0]);

    // Without a source stream the preset's values pass unchanged.
    CMediaFormat* mp4 = Format(L"VF_mp4");
    memset(&out, 0, sizeof(out));
    mp4->BuildSettings(out, *mp4->FindPreset(L"H.264 - 240p"), nullptr, nullptr);
    EXPECT_EQ(320, out.Video.Width);
    EXPECT_EQ(240, out.Video.Height);
    EXPECT_EQ(0x3u, out.Flags & 0x3);
}

// A codec that refuses the options stops the fill before anything of the audio side.
class RefusingCodec : public CVideoCodec {
public:
    int AdjustOptions(CEncoderOptions&, const SourceStreamValues&) override { return -1; }
};

TEST_F(FillOptionsTest, RefusingCodecAbortsTheFill)
{
    CMediaFormat* mp4 = Format(L"VF_mp4");
    RefusingCodec refusing;
    refusing.EncoderName = L"refused";
    CMediaPreset preset;
    preset.Settings = mp4->FindPreset(L"H.264")->Settings;
    preset.VideoCodec = &refusing;
    preset.AudioCodec = mp4->FindPreset(L"H.264")->AudioCodec;
    CMediaStream v = Video(640, 480), a = Audio();
    Options.Reset();
    EXPECT_EQ(-1, mp4->FillEncoderOptions(Options, preset, &v, &a));
    EXPECT_TRUE(Options.AudioCodec.IsEmpty());
}

}  // namespace
