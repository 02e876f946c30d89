// The animated GIF output: its frame rate within what a GIF's delays show, and its palette file
// beside other conversions'.
#include "JobTestFixtures.h"

#include "conversion/GifOutput.h"
#include "engine/EncoderOptions.h"

namespace convtest {
namespace {

// A GIF's frame delays count hundredths of a second, and viewers slow a delay below two hundredths
// down to a tenth: a GIF is never asked for more frames a second than its delays show.
using GifFrameRateTest = RealJobTest;

TEST_F(GifFrameRateTest, TheOutputStepAsksNoMoreFramesThanTheDelaysShow)
{
    REQUIRE_STAGE();
    CMediaFormat* gif = Store.FindFormat(L"VF_gif");
    ASSERT_TRUE(gif != nullptr);
    CMediaPreset* custom = gif->FindPreset(L"Custom");
    const struct {
        int num, den;
        int wantNum, wantDen;
    } cases[] = {{1000, 1, 50, 1},  {100, 1, 50, 1},   {75, 1, 50, 1},           {60000, 1001, 50, 1},
                 {50, 1, 50, 1},    {51, 1, 50, 1},    {30000, 1001, 30000, 1001}, {1, 20, 1, 20},
                 {0, 0, 5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.num << "/" << c.den);
        custom->Settings.Video.RateNum = c.num;
        custom->Settings.Video.RateDen = c.den;
        CEncoderOptions options;
        options.Input1Path = GetStage().av;
        ASSERT_EQ(0, gif->PrepareJob(options, *custom, nullptr, nullptr));
        EXPECT_EQ(c.wantNum, options.RateNum);
        EXPECT_EQ(c.wantDen, options.RateDen);
    }
}

// As it was found: a three-second cut at 1000 frames a second came out a GIF of thirty seconds.
TEST_F(GifFrameRateTest, AThreeSecondCutAtAThousandFramesASecondLastsThreeSeconds)
{
    REQUIRE_STAGE();
    CMediaPreset* custom = Store.FindFormat(L"VF_gif")->FindPreset(L"Custom");
    custom->Settings.Video.Width = 160;
    custom->Settings.Video.Height = 120;
    custom->Settings.Video.RateNum = 1000;
    custom->Settings.Video.RateDen = 1;
    JobRun run;
    CMediaConvertJob& job = run.listener.Job;
    job.Source.Path = GetStage().longClip;
    job.Output.DestinationFolder = Out;
    job.Output.FormatKey = L"VF_gif";
    job.Output.PresetName = L"Custom";
    job.Output.TrimStart = 4000;
    job.Output.TrimEnd = 7000;
    ASSERT_EQ(0, run.listener.StartJob(run.window.Get()));
    Finish(run, 180000);
    ASSERT_EQ(JOB_RESULT_COMPLETED, job.Status.Result) << CStringA(run.listener.LastDetail()).GetString();
    EXPECT_NEAR(3.0, job.Target.MediaInfo.DurationInUs / 1e6, 0.2);
}

// The palette pass of one GIF to its palette file, from the encoder's logged command line.
CString PaletteOf(const CString& line)
{
    const int start = line.Find(L"\\palette");
    const int end = line.Find(L".bmp", start);
    return start >= 0 && end > start ? line.Mid(start, end - start) : CString();
}

// GIFs made at once (by two converters, or two jobs) choose their palettes in the one temporary
// folder. Each takes its name before its first pass writes the file: with two first passes held,
// the two names differ, so that neither GIF reads, or deletes, the other's palette.
TEST_F(ScriptedJobTest, GifsMadeAtOnceTakePalettesOfTheirOwn)
{
    REQUIRE_STAGE();
    const CString release = Fake + L"\\release";
    Script(L"wait_file " + release + L"\n");
    std::unique_ptr<JobRun> first = Start(GetStage().av, L"VF_gif", L"Custom", L"first");
    std::unique_ptr<JobRun> second = Start(GetStage().av, L"VF_gif", L"Custom", L"second");
    std::vector<CString> palettes;
    const DWORD start = GetTickCount();
    while (palettes.size() < 2 && GetTickCount() - start < 60000) {
        PumpFor(50);
        palettes.clear();
        for (CString rest = LoggedArgs(); !rest.IsEmpty();) {
            const int end = rest.Find(L'\n');
            const CString line = end >= 0 ? rest.Left(end) : rest;
            rest = end >= 0 ? rest.Mid(end + 1) : CString();
            if (line.Find(L"cmdline: ") == 0 && line.Find(L"palettegen") >= 0)
                palettes.push_back(PaletteOf(line));
        }
    }
    ASSERT_TRUE(WriteBytes(release, "go", 2));
    Finish(*first);
    Finish(*second);
    ASSERT_EQ(2u, palettes.size()) << CStringA(LoggedArgs()).GetString();
    EXPECT_FALSE(palettes[0].IsEmpty());
    EXPECT_NE(palettes[0], palettes[1]) << CStringA(palettes[0]).GetString();
}

}  // namespace
}  // namespace convtest
