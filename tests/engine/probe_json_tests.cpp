// The probe driver's arguments and its reading of the probe tool's JSON, on fixture files written
// into a folder whose name lies outside the ANSI code page.
#include <gtest/gtest.h>

#include <string>

#include "EngineTestSupport.h"
#include "engine/MediaInfo.h"
#include "engine/ProbeTool.h"

namespace {

// Checks how CProbeTool turns the probe tool's JSON output into a CMediaInfoRecord, and how it
// builds the probe's argument list. Parse writes a document's bytes unchanged to one fixture file,
// closes it, and hands its path to ParseJson; the tests then inspect the return value and
// m_record. Doc wraps format members and stream objects in the top-level object. The fixture lives
// under a folder and name that the ANSI code page cannot hold, so only an open by wide name
// reaches it. Tests that parse twice call Reset between the parses.
class ProbeJsonTest : public testing::Test {
protected:
    static void SetUpTestSuite() { s_folder = enginetest::MakeAwkwardFolder(L"probe json"); }

    // Writes the text as a fixture file and parses it into m_record.
    int Parse(const std::string& json)
    {
        CString file = FixturePath();
        // CREATE_ALWAYS replaces the previous test's fixture. The handle is opened with share mode
        // 0, so it is closed before ParseJson opens the file.
        CHandle out(CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        // The bytes go out unchanged, so both UTF-8 text and malformed input reach the parser
        // exactly as written.
        EXPECT_TRUE(WriteFile(out, json.data(), (DWORD)json.size(), &written, nullptr));
        out.Close();
        CProbeTool tool;
        return tool.ParseJson(file, m_record, nullptr);
    }

    // Its folder and its name hold letters outside the ANSI code page.
    static CString FixturePath() { return s_folder + L"\\probe \x00E9\x03A9.json"; }

    // A document with the given format members and stream objects.
    static std::string Doc(const std::string& format, const std::string& streams)
    {
        // Streams come before format. An empty argument gives an empty array or an empty object.
        return "{\"streams\": [" + streams + "], \"format\": {" + format + "}}";
    }

    static CString s_folder;
    CMediaInfoRecord m_record;
};

CString ProbeJsonTest::s_folder;

// 250 frames at 25/1 give a frame-based duration of 10 s, which is what a document without a
// usable container duration reports.
const char kVideo25[] =
    "{\"codec_name\": \"h264\", \"codec_type\": \"video\", \"width\": 320, \"height\": 240,"
    " \"r_frame_rate\": \"25/1\", \"nb_frames\": \"250\"}";

TEST_F(ProbeJsonTest, FixtureNameIsOutsideTheAnsiCodePage)
{
    BOOL lossy = FALSE;
    char narrow[MAX_PATH * 2];
    // lossy is set when some character of the path has no ANSI form, which shows the fixture can
    // only be reached by its wide name.
    WideCharToMultiByte(CP_ACP, 0, FixturePath(), -1, narrow, sizeof(narrow), nullptr, &lossy);
    EXPECT_TRUE(lossy) << "the fixtures must prove that the output file is opened by its wide name";
    ASSERT_EQ(0, Parse(Doc("\"duration\": \"1.5\"", kVideo25)));
    // "1.5" seconds becomes 1500000 microseconds.
    EXPECT_EQ(1500000, m_record.DurationInUs);
}

TEST_F(ProbeJsonTest, ContainerFieldsAreReadAsText)
{
    // Container fields are given here as JSON strings. A start time of 0.023220 s becomes 23220
    // µs, and the size of 5000000000 needs 64 bits.
    ASSERT_EQ(0, Parse(Doc("\"nb_streams\": 1, \"format_name\": \"mov,mp4,m4a\", \"start_time\": \"0.023220\","
                           " \"duration\": \"3.000000\", \"size\": \"5000000000\", \"bit_rate\": \"128000\"",
                           kVideo25)));
    EXPECT_EQ(1, m_record.Streams);
    EXPECT_STREQ(L"mov,mp4,m4a", m_record.Format);
    EXPECT_EQ(23220, m_record.StartTimeInUs);
    EXPECT_EQ(3000000, m_record.DurationInUs);
    EXPECT_EQ(5000000000LL, m_record.Size);
    EXPECT_EQ(128000, m_record.BitRate);
    ASSERT_EQ(1, m_record.GetStreamCount());
    const CMediaStream* v = m_record.GetStream(0);
    EXPECT_STREQ(L"h264", v->Codec);
    EXPECT_EQ(MEDIA_STREAM_VIDEO, v->Type);
    EXPECT_EQ(320, v->Width);
    EXPECT_EQ(240, v->Height);
    EXPECT_EQ(25, v->FrameRateNum);
    EXPECT_EQ(1, v->FrameRateDen);
    EXPECT_EQ(250, v->Frames);
}

TEST_F(ProbeJsonTest, NumbersWhereTextIsReadAreTakenThroughTheirTextForm)
{
    // The same fields given as JSON numbers, at container and stream level, must give the same
    // values.
    ASSERT_EQ(0, Parse(Doc("\"start_time\": 1, \"duration\": 12.5, \"size\": 123456, \"bit_rate\": 64000",
                           "{\"codec_type\": \"audio\", \"sample_rate\": 44100, \"channels\": 2,"
                           " \"bit_rate\": 128000, \"nb_frames\": 431, \"duration\": 10}")));
    EXPECT_EQ(1000000, m_record.StartTimeInUs);
    EXPECT_EQ(12500000, m_record.DurationInUs);
    EXPECT_EQ(123456, m_record.Size);
    EXPECT_EQ(64000, m_record.BitRate);
    const CMediaStream* a = m_record.GetStream(0);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(44100, a->SampleRate);
    EXPECT_EQ(2, a->Channels);
    EXPECT_EQ(128000, a->BitRate);
    EXPECT_EQ(431, a->Frames);
    EXPECT_EQ(10000000, a->DurationInUs);
}

TEST_F(ProbeJsonTest, DurationComesFromTheFirstStreamWithFramesAndRate)
{
    // The audio stream has frames but no rate is read for audio; the second video would give 10 s too
    // but comes later.
    ASSERT_EQ(0, Parse(Doc("\"format_name\": \"avi\"",
                           "{\"codec_type\": \"audio\", \"nb_frames\": \"99\", \"r_frame_rate\": \"10/1\"}, "
                           "{\"codec_type\": \"video\", \"nb_frames\": \"\", \"nb_read_frames\": \"300\","
                           " \"r_frame_rate\": \"30000/1001\"}, "
                           "{\"codec_type\": \"video\", \"nb_frames\": \"100\", \"r_frame_rate\": \"10/1\"}")));
    // The empty nb_frames falls back to nb_read_frames, 300. The container has no duration, so at
    // 30000/1001 the duration is 300 × 1001 / 30000 = 10.01 s, or 10010000 µs.
    EXPECT_EQ(300, m_record.GetStream(1)->Frames);
    EXPECT_EQ(10010000, m_record.DurationInUs);
}

TEST_F(ProbeJsonTest, NotAvailableDurationReadsAsZeroAndFallsBackToFrames)
{
    // N/A reads as 0 for both fields. The duration then comes from kVideo25: 250 frames / 25 = 10
    // s.
    ASSERT_EQ(0, Parse(Doc("\"duration\": \"N/A\", \"start_time\": \"N/A\"", kVideo25)));
    EXPECT_EQ(0, m_record.StartTimeInUs);
    EXPECT_EQ(10000000, m_record.DurationInUs);

    m_record.Reset();
    ASSERT_EQ(0, Parse(Doc("\"duration\": \"4.000000\"", kVideo25)));
    EXPECT_EQ(4000000, m_record.DurationInUs) << "a container duration is kept";
}

TEST_F(ProbeJsonTest, ZeroRateIsTakenAndOnlyAnEmptyRateFallsBack)
{
    // Stream 0's 0/0 is kept as given rather than replaced by its 25/1 average, so its 250 frames
    // give no duration. Stream 1's empty rate and stream 2's missing rate fall back to
    // avg_frame_rate. Stream 3's "fast" has no average to fall back to and reads as 0/0.
    ASSERT_EQ(0, Parse(Doc("\"size\": \"1\"",
                           "{\"codec_type\": \"video\", \"r_frame_rate\": \"0/0\", \"avg_frame_rate\": \"25/1\","
                           " \"nb_frames\": \"250\"}, "
                           "{\"codec_type\": \"video\", \"r_frame_rate\": \"\", \"avg_frame_rate\": \"24000/1001\"}, "
                           "{\"codec_type\": \"video\", \"avg_frame_rate\": \"30/1\"}, "
                           "{\"codec_type\": \"video\", \"r_frame_rate\": \"fast\"}")));
    EXPECT_EQ(0, m_record.GetStream(0)->FrameRateNum);
    EXPECT_EQ(0, m_record.GetStream(0)->FrameRateDen);
    EXPECT_EQ(0, m_record.DurationInUs) << "a 0/0 rate gives no duration";
    EXPECT_EQ(24000, m_record.GetStream(1)->FrameRateNum);
    EXPECT_EQ(1001, m_record.GetStream(1)->FrameRateDen);
    EXPECT_EQ(30, m_record.GetStream(2)->FrameRateNum) << "a missing rate reads as empty";
    EXPECT_EQ(0, m_record.GetStream(3)->FrameRateNum);
    EXPECT_EQ(0, m_record.GetStream(3)->FrameRateDen);
}

TEST_F(ProbeJsonTest, UndeterminedLanguageIsIgnoredInAnyCase)
{
    // UND and und are both cleared to empty and fra is kept; a tags object without a language
    // gives empty.
    ASSERT_EQ(0, Parse(Doc("",
                           "{\"codec_type\": \"audio\", \"tags\": {\"language\": \"UND\"}}, "
                           "{\"codec_type\": \"audio\", \"tags\": {\"language\": \"und\"}}, "
                           "{\"codec_type\": \"audio\", \"tags\": {\"language\": \"fra\"}}, "
                           "{\"codec_type\": \"audio\", \"tags\": {}}")));
    EXPECT_STREQ(L"", m_record.GetStream(0)->Language);
    EXPECT_STREQ(L"", m_record.GetStream(1)->Language);
    EXPECT_STREQ(L"fra", m_record.GetStream(2)->Language);
    EXPECT_STREQ(L"", m_record.GetStream(3)->Language);
}

TEST_F(ProbeJsonTest, StreamTypesAreComparedExactly)
{
    ASSERT_EQ(0, Parse(Doc("",
                           "{\"codec_type\": \"video\"}, {\"codec_type\": \"audio\"}, {\"codec_type\": \"subtitle\"},"
                           " {\"codec_type\": \"data\"}, {\"codec_type\": \"attachment\"}, {\"codec_type\": \"Video\"},"
                           " {}")));
    // Only the exact lower-case names map, to 1 through 5. "Video" and a stream without codec_type
    // give 0.
    const int expected[] = {1, 2, 3, 4, 5, 0, 0};
    ASSERT_EQ(7, m_record.GetStreamCount());
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(expected[i], m_record.GetStream(i)->Type) << "stream " << i;
}

TEST_F(ProbeJsonTest, DurationTagIsParsedIntoMicroseconds)
{
    // A DURATION tag replaces the stream's duration field. Stream 0 gets 2.023 s instead of 9.0.
    // Stream 1 gets 1 h 2 min 3.5 s = 3723.5 s, or 3723500000 µs. The empty tag leaves stream 2's
    // 3.0 s.
    ASSERT_EQ(0, Parse(Doc("",
                           "{\"codec_type\": \"video\", \"duration\": \"9.0\", \"tags\": {\"DURATION\": \"00:00:02.023000000\"}}, "
                           "{\"codec_type\": \"audio\", \"tags\": {\"DURATION\": \"01:02:03.5\"}}, "
                           "{\"codec_type\": \"audio\", \"duration\": \"3.0\", \"tags\": {\"DURATION\": \"\"}}")));
    EXPECT_EQ(2023000, m_record.GetStream(0)->DurationInUs);
    EXPECT_EQ(3723500000LL, m_record.GetStream(1)->DurationInUs);
    EXPECT_EQ(3000000, m_record.GetStream(2)->DurationInUs) << "an empty tag keeps the duration";
}

TEST(ProbeTagDuration, FractionIsScaledByItsDigits)
{
    // Nine fraction digits are nanoseconds: 999 ns is under 1 µs and is dropped, not rounded,
    // leaving 1000000. Two fields read as minutes and seconds, so 1:02.05 = 62.05 s. Surrounding
    // spaces are skipped. Four fields give a result that matches 1 h 2 min 3 s. Empty text gives
    // 0.
    EXPECT_EQ(1000000, detail::ParseTagDurationUs("00:00:01.000000999"));
    EXPECT_EQ(500000, detail::ParseTagDurationUs("0:0:0.5"));
    EXPECT_EQ(62050000, detail::ParseTagDurationUs("1:02.05"));
    EXPECT_EQ(7250000, detail::ParseTagDurationUs(" 7.25 "));
    EXPECT_EQ(3723000000LL, detail::ParseTagDurationUs("1:2:3:4"));
    EXPECT_EQ(0, detail::ParseTagDurationUs(""));
}

TEST_F(ProbeJsonTest, TextsAreDecodedAsUtf8)
{
    // "café", "日本" and "Ünïcode", in UTF-8 bytes and as JSON escapes.
    ASSERT_EQ(0, Parse(Doc("\"format_name\": \"caf\xC3\xA9\", \"tags\": {\"title\": \"\\u00dcn\\u00efcode\"}",
                           "{\"codec_name\": \"\xE6\x97\xA5\xE6\x9C\xAC\", \"tags\": {\"language\": \"\xC3\xA9\"}}")));
    EXPECT_STREQ(L"caf\x00E9", m_record.Format);
    EXPECT_STREQ(L"\x65E5\x672C", m_record.GetStream(0)->Codec);
    EXPECT_STREQ(L"\x00E9", m_record.GetStream(0)->Language);
    EXPECT_STREQ(L"\x00DCn\x00EF" L"code", m_record.Metadata.Title);
}

TEST_F(ProbeJsonTest, TimesRoundToTheNearestMicrosecond)
{
    // Values round to the nearest microsecond: 0.1234565 s is 123456.5 µs and becomes 123457. A
    // negative stream start time keeps its sign.
    ASSERT_EQ(0, Parse(Doc("\"start_time\": \"0.023220\", \"duration\": \"4.023000\"",
                           "{\"codec_type\": \"audio\", \"start_time\": \"-0.021333\", \"duration\": \"0.1234565\"}")));
    EXPECT_EQ(23220, m_record.StartTimeInUs);
    EXPECT_EQ(4023000, m_record.DurationInUs);
    EXPECT_EQ(-21333, m_record.GetStream(0)->StartTimeInUs);
    EXPECT_EQ(123457, m_record.GetStream(0)->DurationInUs);
}

TEST_F(ProbeJsonTest, VideoAspectFromTheDisplayRatioElseFromTheSampleRatio)
{
    // A usable display ratio is taken as it is, 16:9. Otherwise the sample ratio is applied to the
    // frame: 720×8 : 480×9 = 5760:4320 = 4:3, and 320×1 : 240×1 = 4:3 when the display ratio is
    // 0:1. A 0:1 or N/A sample ratio gives 0:0, and an audio stream's display ratio is not read.
    ASSERT_EQ(0, Parse(Doc("",
                           "{\"codec_type\": \"video\", \"width\": 720, \"height\": 576,"
                           " \"sample_aspect_ratio\": \"64:45\", \"display_aspect_ratio\": \"16:9\"}, "
                           "{\"codec_type\": \"video\", \"width\": 720, \"height\": 480, \"sample_aspect_ratio\": \"8:9\"}, "
                           "{\"codec_type\": \"video\", \"width\": 320, \"height\": 240,"
                           " \"sample_aspect_ratio\": \"1:1\", \"display_aspect_ratio\": \"0:1\"}, "
                           "{\"codec_type\": \"video\", \"width\": 320, \"height\": 240, \"sample_aspect_ratio\": \"0:1\"}, "
                           "{\"codec_type\": \"video\", \"width\": 320, \"height\": 240,"
                           " \"sample_aspect_ratio\": \"N/A\", \"display_aspect_ratio\": \"N/A\"}, "
                           "{\"codec_type\": \"audio\", \"display_aspect_ratio\": \"16:9\"}")));
    const int expected[][2] = {{16, 9}, {4, 3}, {4, 3}, {0, 0}, {0, 0}, {0, 0}};
    ASSERT_EQ(6, m_record.GetStreamCount());
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(expected[i][0], m_record.GetStream(i)->AspectNum) << "stream " << i;
        EXPECT_EQ(expected[i][1], m_record.GetStream(i)->AspectDen) << "stream " << i;
    }
}

// A converter must know a picture that an encoder would keep as it is (10 bits, 4:4:4) and an
// audio file's cover, which is one still and no moving picture.
TEST_F(ProbeJsonTest, PixelFormatAndAttachedStillAreRead)
{
    ASSERT_EQ(0, Parse(Doc("",
                           "{\"codec_type\": \"audio\", \"disposition\": {\"default\": 1, \"attached_pic\": 0}}, "
                           "{\"codec_type\": \"video\", \"codec_name\": \"png\", \"pix_fmt\": \"rgb24\","
                           " \"disposition\": {\"attached_pic\": 1}}, "
                           "{\"codec_type\": \"video\", \"pix_fmt\": \"yuv420p10le\", \"disposition\": {}}, " +
                               std::string(kVideo25))));
    ASSERT_EQ(4, m_record.GetStreamCount());
    // A missing pix_fmt reads as empty, and a missing or zero attached_pic reads as 0.
    const char* formats[] = {"", "rgb24", "yuv420p10le", ""};
    const int stills[] = {0, 1, 0, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(CString(formats[i]), m_record.GetStream(i)->PixelFormat) << "stream " << i;
        EXPECT_EQ(stills[i], m_record.GetStream(i)->AttachedPicture) << "stream " << i;
    }
    // A disposition that is not an object, an attached_pic that is not a number, or a pix_fmt that
    // is not text fails the whole parse.
    for (const char* bad : {"\"disposition\": []", "\"disposition\": {\"attached_pic\": \"x\"}", "\"pix_fmt\": {}"}) {
        m_record.Reset();
        EXPECT_EQ(-1, Parse(Doc("", std::string("{\"codec_type\": \"video\", ") + bad + "}"))) << bad;
    }
}

TEST_F(ProbeJsonTest, ContainerTagsFillTheMetadataWhateverTheirCase)
{
    // Tag names match in any case. The artist wins over the author, the year of DATE wins over a
    // year tag, and track "3/12" gives 3.
    ASSERT_EQ(0, Parse(Doc("\"tags\": {\"TITLE\": \"  A title \", \"Album\": \"An album\","
                           " \"GENRE\": \"Jazz\", \"copyright\": \"(c) 2020\", \"Comment\": \"no comment\","
                           " \"author\": \"An author\", \"ARTIST\": \"An artist\", \"track\": \"3/12\","
                           " \"DATE\": \"2021-05-01\", \"year\": \"1999\", \"encoder\": \"Lavf58\"}",
                           kVideo25)));
    const CMediaMetadata& m = m_record.Metadata;
    EXPECT_STREQ(L"  A title ", m.Title) << "kept as it stands; the item trims it";
    EXPECT_STREQ(L"An album", m.Album);
    EXPECT_STREQ(L"Jazz", m.Genre);
    EXPECT_STREQ(L"(c) 2020", m.Copyright);
    EXPECT_STREQ(L"no comment", m.Comment);
    EXPECT_STREQ(L"An artist", m.Author) << "the artist before the author";
    EXPECT_EQ(3, m.Track);
    EXPECT_EQ(2021, m.Year) << "the year of the date before a year tag";

    m_record.Reset();
    // A numeric YEAR is accepted, a track that is not a number gives 0, and a missing title stays
    // empty.
    ASSERT_EQ(0, Parse(Doc("\"tags\": {\"AUTHOR\": \"Someone\", \"YEAR\": 1987, \"track\": \"x\"}", kVideo25)));
    EXPECT_STREQ(L"Someone", m_record.Metadata.Author);
    EXPECT_EQ(1987, m_record.Metadata.Year);
    EXPECT_EQ(0, m_record.Metadata.Track);
    EXPECT_STREQ(L"", m_record.Metadata.Title);

    // A tags value that is not an object, or a tag whose value is not text, fails with -1.
    for (const char* bad : {"\"tags\": []", "\"tags\": \"x\"", "\"tags\": {\"title\": {\"a\": 1}}"}) {
        m_record.Reset();
        EXPECT_EQ(-1, Parse(Doc(bad, kVideo25))) << bad;
        EXPECT_STREQ(L"", m_record.Format) << bad;
    }
}

TEST_F(ProbeJsonTest, EmptyOrMissingStreamsFailButKeepTheContainer)
{
    // Each document has a 2 s container duration and no usable stream list: it is empty, missing
    // or an object. The parse fails, yet the container's duration is already in the record.
    const char* lists[] = {"{\"format\": {\"duration\": \"2.0\", \"nb_streams\": 0}, \"streams\": []}",
                           "{\"format\": {\"duration\": \"2.0\", \"nb_streams\": 0}}",
                           "{\"format\": {\"duration\": \"2.0\", \"nb_streams\": 0}, \"streams\": {\"a\": 1}}"};
    for (const char* json : lists) {
        m_record.Reset();
        EXPECT_EQ(-1, Parse(json)) << json;
        EXPECT_EQ(2000000, m_record.DurationInUs) << json;
        EXPECT_EQ(0, m_record.GetStreamCount()) << json;
    }
}

TEST_F(ProbeJsonTest, MissingFormatFailsAndLeavesTheRecord)
{
    // Without a format object nothing is written, and no streams are added even though the stream
    // list is valid. A null format fails the same way.
    EXPECT_EQ(-1, Parse("{\"streams\": [" + std::string(kVideo25) + "]}"));
    EXPECT_EQ(0, m_record.GetStreamCount());
    EXPECT_EQ(0, m_record.DurationInUs);
    EXPECT_EQ(-1, Parse("{\"format\": null, \"streams\": [" + std::string(kVideo25) + "]}"));
}

TEST_F(ProbeJsonTest, MalformedOutputOfAnyShapeFails)
{
    // 100000 opening brackets; nesting this deep must end in -1 like the other cases.
    const std::string deep(100000, '[');
    // Fields that accept text or numbers elsewhere fail here when given the wrong JSON type: width
    // as a string, nb_streams as a string or as 1e12, channels as an object or 2.5e10. A bad entry
    // after a good stream, and a truncated document, also fail.
    const std::string cases[] = {
        "",
        "   ",
        "not json",
        "[]",
        "\"text\"",
        "{\"format\": [], \"streams\": []}",
        "{\"format\": \"mp4\", \"streams\": [{}]}",
        "{\"format\": {\"nb_streams\": \"2\"}, \"streams\": [{}]}",
        "{\"format\": {\"nb_streams\": 1e12}, \"streams\": [{}]}",
        "{\"format\": {\"format_name\": [\"mp4\"]}, \"streams\": [{}]}",
        "{\"format\": {\"duration\": {\"s\": 1}}, \"streams\": [{}]}",
        "{\"format\": {}, \"streams\": [3]}",
        "{\"format\": {}, \"streams\": [[]]}",
        "{\"format\": {}, \"streams\": [{\"codec_type\": \"video\", \"width\": \"1280\"}]}",
        "{\"format\": {}, \"streams\": [{\"codec_type\": \"video\", \"height\": [721]}]}",
        "{\"format\": {}, \"streams\": [{\"codec_type\": \"audio\", \"channels\": {\"n\": 2}}]}",
        "{\"format\": {}, \"streams\": [{\"codec_type\": \"audio\", \"channels\": 2.5e10}]}",
        "{\"format\": {}, \"streams\": [{\"codec_name\": {\"n\": 2}}]}",
        "{\"format\": {}, \"streams\": [{\"codec_type\": [\"video\"]}]}",
        "{\"format\": {}, \"streams\": [{\"tags\": []}]}",
        "{\"format\": {}, \"streams\": [{\"tags\": \"eng\"}]}",
        "{\"format\": {}, \"streams\": [{\"tags\": {\"language\": [\"eng\"]}}]}",
        "{\"format\": {}, \"streams\": [{\"tags\": {\"DURATION\": {}}}]}",
        "{\"format\": {}, \"streams\": [{\"codec_type\": \"video\"}, 7]}",
        "{\"format\": {\"duration\": \"2.0\"}, \"streams\": [{\"codec_type\": \"vid",
        deep,
    };
    for (const std::string& json : cases) {
        m_record.Reset();
        EXPECT_EQ(-1, Parse(json)) << json.substr(0, 80);
        // No stream survives a failed parse, not even a valid one read before the bad entry.
        EXPECT_EQ(0, m_record.GetStreamCount()) << json.substr(0, 80);
    }
}

TEST_F(ProbeJsonTest, MissingFileFails)
{
    CProbeTool tool;
    // A missing file and a null path both give -1.
    EXPECT_EQ(-1, tool.ParseJson(s_folder + L"\\no such file.json", m_record, nullptr));
    EXPECT_EQ(-1, tool.ParseJson(nullptr, m_record, nullptr));
}

TEST(ProbeArgs, DefaultsGiveTheFixedArgumentList)
{
    CProbeTool tool;
    CProbeOptions options;
    options.InputPath = L"C:\\a b\\f\x00E9.mp4";
    CCommandLine args;
    EXPECT_EQ(0, tool.BuildArgs(args, options));
    // The input path comes first and quoted, followed by the fixed flags in this order.
    EXPECT_STREQ(L"\"C:\\a b\\f\x00E9.mp4\" -loglevel quiet -show_format -show_streams -print_format json",
                 args.GetText());
}

TEST(ProbeArgs, OptionalArgumentsFollowInOrder)
{
    CProbeTool tool;
    CProbeOptions options;
    options.InputPath = L"x.mkv";
    // Clearing ShowFormat and PrintFormat drops their flags. CountFrames, AnalyzeDuration and
    // ProbeSize add theirs in that order, and ExtraArgs is appended last exactly as written.
    options.ShowFormat = 0;
    options.CountFrames = 1;
    options.PrintFormat.Empty();
    options.AnalyzeDuration = 5000000;
    options.ProbeSize = 32;
    options.ExtraArgs = L"-select_streams v";
    CCommandLine args;
    tool.BuildArgs(args, options);
    EXPECT_STREQ(L"\"x.mkv\" -loglevel quiet -show_streams -count_frames -analyzeduration 5000000 -probesize 32"
                 L" -select_streams v",
                 args.GetText());
}

}  // namespace
