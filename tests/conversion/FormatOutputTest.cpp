// Real conversions into formats whose container asks more of an output than their presets say (an
// M4V is an MP4 with picture and sound, a GXF runs at the rate of its television standard, a
// filmstrip is known by its name only), and what a job calls an output of a short clip, whole or
// missing part of it. Outputs are read back by decoding every frame with the probe's own build.
#include "JobTestFixtures.h"

#include <vector>

#include "conversion/MediaCatalog.h"
#include "engine/MediaInfo.h"
#include "framework/Handles.h"

namespace convtest {
namespace {

struct DecodedStream {
    CString type, codec, rate;
    int width = 0, height = 0, channels = 0, sampleRate = 0;
    __int64 frames = -1;
    double seconds = -1;
};

// An output as the probe's build reads it when it decodes every frame: its container, its streams
// with the frames decoded, and whatever the decoders said went wrong.
struct Decoded {
    int exitCode = -1;
    CString format, brand, errors;
    double seconds = -1;
    std::vector<DecodedStream> streams;

    std::vector<const DecodedStream*> Of(LPCWSTR type) const
    {
        std::vector<const DecodedStream*> found;
        for (const DecodedStream& s : streams)
            if (s.type == type)
                found.push_back(&s);
        return found;
    }
};

double SecondsOf(const CString& text)
{
    return text.IsEmpty() || text == L"N/A" ? -1 : _wtof(text);
}

Decoded Decode(const CString& path)
{
    Decoded d;
    CString output;
    d.exitCode = RunCapturing(L"\"" + GetEnv(L"TEST_FFMPEG_DIR") + L"\\ffprobe.exe\" -v error -count_frames"
                              L" -show_entries format=format_name,duration:format_tags=major_brand"
                              L":stream=codec_type,codec_name,width,height,r_frame_rate,channels,sample_rate,"
                              L"nb_read_frames,duration -of compact \"" + path + L"\"",
                              120000, output, d.errors);
    for (CString rest = output; !rest.IsEmpty();) {
        const int end = rest.Find(L'\n');
        CString line = end >= 0 ? rest.Left(end) : rest;
        rest = end >= 0 ? rest.Mid(end + 1) : CString();
        line.TrimRight(L"\r");
        const bool stream = line.Find(L"stream|") == 0, format = line.Find(L"format|") == 0;
        if (!stream && !format)
            continue;
        DecodedStream s;
        for (int at = line.Find(L'|'); at >= 0;) {
            const int next = line.Find(L'|', at + 1);
            const CString field = line.Mid(at + 1, (next >= 0 ? next : line.GetLength()) - at - 1);
            at = next;
            const int eq = field.Find(L'=');
            if (eq < 0)
                continue;
            const CString key = field.Left(eq), value = field.Mid(eq + 1);
            if (format) {
                if (key == L"format_name") d.format = value;
                else if (key == L"duration") d.seconds = SecondsOf(value);
                else if (key == L"tag:major_brand") d.brand = value;
                continue;
            }
            if (key == L"codec_type") s.type = value;
            else if (key == L"codec_name") s.codec = value;
            else if (key == L"r_frame_rate") s.rate = value;
            else if (key == L"width") s.width = _wtoi(value);
            else if (key == L"height") s.height = _wtoi(value);
            else if (key == L"channels") s.channels = _wtoi(value);
            else if (key == L"sample_rate") s.sampleRate = _wtoi(value);
            else if (key == L"nb_read_frames" && value != L"N/A") s.frames = _wtoi64(value);
            else if (key == L"duration") s.seconds = SecondsOf(value);
        }
        if (stream)
            d.streams.push_back(s);
    }
    return d;
}

// Every frame decodes and nothing was reported wrong on the way.
#define EXPECT_CLEAN_DECODE(d)                                                         \
    do {                                                                               \
        EXPECT_EQ(0, (d).exitCode);                                                    \
        EXPECT_STREQ(L"", (d).errors) << CStringA((d).errors).GetString();             \
    } while (0)

class FormatOutputTest : public RealJobTest {
protected:
    // Runs one job per source into the format with the preset (empty: its first) and waits for all.
    std::vector<std::unique_ptr<JobRun>> RunAll(const std::vector<CString>& sources, LPCWSTR format, LPCWSTR preset)
    {
        std::vector<std::unique_ptr<JobRun>> runs;
        std::vector<CNotifyWindow*> windows;
        for (size_t i = 0; i < sources.size(); ++i) {
            CString name;
            name.Format(L"%s %d", preset && *preset ? preset : L"first", (int)i);
            runs.push_back(Start(sources[i], format, preset, name));
            windows.push_back(&runs.back()->window);
        }
        EXPECT_TRUE(PumpUntilFinished(windows, 300000));
        return runs;
    }
};

// The stage's clips are 2 s of 25 frames a second: picture and sound, picture only, sound only.
const double kClipSeconds = 2.0;

TEST_F(FormatOutputTest, AnM4vIsAnMp4WithThePictureAndTheSoundItsPresetNames)
{
    REQUIRE_STAGE();
    const std::vector<CString> sources = {GetStage().av, GetStage().silent, GetStage().tone};
    std::vector<std::unique_ptr<JobRun>> runs = RunAll(sources, L"VF_m4v", L"");
    const bool picture[] = {true, true, false}, sound[] = {true, false, true};
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(CStringA(sources[i]).GetString());
        const CMediaConvertJob& job = runs[i]->listener.Job;
        ASSERT_EQ(JOB_RESULT_COMPLETED, job.Status.Result) << CStringA(runs[i]->listener.LastDetail()).GetString();
        EXPECT_EQ(L".m4v", job.Target.Path.Right(4));
        const Decoded d = Decode(job.Target.Path);
        EXPECT_CLEAN_DECODE(d);
        EXPECT_NE(-1, d.format.Find(L"mp4")) << CStringA(d.format).GetString();
        EXPECT_NEAR(kClipSeconds, d.seconds, 0.1);
        const auto video = d.Of(L"video"), audio = d.Of(L"audio");
        ASSERT_EQ(picture[i] ? 1u : 0u, video.size());
        ASSERT_EQ(sound[i] ? 1u : 0u, audio.size());
        if (picture[i]) {
            // The brand that tells players and devices an M4V video from any MP4.
            EXPECT_STREQ(L"M4V ", d.brand);
            EXPECT_STREQ(L"h264", video[0]->codec);
            EXPECT_EQ(50, video[0]->frames);
        }
        if (sound[i]) {
            EXPECT_STREQ(L"aac", audio[0]->codec);
            EXPECT_NEAR(kClipSeconds, audio[0]->seconds, 0.1);
        }
    }
}

TEST_F(FormatOutputTest, AGxfRunsForTheSourcesLengthAtTheRateOfItsStandard)
{
    REQUIRE_STAGE();
    const struct {
        const wchar_t* preset;
        CString source;
        int height;
        const wchar_t* rate;
        int frames;  // the clip's length at that rate: frames converted, not the source's re-stamped
        bool sound;
    } cases[] = {
        {L"NTSC", GetStage().av, 480, L"30000/1001", 60, true},
        {L"PAL", GetStage().av, 576, L"25/1", 50, true},
        {L"NTSC", GetStage().silent, 480, L"30000/1001", 60, false},
    };
    std::vector<std::unique_ptr<JobRun>> runs;
    std::vector<CNotifyWindow*> windows;
    for (const auto& c : cases) {
        runs.push_back(Start(c.source, L"VF_gxf", c.preset, CString(c.preset) + (c.sound ? L" av" : L" picture")));
        windows.push_back(&runs.back()->window);
    }
    ASSERT_TRUE(PumpUntilFinished(windows, 300000));
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(CStringA(CString(cases[i].preset) + L" " + cases[i].source).GetString());
        const CMediaConvertJob& job = runs[i]->listener.Job;
        ASSERT_EQ(JOB_RESULT_COMPLETED, job.Status.Result) << CStringA(runs[i]->listener.LastDetail()).GetString();
        const Decoded d = Decode(job.Target.Path);
        EXPECT_CLEAN_DECODE(d);
        EXPECT_STREQ(L"gxf", d.format);
        EXPECT_NEAR(kClipSeconds, d.seconds, 0.05);
        const auto video = d.Of(L"video"), audio = d.Of(L"audio");
        ASSERT_EQ(1u, video.size());
        EXPECT_STREQ(L"mpeg2video", video[0]->codec);
        EXPECT_EQ(480, video[0]->width);
        EXPECT_EQ(cases[i].height, video[0]->height);
        EXPECT_STREQ(cases[i].rate, video[0]->rate);
        EXPECT_EQ(cases[i].frames, video[0]->frames);
        EXPECT_NEAR(kClipSeconds, video[0]->seconds, 0.05);
        ASSERT_EQ(cases[i].sound ? 1u : 0u, audio.size());
        if (cases[i].sound) {
            EXPECT_STREQ(L"pcm_s16le", audio[0]->codec);
            EXPECT_EQ(1, audio[0]->channels);
            EXPECT_EQ(48000, audio[0]->sampleRate);
            EXPECT_NEAR(kClipSeconds, audio[0]->seconds, 0.05);
        }
    }
}

