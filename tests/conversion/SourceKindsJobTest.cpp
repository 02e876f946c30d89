// Real conversions of the sources that phones bring: pictures of 10 bits or of full chroma (4:2:2,
// 4:4:4). The clips are made here.
#include "JobTestFixtures.h"

#include <vector>

#include "conversion/MediaCatalog.h"
#include "engine/MediaInfo.h"

namespace convtest {
namespace {

// A clip made by the encoder's own program into the stage's clip folder; empty when it fails.
CString MakeClip(const CString& name, const CString& arguments)
{
    const CString path = GetStage().clips + L"\\" + name;
    const CString line = L"\"" + GetEnv(L"TEST_FFMPEG_DIR") + L"\\ffmpeg.exe\" -v error -y " + arguments + L" \"" + path + L"\"";
    return RunHidden(line, 120000) == 0 ? path : CString();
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

}  // namespace
}  // namespace convtest