// A GXF's timing comes from its picture: sound alone would be written without a length.
TEST_F(FormatOutputTest, AGxfOfSoundAloneIsRefused)
{
    REQUIRE_STAGE();
    std::unique_ptr<JobRun> run = Start(GetStage().tone, L"VF_gxf", L"NTSC");
    Finish(*run, 120000);
    EXPECT_EQ(JOB_RESULT_FAILED, run->listener.Job.Status.Result);
    EXPECT_STREQ(L"Failed", run->listener.LastStatus());
    EXPECT_STREQ(L"Cannot convert to selected format", run->listener.LastDetail());
    EXPECT_STREQ(L"", NamesIn(Out));
}

// The probe knows a filmstrip by its name alone, which the unfinished file does not have yet.
TEST_F(FormatOutputTest, AWholeFilmstripIsCompleted)
{
    REQUIRE_STAGE();
    std::unique_ptr<JobRun> run = Start(GetStage().av, L"VF_flm", L"");
    Finish(*run, 120000);
    const CMediaConvertJob& job = run->listener.Job;
    ASSERT_EQ(JOB_RESULT_COMPLETED, job.Status.Result) << CStringA(run->listener.LastDetail()).GetString();
    EXPECT_STREQ(L"Completed", run->listener.LastStatus());
    EXPECT_STREQ(L"av clip.flm", NamesIn(Out));
    EXPECT_NEAR(kClipSeconds * 1e6, (double)job.Target.MediaInfo.DurationInUs, 50000.0);
    const Decoded d = Decode(job.Target.Path);
    EXPECT_EQ(0, d.exitCode);
    // Every frame decodes; the reader then hands the file's 36-byte trailer, which every filmstrip
    // ends with, to the decoder as one more frame, which it refuses.
    CString errors = d.errors;
    errors.TrimRight();
    EXPECT_TRUE(errors.IsEmpty() || (errors.Find(L'\n') < 0 && errors.Right(21) == L"Packet too small (36)"))
        << CStringA(d.errors).GetString();
    EXPECT_STREQ(L"filmstrip", d.format);
    ASSERT_EQ(1u, d.Of(L"video").size());
    EXPECT_EQ(50, d.Of(L"video")[0]->frames);
    EXPECT_EQ(0u, d.Of(L"audio").size());
}

// A 4-s clip of which the last quarter is not on disk, while its index still says 4 s: the
// output misses about a second, far less than a long one may before it is called short.
TEST_F(FormatOutputTest, AShortClipThatLosesAQuarterIsIncomplete)
{
    REQUIRE_STAGE();
    const CString whole = MakeClip(L"whole 4 s.mp4", L"-f lavfi -i testsrc=duration=4:size=320x240:rate=25"
                                                     L" -f lavfi -i sine=duration=4 -c:v mpeg4 -c:a aac -shortest"
                                                     L" -movflags +faststart");
    ASSERT_FALSE(whole.IsEmpty());
    const CString cut = GetStage().clips + L"\\three quarters.mp4";
    ASSERT_TRUE(CopyFileW(whole, cut, FALSE));
    {
        CHandle file(CreateFileW(cut, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        LARGE_INTEGER size, kept;
        ASSERT_TRUE(file.IsValid() && GetFileSizeEx(file, &size));
        kept.QuadPart = size.QuadPart * 3 / 4;
        ASSERT_TRUE(SetFilePointerEx(file, kept, nullptr, FILE_BEGIN) && SetEndOfFile(file));
    }
    std::unique_ptr<JobRun> run = Start(cut, L"VF_mkv", L"H.264");
    Finish(*run, 120000);
    const CMediaConvertJob& job = run->listener.Job;
    ASSERT_EQ(4000000, job.Source.MediaInfo.DurationInUs);
    EXPECT_GT(job.Target.MediaInfo.DurationInUs, 2000000);
    EXPECT_LT(job.Target.MediaInfo.DurationInUs, 3500000);
    EXPECT_EQ(JOB_RESULT_INCOMPLETE, job.Status.Result);
    EXPECT_EQ(JOB_DETAIL_OUTPUT_SHORT, job.Status.Detail);
    EXPECT_STREQ(L"Incomplete", run->listener.LastStatus());
    EXPECT_STREQ(L"Output is shorter than the source", run->listener.LastDetail());
}

// Every format of the catalogue with its first preset on a short clip: no output that holds the
// whole clip is called short, and none that is called complete misses a good part of it.
TEST_F(FormatOutputTest, EveryFormatsOutputOfAShortClipIsCalledWhatItIs)
{
    REQUIRE_STAGE();
    const CString clip = MakeClip(L"short av.mp4", L"-f lavfi -i testsrc=duration=4:size=352x288:rate=25"
                                                   L" -f lavfi -i sine=frequency=440:duration=4:sample_rate=44100"
                                                   L" -ac 2 -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest");
    ASSERT_FALSE(clip.IsEmpty());
    // The encoders of these two are not in the encoder's build: they fail, and say so.
    const CString mayFail = L" AF_gsm AF_ilbc ";
    std::vector<CMediaFormat*> formats;
    for (INT_PTR c = 0; c < Store.Categories.GetSize(); ++c)
        for (INT_PTR f = 0; f < Store.Categories[c]->Formats.GetSize(); ++f)
            formats.push_back(Store.Categories[c]->Formats[f]);
    ASSERT_EQ(88u, formats.size());
    const size_t batch = 11;
    for (size_t from = 0; from < formats.size(); from += batch) {
        std::vector<std::unique_ptr<JobRun>> runs;
        std::vector<CNotifyWindow*> windows;
        for (size_t i = from; i < formats.size() && i < from + batch; ++i) {
            // Device formats share an extension: each job gets a name of its own.
            CString name = formats[i]->Id;
            name.Replace(L'.', L' ');
            runs.push_back(Start(clip, formats[i]->Id, L"", name));
            windows.push_back(&runs.back()->window);
        }
        ASSERT_TRUE(PumpUntilFinished(windows, 600000));
        for (size_t k = 0; k < runs.size(); ++k) {
            const CMediaFormat& format = *formats[from + k];
            SCOPED_TRACE(CStringA(format.Id).GetString());
            const CMediaConvertJob& job = runs[k]->listener.Job;
            const CStringA said = CStringA(runs[k]->listener.LastStatus() + L": " + runs[k]->listener.LastDetail());
            if (job.Status.Result == JOB_RESULT_FAILED && mayFail.Find(L" " + format.Id + L" ") >= 0)
                continue;
            EXPECT_EQ(JOB_RESULT_COMPLETED, job.Status.Result) << said.GetString();
            if (job.Status.Result == JOB_RESULT_COMPLETED)
                EXPECT_NEAR(4.0, job.Target.MediaInfo.DurationInUs / 1e6, 0.4) << said.GetString();
        }
    }
}

}  // namespace
}  // namespace convtest
