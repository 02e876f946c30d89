// Playlist files: the XML playlist with every field and both ways of keeping thumbnails, M3U and
// PLS with relative and absolute paths, URLs and names beyond the ANSI code page, and malformed
// and hostile files, which are refused with the user's file untouched.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PlayerTestSupport.h"
#include "player/playlistfiles/PlaylistData.h"
#include "player/playlistfiles/PlaylistFormat.h"

using namespace playertest;

namespace {

// Fixture for the playlist tests. Each test gets a new test app with loaded settings and its own
// folder. Every load and save goes through CreatePlaylistFormat, so the file's extension alone
// picks the format.
class PlaylistFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_app.reset(new CPlayerTestApp);
        m_folder = MakeAwkwardFolder(L"playlist");
        // An assertion in SetUp ends the test here. Every path the helpers build starts from
        // m_folder, so nothing else could run meaningfully without it.
        ASSERT_FALSE(m_folder.IsEmpty());
        // The settings as a start of the program leaves them (the profile is empty), with the
        // file-type table of the kinds the player is associated with.
        m_app->Settings().LoadSettings();
        // Points the temporary folder inside the test folder, so thumbnails written by saves and
        // the files MakeTempFilePath names all lie under m_folder. The folder is given a path but
        // is not created here.
        m_app->Settings().tempFolder = m_folder + L"\\Thumbs";
    }
    void TearDown() override { m_app.reset(); }

    // The name may hold a subfolder, as in "no such folder\\x.playlist", and it is joined as
    // written.
    CString PathOf(LPCWSTR name) const { return m_folder + L"\\" + name; }

    int Load(LPCWSTR path, CPlaylistData& playlist)
    {
        std::unique_ptr<CPlaylistFormat> format(CreatePlaylistFormat(path));
        // An extension no format claims gives -1, the same value a refused file gives, so a test
        // cannot tell the two apart from the result alone.
        return format ? format->Load(path, playlist) : -1;
    }
    // embed defaults to 1. The XML tests pass 0 to have thumbnails written as separate files
    // instead of into the document.
    int Save(LPCWSTR path, const CPlaylistData& playlist, int embed = 1)
    {
        std::unique_ptr<CPlaylistFormat> format(CreatePlaylistFormat(path));
        return format ? format->Save(path, playlist, embed) : -1;
    }
    // A file that must be refused: loading gives -1 and leaves its bytes as they were.
    void ExpectRefused(LPCWSTR name, const std::string& bytes)
    {
        CString path = PathOf(name);
        // The file is written first, so the check below compares against exactly the bytes the
        // loader saw.
        ASSERT_TRUE(WriteBytes(path, bytes));
        CPlaylistData playlist;
        // The name is streamed into the failure message so a failing case in a long run of
        // ExpectRefused calls can be identified.
        EXPECT_EQ(-1, Load(path, playlist)) << CStringA(name).GetString();
        // A refused load must not rewrite, truncate or repair the file: the bytes read back must
        // equal the ones written.
        EXPECT_EQ(bytes, ReadBytes(path)) << CStringA(name).GetString();
    }
    // The paths of the entries a file gives; {"load failed"} when it is refused.
    std::vector<CString> PathsIn(LPCWSTR path)
    {
        CPlaylistData playlist;
        // Any nonzero result becomes the single-string sentinel. A comparison with the expected
        // paths then fails visibly, and the message says the load failed. An empty vector is
        // different: the file loaded but held no entries.
        if (Load(path, playlist) != 0)
            return {L"load failed"};
        std::vector<CString> paths;
        for (int i = 0; i < playlist.GetCount(); ++i)
            paths.push_back(playlist.GetAt(i)->Path);
        return paths;
    }
    // Files in the folder besides the ones a test wrote: none may be left from a save.
    int Leftovers() const { return CountFolderEntries(m_folder); }

    std::unique_ptr<CPlayerTestApp> m_app;
    CString m_folder;
};

// Only Type is set; every other field keeps what CMediaStream's constructor gives it, which
// FullItem then overwrites where it matters.
CMediaStream* NewStream(int type)
{
    CMediaStream* s = new CMediaStream;
    s->Type = type;
    return s;
}

// An item with a value in every field the XML playlist keeps.
CMediaItem* FullItem(CPlaylistData& playlist, LPCWSTR path)
{
    // The values are chosen so that narrowing or sign mistakes show on a round trip. 1234567890123
    // and 5000000000 need more than 32 bits, info.Flags has its top bit set, and StartTimeInUs is
    // negative.
    CMediaItem* item = playlist.AddPath(path);
    item->Flags = MEDIA_FILE_PROBED | MEDIA_FILE_SIDECAR_THUMBNAIL;
    item->LastPositionInUs = 1234567890123LL;
    // PlaySpeed 50, Rotate 270 and Volume 180 are values the load test for playback values shows
    // pass through unchanged. Keeping within them means the round trip compares like with like.
    item->PlaySpeed = 50;
    item->Rotate = 270;
    item->FlipH = 1;
    item->FlipV = 0;
    item->Grayscale = 1;
    item->OldPhoto = 1;
    item->Negate = 1;
    item->Volume = 180;
    CMediaInfoRecord& info = item->MediaInfo;
    info.Flags = 0x80000001u;
    info.Type = 7;
    // Commas here, and the ampersand, angle brackets, quotes and newline in the metadata below,
    // check that the writer escapes text and the reader restores it exactly.
    info.Format = L"mov,mp4,m4a,3gp,3g2,mj2";
    info.Size = 5000000000LL;
    info.StartTimeInUs = -21333;
    info.DurationInUs = 7261000000LL;
    info.BitRate = 2500000;
    info.Streams = 3;
    CMediaStream* v = NewStream(MEDIA_STREAM_VIDEO);
    v->Flags = 3;
    v->Codec = L"h264";
    v->StartTimeInUs = 10;
    v->DurationInUs = 7261000000LL;
    v->Frames = 181525;
    v->BitRate = 2300000;
    v->Language = L"und";
    v->Width = 1920;
    v->Height = 1080;
    v->AspectNum = 16;
    v->AspectDen = 9;
    v->FrameRateNum = 30000;
    v->FrameRateDen = 1001;
    CMediaStream* a = NewStream(MEDIA_STREAM_AUDIO);
    a->Codec = L"aac";
    a->Language = L"eng";
    a->Channels = 6;
    a->SampleRate = 48000;
    CMediaStream* t = NewStream(MEDIA_STREAM_SUBTITLE);
    t->Codec = L"mov_text";
    t->Language = L"fra";
    info.AddStream(v);
    info.AddStream(a);
    info.AddStream(t);
    // One selection of each sort: a real index, -1 (chosen automatically) and -2 (disabled). All
    // three are kept as written, so each must survive the round trip.
    info.SelectedVideoStream = 0;
    info.SelectedAudioStream = -1;
    info.SelectedSubtitleStream = -2;
    // Finalize runs after all streams and selections are set. Loading finalises every record, and
    // ExpectSameItem compares StreamIndex, TypeIndex and the per-type stream lists, so the
    // original must be finalised too or those would differ.
    info.Finalize();
    info.Metadata.Title = L"T\u00eftle & <more> \"quoted\"";
    info.Metadata.Author = L"Author \u0436";
    info.Metadata.Album = L"Album";
    info.Metadata.Genre = L"Genre";
    info.Metadata.Copyright = L"(c) 2024";
    info.Metadata.Comment = L"line one\nline two";
    info.Metadata.Track = 7;
    info.Metadata.Year = 2024;
    return item;
}

// Compares two items field by field, including every stream. Thumbnails are not compared here; the
// tests that care check them on their own.
void ExpectSameItem(const CMediaItem& a, const CMediaItem& b)
{
    EXPECT_EQ(a.Flags, b.Flags);
    EXPECT_EQ(a.Path, b.Path);
    EXPECT_EQ(a.LastPositionInUs, b.LastPositionInUs);
    EXPECT_EQ(a.PlaySpeed, b.PlaySpeed);
    EXPECT_EQ(a.Rotate, b.Rotate);
    EXPECT_EQ(a.FlipH, b.FlipH);
    EXPECT_EQ(a.FlipV, b.FlipV);
    EXPECT_EQ(a.Grayscale, b.Grayscale);
    EXPECT_EQ(a.OldPhoto, b.OldPhoto);
    EXPECT_EQ(a.Negate, b.Negate);
    EXPECT_EQ(a.Volume, b.Volume);
    const CMediaInfoRecord &x = a.MediaInfo, &y = b.MediaInfo;
    EXPECT_EQ(x.Flags, y.Flags);
    EXPECT_EQ(x.Type, y.Type);
    EXPECT_EQ(x.Format, y.Format);
    EXPECT_EQ(x.Size, y.Size);
    EXPECT_EQ(x.StartTimeInUs, y.StartTimeInUs);
    EXPECT_EQ(x.DurationInUs, y.DurationInUs);
    EXPECT_EQ(x.BitRate, y.BitRate);
    EXPECT_EQ(x.Streams, y.Streams);
    EXPECT_EQ(x.SelectedVideoStream, y.SelectedVideoStream);
    EXPECT_EQ(x.SelectedAudioStream, y.SelectedAudioStream);
    EXPECT_EQ(x.SelectedSubtitleStream, y.SelectedSubtitleStream);
    // ASSERT_EQ returns from this void helper on a mismatch, so the loop below never indexes past
    // the end of the shorter stream list.
    ASSERT_EQ(x.GetStreamCount(), y.GetStreamCount());
    for (int i = 0; i < x.GetStreamCount(); ++i) {
        const CMediaStream &s = *x.GetStream(i), &t = *y.GetStream(i);
        EXPECT_EQ(s.Flags, t.Flags) << i;
        EXPECT_EQ(s.Type, t.Type) << i;
        EXPECT_EQ(s.Codec, t.Codec) << i;
        EXPECT_EQ(s.StartTimeInUs, t.StartTimeInUs) << i;
        EXPECT_EQ(s.DurationInUs, t.DurationInUs) << i;
        EXPECT_EQ(s.Frames, t.Frames) << i;
        EXPECT_EQ(s.BitRate, t.BitRate) << i;
        EXPECT_EQ(s.Language, t.Language) << i;
        EXPECT_EQ(s.Width, t.Width) << i;
        EXPECT_EQ(s.Height, t.Height) << i;
        EXPECT_EQ(s.AspectNum, t.AspectNum) << i;
        EXPECT_EQ(s.AspectDen, t.AspectDen) << i;
        EXPECT_EQ(s.FrameRateNum, t.FrameRateNum) << i;
        EXPECT_EQ(s.FrameRateDen, t.FrameRateDen) << i;
        EXPECT_EQ(s.Channels, t.Channels) << i;
        EXPECT_EQ(s.SampleRate, t.SampleRate) << i;
        EXPECT_EQ(s.StreamIndex, t.StreamIndex) << i;
        EXPECT_EQ(s.TypeIndex, t.TypeIndex) << i;
    }
    // The per-type lists are filled by finalising, so equal sizes show that both records were
    // finalised from the same streams.
    EXPECT_EQ(x.VideoStreams.GetSize(), y.VideoStreams.GetSize());
    EXPECT_EQ(x.AudioStreams.GetSize(), y.AudioStreams.GetSize());
    EXPECT_EQ(x.SubtitleStreams.GetSize(), y.SubtitleStreams.GetSize());
    EXPECT_EQ(x.Metadata.Title, y.Metadata.Title);
    EXPECT_EQ(x.Metadata.Author, y.Metadata.Author);
    EXPECT_EQ(x.Metadata.Album, y.Metadata.Album);
    EXPECT_EQ(x.Metadata.Genre, y.Metadata.Genre);
    EXPECT_EQ(x.Metadata.Copyright, y.Metadata.Copyright);
    EXPECT_EQ(x.Metadata.Comment, y.Metadata.Comment);
    EXPECT_EQ(x.Metadata.Track, y.Metadata.Track);
    EXPECT_EQ(x.Metadata.Year, y.Metadata.Year);
}

std::string Utf8(LPCWSTR text)
{
    // Gives the UTF-8 bytes of a wide string, so tests can write names beyond ASCII into the raw
    // files they build.
    return detail::Narrow(text, -1, CP_UTF8);
}

}  // namespace

// The choice of format -------------------------------------------------------------------------------

TEST(PlaylistFormatChoice, TheExtensionChoosesInAnyLetterCase)
{
    // The extension is matched without regard to letter case: ".PLAYLIST", ".M3u" and ".pls" each
    // choose their format.
    std::unique_ptr<CPlaylistFormat> xml(CreatePlaylistFormat(L"C:\\a\\List.PLAYLIST"));
    EXPECT_TRUE(dynamic_cast<CXmlPlaylistFormat*>(xml.get()));
    std::unique_ptr<CPlaylistFormat> m3u(CreatePlaylistFormat(L"b.M3u"));
    EXPECT_TRUE(dynamic_cast<CM3uPlaylistFormat*>(m3u.get()));
    std::unique_ptr<CPlaylistFormat> pls(CreatePlaylistFormat(L"c.pls"));
    EXPECT_TRUE(dynamic_cast<CPlsPlaylistFormat*>(pls.get()));
    // Cases no format may claim. ".m3u8" is not ".m3u", ".playlist.bak" ends in ".bak", "playlist"
    // has no dot at all, the string is empty, and in "C:\\x.pls\\y" the ".pls" belongs to a
    // folder, not to the file.
    for (LPCWSTR other : {L"d.m3u8", L"e.playlist.bak", L"playlist", L"", L"C:\\x.pls\\y"}) {
        std::unique_ptr<CPlaylistFormat> none(CreatePlaylistFormat(other));
        EXPECT_EQ(nullptr, none.get()) << CStringA(other).GetString();
        // IsPlaylistFile must agree with the factory on every name the factory refuses.
        EXPECT_FALSE(IsPlaylistFile(other));
    }
    EXPECT_TRUE(IsPlaylistFile(L"x.Pls"));
    EXPECT_TRUE(IsPlaylistFile(L"x.playlist"));
}

// XML playlist -----------------------------------------------------------------------------------------

TEST_F(PlaylistFiles, XmlKeepsEveryFieldAndEmbeddedThumbnailsShowAtOnce)
{
    CPlaylistData playlist;
    // A flags value with the top bit set, to catch a signed or 31-bit round trip.
    playlist.Flags = 0x90000002;
    playlist.Name = L"Evening \u00e9 \u0436";
    playlist.ArtworkFile = L"C:\\art\\cover.jpg";
    playlist.LastItem = 1;
    // A path with Cyrillic and accented letters, an ampersand and parentheses. The XML writer must
    // escape it, and the reader must give back exactly these characters.
    CMediaItem* full = FullItem(playlist, L"C:\\Videos\\\u0436\u00e9 & (1).mp4");
    MakeTestPicture(full->Thumbnail, 192, 108);
    // The address holds an ampersand, which in an XML document must be written escaped.
    CMediaItem* bare = playlist.AddPath(L"http://example.invalid/live?x=1&y=2");
    bare->Flags = MEDIA_FILE_URL;
    // Loading finalises every record: a record without streams selects none of any kind.
    bare->MediaInfo.Finalize();
    playlist.AddPath(L"");  // an item without a path keeps its place

    CString path = PathOf(L"Every field.playlist");
    // With embed 1 the thumbnail goes into the document itself. Leftovers being 1 shows the folder
    // holds only the playlist, so no temporary file from the save stayed behind.
    ASSERT_EQ(0, Save(path, playlist, 1));
    EXPECT_EQ(1, Leftovers());

    CPlaylistData back;
    ASSERT_EQ(0, Load(path, back));
    EXPECT_EQ(playlist.Flags, back.Flags);
    EXPECT_EQ(playlist.Name, back.Name);
    EXPECT_EQ(playlist.ArtworkFile, back.ArtworkFile);
    // LastItem is compared with the literal it was set to, 1, rather than with the saved playlist.
    EXPECT_EQ(1, back.LastItem);
    ASSERT_EQ(3, back.GetCount());
    ExpectSameItem(*full, *back.GetAt(0));
    ExpectSameItem(*bare, *back.GetAt(1));
    // The third item had no path, and it comes back in third place with an empty path rather than
    // being dropped.
    EXPECT_TRUE(back.GetAt(2)->Path.IsEmpty());

    // The embedded thumbnail is ready without a frame grab.
    CMediaItem* first = back.GetAt(0);
    // An embedded picture marks the item's thumbnail ready at load, with no file name. The player
    // needs no later grab from the video.
    EXPECT_TRUE(first->StateFlags & MEDIA_STATE_THUMBNAIL_READY);
    EXPECT_TRUE(first->ThumbnailFile.IsEmpty());
    // Allows a small mean difference per pixel rather than demanding equality; the test accepts a
    // picture close to the one saved.
    EXPECT_LT(MeanDifference(full->Thumbnail, first->Thumbnail), 8.0);
    // The address item had no thumbnail, so none is invented and the ready flag stays clear.
    EXPECT_FALSE(back.GetAt(1)->Thumbnail.IsValid());
    EXPECT_FALSE(back.GetAt(1)->StateFlags & MEDIA_STATE_THUMBNAIL_READY);
}

TEST_F(PlaylistFiles, XmlDocumentLayout)
{
    CPlaylistData playlist;
    playlist.AddPath(L"C:\\a.mp3");
    playlist.AddPath(L"");
    CString path = PathOf(L"layout.playlist");
    ASSERT_EQ(0, Save(path, playlist, 1));
    std::string text = ReadBytes(path);
    // UTF-8 without a byte-order mark, the declaration first, one tab per level.
    EXPECT_EQ(0u, text.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text;
    // The root element carries a fixed version and a generator string, checked exactly.
    EXPECT_NE(std::string::npos,
              text.find("<Playlists Version=\"1.6.0\" Generator=\"Tarvelo Software Player Tests LumivoTest\">"))
        << text;
    // A playlist with no chosen item writes LastItem as -1, and its Flags as 0.
    EXPECT_NE(std::string::npos, text.find("\n\t<Playlist Flags=\"0\" LastItem=\"-1\">")) << text;
    EXPECT_NE(std::string::npos, text.find("\n\t\t<Item Flags=\"0\" LastPositionInUs=\"0\">")) << text;
    // Four tabs: Path sits at depth four, under Playlists, Playlist, Item and MediaFile.
    EXPECT_NE(std::string::npos, text.find("\n\t\t\t\t<Path>C:\\a.mp3</Path>")) << text;
    // The filters in their order; no name or artwork when they are empty; one MediaFile only.
    EXPECT_NE(std::string::npos, text.find("<Filters PlaySpeed=\"100\" Rotate=\"0\" FlipH=\"0\" FlipV=\"0\" "
                                           "Grayscale=\"0\" OldPhoto=\"0\" Negate=\"0\" Volume=\"100\" />"))
        << text;
    EXPECT_EQ(std::string::npos, text.find("<Name"));
    EXPECT_EQ(std::string::npos, text.find("<ArtworkFile"));
    // The first and the last MediaFile are at the same place, and a Path was found above, so there
    // is exactly one. The item with an empty path writes none.
    EXPECT_EQ(text.find("<MediaFile"), text.rfind("<MediaFile"));
    // Without streams or metadata there is neither element.
    EXPECT_EQ(std::string::npos, text.find("<Streams"));
    EXPECT_EQ(std::string::npos, text.find("<MetaData"));
}

TEST_F(PlaylistFiles, XmlThumbnailsAsFilesGoToTheTemporaryFolder)
{
    CPlaylistData playlist;
    CMediaItem* item = playlist.AddPath(L"C:\\v.mp4");
    MakeTestPicture(item->Thumbnail, 160, 90);
    CMediaItem* named = playlist.AddPath(L"C:\\w.mp4");
    named->ThumbnailFile = L"C:\\pictures\\w.jpg";
    MakeTestPicture(named->Thumbnail, 16, 16);

    CString path = PathOf(L"files.playlist");
    // embed 0: thumbnails are to be written as separate JPEG files, and the document only names
    // them.
    ASSERT_EQ(0, Save(path, playlist, 0));
    // A new JPEG file under a GUID name in the temporary folder, named by the item and the file.
    ASSERT_FALSE(item->ThumbnailFile.IsEmpty());
    // The written name must be one the settings recognise as their own temporary file, the mark
    // the grabbed-thumbnail test relies on.
    EXPECT_TRUE(m_app->Settings().IsOwnTempFile(item->ThumbnailFile));
    CRasterImage written;
    // The file must be a loadable JPEG of the source picture's width, 160.
    ASSERT_TRUE(written.Load(item->ThumbnailFile, ImageTypeJPG));
    EXPECT_EQ(160, written.GetWidth());
    // A thumbnail file the item already had is named as it is; nothing new is written for it.
    EXPECT_EQ(L"C:\\pictures\\w.jpg", named->ThumbnailFile);
    // Exactly one file in the temporary folder: the one written for the first item. The second
    // item already had a file, so nothing was written for it.
    EXPECT_EQ(1, CountFolderEntries(m_app->Settings().tempFolder));
    std::string text = ReadBytes(path);
    // With embed 0 the document holds no Image element at all.
    EXPECT_EQ(std::string::npos, text.find("<Image"));

    CPlaylistData back;
    ASSERT_EQ(0, Load(path, back));
    ASSERT_EQ(2, back.GetCount());
    EXPECT_EQ(item->ThumbnailFile, back.GetAt(0)->ThumbnailFile);
    EXPECT_EQ(named->ThumbnailFile, back.GetAt(1)->ThumbnailFile);
    // Loading keeps only the thumbnail's file name; the picture itself is not read at load.
    EXPECT_FALSE(back.GetAt(0)->Thumbnail.IsValid());
}

TEST_F(PlaylistFiles, XmlAttributesThatAreMissingKeepTheDefaults)
{
    CString path = PathOf(L"sparse.playlist");
    // A document without a declaration or a single attribute on its outer elements. It has a path
    // with spaces around it, an audio selection of 5 with only two streams, a junk Resolution and
    // a FrameRate written as "25/1".
    ASSERT_TRUE(WriteBytes(path, "<Playlists><Playlist><Item><MediaFile><Path> C:\\a.mp4 </Path>"
                                 "<MediaInfo><Streams SelectedAudioStream=\"5\"><Stream Type=\"2\"/>"
                                 "<Stream Type=\"1\" Resolution=\"junk\" FrameRate=\"25/1\"/></Streams></MediaInfo>"
                                 "</MediaFile><Filters Volume=\"50\"/></Item><Item/></Playlist></Playlists>"));
    CPlaylistData playlist;
    ASSERT_EQ(0, Load(path, playlist));
    EXPECT_EQ(0, playlist.Flags);
    EXPECT_EQ(-1, playlist.LastItem);
    ASSERT_EQ(2, playlist.GetCount());
    CMediaItem* a = playlist.GetAt(0);
    // The spaces around the path are kept in the XML playlist, unlike an M3U line, whose spaces
    // are trimmed.
    EXPECT_EQ(L" C:\\a.mp4 ", a->Path);
    // No PlaySpeed attribute means the default of 100; the Volume that is given, 50, is read as
    // written.
    EXPECT_EQ(100, a->PlaySpeed);
    EXPECT_EQ(50, a->Volume);
    // The record is finalised: a selection beyond the streams becomes automatic, no subtitles none.
    EXPECT_EQ(-1, a->MediaInfo.SelectedAudioStream);
    EXPECT_EQ(-1, a->MediaInfo.SelectedVideoStream);
    EXPECT_EQ(-2, a->MediaInfo.SelectedSubtitleStream);
    ASSERT_EQ(2, a->MediaInfo.GetStreamCount());
    // Stream 1 is the one written with Type 1, which the test treats as video.
    CMediaStream* video = a->MediaInfo.GetStream(1);
    // The junk Resolution leaves Width at 0, and "25/1" gives a numerator of 25.
    EXPECT_EQ(0, video->Width);
    EXPECT_EQ(25, video->FrameRateNum);
    // StreamIndex 1 is its place among all streams; TypeIndex 0 is its place among streams of its
    // own type.
    EXPECT_EQ(1, video->StreamIndex);
    EXPECT_EQ(0, video->TypeIndex);
    // An empty Item element still becomes an item with every default, here Volume 100 and no path.
    EXPECT_EQ(100, playlist.GetAt(1)->Volume);
    EXPECT_TRUE(playlist.GetAt(1)->Path.IsEmpty());
}

TEST_F(PlaylistFiles, XmlMalformedAndHostileFilesAreRefusedUntouched)
{
    ExpectRefused(L"text.playlist", "this is not a playlist");
    ExpectRefused(L"empty.playlist", "");
    // Well-formed XML whose root is not Playlists is refused like any other wrong file.
    ExpectRefused(L"no root.playlist", "<?xml version=\"1.0\"?><Other><Playlist/></Other>");
    // A Playlists root with no Playlist inside it is refused too.
    ExpectRefused(L"no list.playlist", "<Playlists Version=\"1.6.0\"></Playlists>");
    // A document cut off in the middle of a closing tag.
    ExpectRefused(L"cut.playlist", "<Playlists><Playlist><Item><MediaFile><Path>C:\\a.mp4</Pa");
    // Seven bytes with NULs and two high bytes, then 4096 control bytes. The length argument keeps
    // the NULs in the string.
    ExpectRefused(L"binary.playlist", std::string("\x00\xff\xfe<\x00P\x00", 7) + std::string(4096, '\x01'));
    std::string deep;
    for (int i = 0; i < 200000; ++i)
        deep += "<Item>";
    // 200000 nested Item elements that never close. The test expects the load to end in refusal
    // with the file unchanged.
    ExpectRefused(L"deep.playlist", "<Playlists><Playlist>" + deep);

    CPlaylistData playlist;
    // A file that does not exist gives -1 and leaves the playlist with no items.
    EXPECT_EQ(-1, Load(PathOf(L"missing.playlist"), playlist));
    EXPECT_EQ(0, playlist.GetCount());
}

TEST_F(PlaylistFiles, XmlHostileValuesAreHarmless)
{
    // Broken thumbnail text, a picture header asking for gigabytes, absurd numbers and a flood of
    // streams: the playlist loads, the items simply have no picture and sane stream lists.
    std::string streams;
    // 5000 streams; the load is expected to keep at most 1024 of them.
    for (int i = 0; i < 5000; ++i)
        streams += "<Stream Type=\"2\"/>";
    // LastItem does not fit an int, Flags is the largest 32-bit unsigned value, and
    // LastPositionInUs is the smallest 64-bit value. Streams is negative, Size is beyond the range
    // of a double, and the image text is broken or 300000 characters long. The load must still
    // succeed.
    std::string text = "<Playlists><Playlist LastItem=\"99999999999\">"
                       "<Item Flags=\"4294967295\" LastPositionInUs=\"-9223372036854775808\">"
                       "<MediaFile><Path>C:\\a.mp4</Path><MediaInfo Streams=\"-7\" Size=\"1e400\"><Streams "
                       "SelectedVideoStream=\"2147483647\">" +
                       streams +
                       "</Streams></MediaInfo></MediaFile>"
                       "<ThumbnailFile><Image>/9j/4AAQSkZJRgABAQ####</Image></ThumbnailFile></Item>"
                       "<Item><ThumbnailFile><Image>" + std::string(300000, 'A') + "</Image></ThumbnailFile></Item>"
                       "</Playlist></Playlists>";
    CString path = PathOf(L"hostile.playlist");
    ASSERT_TRUE(WriteBytes(path, text));
    CPlaylistData playlist;
    ASSERT_EQ(0, Load(path, playlist));
    ASSERT_EQ(2, playlist.GetCount());
    CMediaItem* a = playlist.GetAt(0);
    EXPECT_FALSE(a->Thumbnail.IsValid());
    EXPECT_FALSE(a->StateFlags & MEDIA_STATE_THUMBNAIL_READY);
    // The flood of streams is cut to at most 1024, whatever the Streams attribute claimed.
    EXPECT_LE(a->MediaInfo.GetStreamCount(), 1024);
    // The selection of 2147483647 becomes -2. No stream here has the Type the sparse test treats
    // as video, and a kind with no streams selects none.
    EXPECT_EQ(-2, a->MediaInfo.SelectedVideoStream);
    EXPECT_FALSE(playlist.GetAt(1)->Thumbnail.IsValid());
    // Loading only reads: the file's bytes afterwards equal the text written.
    EXPECT_EQ(text, ReadBytes(path));
}

TEST_F(PlaylistFiles, XmlPlaybackValuesAreKeptToWhatTheMenusOffer)
{
    // A video selection of -7, below Disable (-2), next to a disabled audio track and subtitle
    // track 0, with one stream of each of three types.
    const char* const tracks = "<MediaInfo><Streams SelectedVideoStream=\"-7\" SelectedAudioStream=\"-2\" "
                               "SelectedSubtitleStream=\"0\"><Stream Type=\"1\"/><Stream Type=\"2\"/>"
                               "<Stream Type=\"3\"/></Streams></MediaInfo>";
    std::string text = std::string("<Playlists><Playlist>") +
                       "<Item><MediaFile><Path>C:\\a.mp4</Path>" + tracks + "</MediaFile>"
                       "<Filters PlaySpeed=\"1000\" Rotate=\"45\" FlipH=\"7\" FlipV=\"0\" Grayscale=\"2\" "
                       "OldPhoto=\"1\" Negate=\"99\" Volume=\"100000\"/></Item>"
                       "<Item><Filters PlaySpeed=\"-50\" Rotate=\"-90\" FlipH=\"-1\" Volume=\"-5\"/></Item>"
                       "<Item><Filters PlaySpeed=\"50\" Rotate=\"180\" Volume=\"300\"/></Item>"
                       "<Item><Filters PlaySpeed=\"200\" Rotate=\"3\" Volume=\"500\"/></Item>"
                       "</Playlist></Playlists>";
    CString path = PathOf(L"values.playlist");
    ASSERT_TRUE(WriteBytes(path, text));
    CPlaylistData playlist;
    ASSERT_EQ(0, Load(path, playlist));
    ASSERT_EQ(4, playlist.GetCount());

    const CMediaItem* a = playlist.GetAt(0);
    // The first item's values are all out of range. A speed of 1000 and an angle of 45 fall back
    // to 100 and 0, flags of 7, 2 and 99 become 1, and a volume of 100000 is held at 500.
    EXPECT_EQ(100, a->PlaySpeed) << "a speed no menu offers plays at normal speed";
    EXPECT_EQ(0, a->Rotate) << "an angle no menu offers is no rotation";
    EXPECT_EQ(1, a->FlipH);
    EXPECT_EQ(0, a->FlipV);
    EXPECT_EQ(1, a->Grayscale);
    EXPECT_EQ(1, a->OldPhoto);
    EXPECT_EQ(1, a->Negate);
    EXPECT_EQ(500, a->Volume) << "the loudest the menus go";
    EXPECT_EQ(-1, a->MediaInfo.SelectedVideoStream) << "a track below Disable is chosen automatically";
    EXPECT_EQ(-2, a->MediaInfo.SelectedAudioStream) << "Disable stays";
    EXPECT_EQ(0, a->MediaInfo.SelectedSubtitleStream);

    const CMediaItem* b = playlist.GetAt(1);
    // Negative values: a speed of -50 and an angle of -90 fall back to 100 and 0, a FlipH of -1
    // counts as on (1), and a volume of -5 is raised to 0.
    EXPECT_EQ(100, b->PlaySpeed);
    EXPECT_EQ(0, b->Rotate);
    EXPECT_EQ(1, b->FlipH);
    EXPECT_EQ(0, b->Volume) << "nothing below silence";

    // What the menus set is read as written.
    EXPECT_EQ(50, playlist.GetAt(2)->PlaySpeed);
    EXPECT_EQ(180, playlist.GetAt(2)->Rotate);
    EXPECT_EQ(300, playlist.GetAt(2)->Volume);
    EXPECT_EQ(200, playlist.GetAt(3)->PlaySpeed);
    // Rotate is also read as a code: 3 gives 270, while 180 is taken as degrees. Both forms must
    // reach the same field.
    EXPECT_EQ(270, playlist.GetAt(3)->Rotate) << "the play window's code 3 is 270 degrees";
    EXPECT_EQ(500, playlist.GetAt(3)->Volume);
}

TEST_F(PlaylistFiles, XmlMayMarkOnlyItsOwnTemporaryFilesAsGrabbed)
{
    // The item list deletes a grabbed thumbnail with its item: a playlist naming any other file
    // as grabbed loses that mark.
    CString victim = PathOf(L"precious.jpg");
    ASSERT_TRUE(WriteBytes(victim, "keep me"));
    // A path the settings made themselves, with a file written there. Of the five cases this alone
    // keeps the grabbed mark.
    CString own = m_app->Settings().MakeTempFilePath();
    ASSERT_TRUE(WriteBytes(own, "grabbed"));
    // Starts with the temporary folder's name but climbs out of it with "..", onto the victim
    // file.
    CString sneaky = m_app->Settings().tempFolder + L"\\..\\precious.jpg";
    // A name of the temporary folder's pattern inside that folder, but not one MakeTempFilePath
    // gave. The test expects it to lose the mark, so the right folder and shape of name are not
    // enough.
    CString lookalike = m_app->Settings().tempFolder + L"\\0123456789abcdef0123456789abcdef.jpg";
    struct {
        CString file;
        bool keepsMark;
    } cases[] = {{victim, false}, {sneaky, false}, {lookalike, false}, {L"C:\\windows\\win.ini", false},
                 {own, true}};
    std::string text = "<Playlists><Playlist>";
    for (const auto& c : cases)
        text += "<Item Flags=\"528\"><ThumbnailFile><Path>" + Utf8(c.file) + "</Path></ThumbnailFile></Item>";
    text += "</Playlist></Playlists>";
    CString path = PathOf(L"grabbed.playlist");
    ASSERT_TRUE(WriteBytes(path, text));
    CPlaylistData playlist;
    ASSERT_EQ(0, Load(path, playlist));
    ASSERT_EQ(5, playlist.GetCount());
    for (int i = 0; i < 5; ++i) {
        CMediaItem* item = playlist.GetAt(i);
        EXPECT_EQ(cases[i].file, item->ThumbnailFile);
        // Only the last case, the settings' own file, may come out marked as grabbed.
        EXPECT_EQ(cases[i].keepsMark, (item->Flags & MEDIA_FILE_GRABBED_THUMBNAIL) != 0) << i;
        // The flag the load sets on every item is unaffected by whether the grabbed mark was kept.
        EXPECT_TRUE(item->Flags & MEDIA_FILE_PROBED) << i;
        // Deleting each item's thumbnail file is the step that must spare the victim: only a file
        // still marked as grabbed may go.
        item->DeleteThumbnailFile();
    }
    EXPECT_EQ("keep me", ReadBytes(victim));
    EXPECT_FALSE(FileExists(own));
}

TEST_F(PlaylistFiles, AFailedSaveLeavesTheFileAsItWas)
{
    CPlaylistData playlist;
    playlist.AddPath(L"C:\\new.mp4");
    for (LPCWSTR name : {L"held.playlist", L"held.m3u", L"held.pls"}) {
        CString path = PathOf(name);
        // The same bytes serve for all three names, since only whether they change is checked.
        const std::string before = "[Playlist]\r\nNumberOfEntries=1\r\nFile1=C:\\old.mp4\r\n";
        ASSERT_TRUE(WriteBytes(path, before));
        // The count is taken before the save, so a temporary file left by the failed save would
        // raise it.
        int entries = Leftovers();
        {
            // Held open without delete sharing, the file cannot be replaced.
            CHandle held(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
            ASSERT_TRUE(held.IsValid());
            // The handle's scope closes it before the checks below read the file and count the
            // folder.
            EXPECT_EQ(-1, Save(path, playlist)) << CStringA(name).GetString();
        }
        EXPECT_EQ(before, ReadBytes(path)) << CStringA(name).GetString();
        EXPECT_EQ(entries, Leftovers()) << "a temporary file was left by " << CStringA(name).GetString();
    }
    // A folder that does not exist makes each of the three formats give -1.
    EXPECT_EQ(-1, Save(PathOf(L"no such folder\\x.playlist"), playlist));
    EXPECT_EQ(-1, Save(PathOf(L"no such folder\\x.m3u"), playlist));
    EXPECT_EQ(-1, Save(PathOf(L"no such folder\\x.pls"), playlist));
}

// M3U ---------------------------------------------------------------------------------------------------

TEST_F(PlaylistFiles, M3uSkipsHeaderAndInformationLinesAndResolvesRelativePaths)
{
    CString path = PathOf(L"list.m3u");
    // Mixed line endings (one line ends in a bare LF), a blank line, a path with spaces around it,
    // '#' lines at the start and the end, a rooted path with no drive, and a "file:" address.
    ASSERT_TRUE(WriteBytes(path, "#EXTM3U\r\n#EXTINF:123,Artist - Title\r\n  sub\\clip one.mp4  \r\n\r\n"
                                 "..\\up.mp3\nC:\\abs\\x.avi\r\nhttp://example.invalid/stream.mp3\r\n"
                                 "\\rooted\\y.mp4\r\nfile:///C:/z.mp4\r\n# comment\r\n"));
    CPlaylistData playlist;
    ASSERT_EQ(0, Load(path, playlist));
    ASSERT_EQ(6, playlist.GetCount());
    // Relative paths are trimmed and joined to the folder of the list, not to the current
    // directory.
    EXPECT_EQ(m_folder + L"\\sub\\clip one.mp4", playlist.GetAt(0)->Path);
    // ".." is resolved: the entry lands in the parent of the list's folder.
    EXPECT_EQ(GetParentFolder(m_folder) + L"\\up.mp3", playlist.GetAt(1)->Path);
    EXPECT_EQ(L"C:\\abs\\x.avi", playlist.GetAt(2)->Path);
    EXPECT_EQ(L"http://example.invalid/stream.mp3", playlist.GetAt(3)->Path);
    // A path rooted without a drive is kept as written, not joined to the list's folder.
    EXPECT_EQ(L"\\rooted\\y.mp4", playlist.GetAt(4)->Path);
    // The file address becomes the drive path it names, with backslashes.
    EXPECT_EQ(L"C:\\z.mp4", playlist.GetAt(5)->Path);

    CPlaylistData none;
    EXPECT_EQ(-1, Load(PathOf(L"missing.m3u"), none));
}

TEST_F(PlaylistFiles, PlainListsSkipLinesThatCannotBeAPathOrAnAddress)
{
    // Control characters and characters no path may hold make garbage, not names; a file that is
    // missing and an address with a query are entries all the same.
    CString path = PathOf(L"mixed.m3u");
    // Eleven lines, of which four stay. They are a missing file, an address whose query holds '*',
    // a path with the long-path prefix, and a bare UTF-8 name, which joins the list's folder.
    // Lines with control characters, '<', '>', '|', '?', '*', '"' or a ':' outside the drive are
    // dropped.
    ASSERT_TRUE(WriteBytes(path, "C:\\clips\\missing clip.mp4\r\n"
                                 "ab\x01" "cd.mp4\r\n"
                                 "\x7f\x1b[0m\r\n"
                                 "C:\\a<b>.mp4\r\n"
                                 "x|y?.mp3\r\n"
                                 "C:\\c*.mp4\r\n"
                                 "http://example.invalid/a.mp3?x=1&y=*\r\n"
                                 "\\\\?\\C:\\long\\d.mp4\r\n"
                                 "C:\\e\"f.mp4\r\n"
                                 "C:\\g:h.mp4\r\n"
                                 "caf\xc3\xa9 \xe2\x99\xab.mp3\r\n"));
    const std::vector<CString> entries = {L"C:\\clips\\missing clip.mp4", L"http://example.invalid/a.mp3?x=1&y=*",
                                          L"\\\\?\\C:\\long\\d.mp4", m_folder + L"\\caf\u00e9 \u266b.mp3"};
    EXPECT_EQ(entries, PathsIn(path));

    // NumberOfEntries says 3, but two values hold a control character or '>', so only File1
    // becomes an entry.
    ASSERT_TRUE(WriteBytes(PathOf(L"mixed.pls"), "[playlist]\nNumberOfEntries=3\nFile1=C:\\ok.mp4\n"
                                                 "File2=bad\x02name.mp4\nFile3=a>b.mp4\n"));
    EXPECT_EQ(std::vector<CString>{L"C:\\ok.mp4"}, PathsIn(PathOf(L"mixed.pls")));

    // A binary file that only carries a list's name is no list at all.
    ExpectRefused(L"picture.m3u", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0", 20) + "C:\\x.mp4\n");
}

// Bytes 1 to 255 in an even mix, as a file that is no list at all holds them.
std::string RandomBytesWithoutNul(size_t size, unsigned seed)
{
    // Builds size bytes from an unsigned seed, so each seed gives the same bytes on every run and
    // a failure can be repeated.
    std::string bytes;
    bytes.reserve(size);
    while (bytes.size() < size) {
        // A linear congruential step in unsigned arithmetic, which wraps modulo 2 to the 32nd
        // power.
        seed = seed * 1103515245u + 12345u;
        // Shifting by 16 and taking modulo 255 gives 0 to 254, and adding 1 gives 1 to 255, never
        // NUL. With seed 1 the step gives 1103527590, shifted 16838, and 16838 modulo 255 is 8, so
        // the first byte is 9.
        bytes += (char)(1 + (seed >> 16) % 255);
    }
    return bytes;
}

TEST_F(PlaylistFiles, PlainListsTakeOnlyLinesThatCanNameAFileOrAnAddress)
{
    // What real lists hold: extended information, paths from a drive or a share, relative paths
    // through folders, bare names of media files beside the list, and addresses.
    CString real = PathOf(L"real.m3u");
    // Extended information lines, a drive path, a share, a relative path with a forward slash, one
    // through "..", a bare name, a drive path without an extension, and four addresses.
    ASSERT_TRUE(WriteBytes(real, "#EXTM3U\r\n"
                                 "#EXTINF:187,Artist - First Song\r\n"
                                 "D:\\Music\\Artist\\01 First Song.mp3\r\n"
                                 "#EXTINF:-1,Share\r\n"
                                 "\\\\media-server\\films\\Holiday 2019.avi\r\n"
                                 "Album/02 Second Song.ogg\r\n"
                                 "..\\Videos\\clip.mkv\r\n"
                                 "03 Third Song.MP3\r\n"
                                 "E:/videos/no extension\r\n"
                                 "http://radio.example.invalid:8000/live\r\n"
                                 "rtsp://camera.example.invalid/stream1\r\n"
                                 "file:///C:/Users/me/Videos/trip.mp4\r\n"
                                 "mms://old.example.invalid/show.asf\r\n"));
    // The forward slash of the relative entry becomes a backslash once it joins the folder. The
    // drive path written with forward slashes is kept as it stands, and the file address becomes a
    // drive path.
    const std::vector<CString> entries = {L"D:\\Music\\Artist\\01 First Song.mp3",
                                          L"\\\\media-server\\films\\Holiday 2019.avi",
                                          m_folder + L"\\Album\\02 Second Song.ogg",
                                          GetParentFolder(m_folder) + L"\\Videos\\clip.mkv",
                                          m_folder + L"\\03 Third Song.MP3",
                                          L"E:/videos/no extension",
                                          L"http://radio.example.invalid:8000/live",
                                          L"rtsp://camera.example.invalid/stream1",
                                          L"C:\\Users\\me\\Videos\\trip.mp4",
                                          L"mms://old.example.invalid/show.asf"};
    EXPECT_EQ(entries, PathsIn(real)) << "every entry of a real list, in its order";

    // Prose names nothing: no drive, no folder, no media file, no address.
    const std::string prose = "Notes for the party: bring the speakers and the long cable.\r\n"
                              "Songs and/or videos etc. go on the list later, version 2.0 maybe!\r\n"
                              "Remember: nobody wants to hear the same album twice.\r\n";
    CString proseList = PathOf(L"prose.m3u");
    ASSERT_TRUE(WriteBytes(proseList, prose));
    EXPECT_EQ(std::vector<CString>{}, PathsIn(proseList));

    // Nor do the bytes of some other file read as text, whatever their lines happen to be.
    for (unsigned seed : {1u, 7u, 12345u, 424242u}) {
        // The same file name is overwritten on each round, so the folder does not grow.
        CString noise = PathOf(L"noise.m3u");
        ASSERT_TRUE(WriteBytes(noise, RandomBytesWithoutNul(64 * 1024, seed)));
        std::vector<CString> junk = PathsIn(noise);
        EXPECT_EQ(std::vector<CString>{}, junk) << "seed " << seed << ": " << junk.size() << " entries, the first "
                                                 << (junk.empty() ? "" : CStringA(junk[0]).GetString());
    }

    // The same for the values of a PLS list.
    CString pls = PathOf(L"prose.pls");
    // Two of the four values stay: the bare name of a media file, joined to the list's folder, and
    // the address. The exclamation and "and/or" lines are dropped.
    ASSERT_TRUE(WriteBytes(pls, "[playlist]\r\nNumberOfEntries=4\r\nFile1=bring the speakers!\r\n"
                                "File2=Track 01.wma\r\nFile3=http://radio.example.invalid/live\r\n"
                                "File4=and/or later\r\n"));
    EXPECT_EQ((std::vector<CString>{m_folder + L"\\Track 01.wma", L"http://radio.example.invalid/live"}),
              PathsIn(pls));
    // The first 40 characters of the prose end with the space after "speakers": "Notes for the
    // party: bring the speakers ". A lone "!" and a colon phrase follow, and all three must give
    // no entry.
    ASSERT_TRUE(WriteBytes(pls, "[playlist]\r\nNumberOfEntries=3\r\nFile1=" + prose.substr(0, 40) +
                                "\r\nFile2=!\r\nFile3=Remember: nobody\r\n"));
    EXPECT_EQ(std::vector<CString>{}, PathsIn(pls));
}

// A list beside an album or a folder of clips names its files by their bare names: each is an entry
// when its kind is one the tools play, or when a file of that name lies beside the list, whatever
// the extension; the same in a folder below it and in the values of a PLS list.
TEST_F(PlaylistFiles, BareNamesOfMediaFilesAreEntries)
{
    // Bare names of several media kinds, with a letter-case mix in ".MTS" and spaces in two names.
    // None of these files exists, so each is taken for its extension.
    const std::vector<CString> names = {L"01 - Intro.flac", L"clip.mkv",  L"track.m4a",  L"talk.opus",
                                        L"show.ts",         L"cam.MTS",   L"old.mpeg",   L"phone.m4v",
                                        L"live.mka",        L"tune.wv",   L"Track 07.aiff"};
    // The PLS count is taken from the names themselves, 11, so every value lies within
    // NumberOfEntries.
    std::string m3u = "#EXTM3U\r\n", pls = "[playlist]\r\nNumberOfEntries=" + std::to_string(names.size()) + "\r\n";
    std::vector<CString> entries;
    for (size_t i = 0; i < names.size(); ++i) {
        m3u += "#EXTINF:-1,Artist - Title\r\n" + Utf8(names[i]) + "\r\n";
        pls += "File" + std::to_string(i + 1) + "=" + Utf8(names[i]) + "\r\n";
        entries.push_back(PathOf(names[i]));
    }
    // A line added after the names: a forward-slash path into a subfolder, which the test expects
    // resolved under the list's folder with a backslash.
    ASSERT_TRUE(WriteBytes(PathOf(L"album.m3u"), m3u + "Disc 2/01 - Intro.flac\r\n"));
    std::vector<CString> withFolder = entries;
    withFolder.push_back(PathOf(L"Disc 2\\01 - Intro.flac"));
    EXPECT_EQ(withFolder, PathsIn(PathOf(L"album.m3u")));
    ASSERT_TRUE(WriteBytes(PathOf(L"album.pls"), pls));
    // The PLS list has the same names without the subfolder line, so it must give exactly the
    // bare-name entries.
    EXPECT_EQ(entries, PathsIn(PathOf(L"album.pls")));

    // Every kind of media the player can be made to open is read from a list as well.
    std::string kinds;
    std::vector<CString> typed;
    // Walks the file-type table SetUp loaded, skipping extensions that are playlists themselves.
    // Each remaining kind must be read as an entry, and these lines end in a bare LF.
    for (int i = 0; i < m_app->Settings().fileTypes.GetSize(); ++i) {
        const CString ext = m_app->Settings().fileTypes[i]->extension;
        if (!IsPlaylistFile(L"x" + ext)) {
            kinds += "clip" + Utf8(ext) + "\n";
            typed.push_back(PathOf(L"clip" + ext));
        }
    }
    // At least 20 kinds are needed, so an empty or tiny table cannot make the comparison pass with
    // nothing in it.
    ASSERT_GE(typed.size(), 20u);
    ASSERT_TRUE(WriteBytes(PathOf(L"kinds.m3u"), kinds));
    EXPECT_EQ(typed, PathsIn(PathOf(L"kinds.m3u")));

    // A name of no known kind is an entry when its file is there, and only then.
    ASSERT_TRUE(WriteBytes(PathOf(L"Concert 2019.rec"), "x"));
    // The exact name, the same name in other letter case, and a name whose file does not exist.
    ASSERT_TRUE(WriteBytes(PathOf(L"odd.m3u"), "Concert 2019.rec\r\nconcert 2019.REC\r\nRehearsal.rec\r\n"));
    // The name in other letter case still counts, since Windows file lookups ignore case, and it
    // keeps the case written in the list. "Rehearsal.rec" has no file and gives no entry.
    EXPECT_EQ((std::vector<CString>{PathOf(L"Concert 2019.rec"), PathOf(L"concert 2019.REC")}), PathsIn(PathOf(L"odd.m3u")));
}

// Other players write a list's local files as "file:" addresses: each is read as the file it names,
// whatever way of writing it they chose; one that names no file is no entry.
TEST_F(PlaylistFiles, PlainListsReadFileAddressesAsTheFilesTheyName)
{
    // Six ways of writing a file address: with percent escapes; with "localhost"; with an
    // upper-case scheme and UTF-8 escapes in both hex cases; with a host, and with four slashes,
    // both giving a share path; and with a drive after two slashes.
    const std::vector<std::string> named = {"file:///C:/Music/a%20b.mp4",
                                            "file://localhost/C:/Music/c.mp3",
                                            "FILE:///D:/caf%C3%A9%20%e2%99%ab.mp3",
                                            "file://media-server/films/Holiday%202019.avi",
                                            "file:////media-server/films/x.mp4",
                                            "file://E:/Videos/y.mkv"};
    const std::vector<CString> entries = {L"C:\\Music\\a b.mp4", L"C:\\Music\\c.mp3", L"D:\\caf\u00e9 \u266b.mp3",
                                          L"\\\\media-server\\films\\Holiday 2019.avi",
                                          L"\\\\media-server\\films\\x.mp4", L"E:\\Videos\\y.mkv"};
    // Addresses that give no entry: the bare root, a drive root, a share with no file, escapes
    // that are malformed, cut short or not valid UTF-8, an escaped NUL, a path with no drive and
    // an escaped '?'.
    const std::vector<std::string> nothing = {"file:///",       "file:///C:/",          "file://media-server/films",
                                              "file:///C:/bad%zz.mp4", "file:///C:/cut%4", "file:///C:/half%C3.mp4",
                                              "file:///C:/not%FFutf8.mp4", "file:///C:/nul%00.mp4/../x.mp4",
                                              "file:///home/me/x.mp4", "file:///C:/what%3F.mp4"};
    std::string m3u = "#EXTM3U\r\n", pls;
    int n = 0;
    // Both vectors go into the M3U and the PLS text in the same order, and n numbers the PLS keys
    // across both.
    for (const std::vector<std::string>* lines : {&named, &nothing}) {
        for (const std::string& line : *lines) {
            m3u += line + "\r\n";
            pls += "File" + std::to_string(++n) + "=" + line + "\r\n";
        }
    }
    // An extra M3U line holds raw, unescaped UTF-8 in a file address, which must be read as well.
    ASSERT_TRUE(WriteBytes(PathOf(L"addresses.m3u"), m3u + "file:///E:/raw caf\xc3\xa9.mkv\r\n"));
    std::vector<CString> withRaw = entries;
    withRaw.push_back(L"E:\\raw caf\u00e9.mkv");
    EXPECT_EQ(withRaw, PathsIn(PathOf(L"addresses.m3u")));
    ASSERT_TRUE(WriteBytes(PathOf(L"addresses.pls"), "[playlist]\r\nNumberOfEntries=" + std::to_string(n) + "\r\n" + pls));
    // The PLS text lacks the raw line, so its entries are exactly the named ones.
    EXPECT_EQ(entries, PathsIn(PathOf(L"addresses.pls")));
}

TEST_F(PlaylistFiles, M3uKeepsNamesBeyondTheAnsiCodePage)
{
    CPlaylistData playlist;
    playlist.AddPath(L"C:\\Music\\caf\u00e9.mp3");
    // A path in Cyrillic and CJK characters, which the test expects the ANSI code page cannot
    // hold, forcing the UTF-8 form.
    playlist.AddPath(L"C:\\\u0416\u0443\u043a\\\u97f3\u697d.mp3");
    playlist.AddPath(L"http://example.invalid/a b.mp3");
    CString path = PathOf(L"names.m3u");
    ASSERT_EQ(0, Save(path, playlist));
    // Names that the ANSI code page cannot hold make the file UTF-8, marked as such.
    std::string bytes = ReadBytes(path);
    // The UTF-8 byte-order mark opens the file.
    EXPECT_EQ(0u, bytes.find("\xef\xbb\xbf"));
    // Lines end in CR LF, checked on the UTF-8 bytes of the last name.
    EXPECT_NE(std::string::npos, bytes.find(Utf8(L"\u97f3\u697d.mp3\r\n")));
    CPlaylistData back;
    ASSERT_EQ(0, Load(path, back));
    ASSERT_EQ(3, back.GetCount());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(playlist.GetAt(i)->Path, back.GetAt(i)->Path) << i;

    // A list the ANSI code page can hold stays a plain ANSI file, as other players expect.
    CPlaylistData plain;
    plain.AddPath(L"C:\\Music\\a.mp3");
    // An item with an empty path writes no line at all: the whole file is the one line.
    plain.AddPath(L"");
    ASSERT_EQ(0, Save(path, plain));
    // No byte-order mark and nothing but the path with CR LF: a plain ANSI list.
    EXPECT_EQ("C:\\Music\\a.mp3\r\n", ReadBytes(path));

    // UTF-8 written by other programs without a mark is read as UTF-8.
    ASSERT_TRUE(WriteBytes(path, Utf8(L"C:\\\u0416.mp3\n")));
    CPlaylistData other;
    ASSERT_EQ(0, Load(path, other));
    ASSERT_EQ(1, other.GetCount());
    EXPECT_EQ(L"C:\\\u0416.mp3", other.GetAt(0)->Path);
}

TEST_F(PlaylistFiles, M3uInUtf16IsReadAsUtf16)
{
    // Editors save "Unicode" lists as UTF-16 with a byte-order mark, in either byte order.
    const CString first = L"C:\\Music\\caf\u00e9 \u97f3\u697d.mp3", second = L"http://example.invalid/a.mp3";
    // Text with a header, CR LF after the first path and a bare LF after the second.
    const CString text = L"#EXTM3U\r\n" + first + L"\r\n" + second + L"\n";
    std::string little("\xFF\xFE", 2), big("\xFE\xFF", 2);
    // Builds both byte orders by hand from each 16-bit code unit, with the matching mark in front
    // of each.
    for (int i = 0; i < text.GetLength(); ++i) {
        wchar_t c = text[i];
        little += (char)(c & 0xFF);
        little += (char)(c >> 8);
        big += (char)(c >> 8);
        big += (char)(c & 0xFF);
    }
    for (const std::string& bytes : {little, big}) {
        ASSERT_TRUE(WriteBytes(PathOf(L"unicode.m3u"), bytes));
        CPlaylistData playlist;
        ASSERT_EQ(0, Load(PathOf(L"unicode.m3u"), playlist));
        ASSERT_EQ(2, playlist.GetCount()) << (bytes == big ? "big-endian" : "little-endian");
        EXPECT_EQ(first, playlist.GetAt(0)->Path);
        EXPECT_EQ(second, playlist.GetAt(1)->Path);
    }
    // A mark with half a character after it is read as far as it goes.
    ASSERT_TRUE(WriteBytes(PathOf(L"unicode.m3u"), std::string("\xFF\xFE" "C\0:\0\\\0x\0", 10) + "y"));
    CPlaylistData cut;
    ASSERT_EQ(0, Load(PathOf(L"unicode.m3u"), cut));
    ASSERT_EQ(1, cut.GetCount());
    EXPECT_EQ(L"C:\\x", cut.GetAt(0)->Path);
}

TEST_F(PlaylistFiles, M3uLongLinesStayWhole)
{
    // 5007 characters in all, far beyond MAX_PATH. The line must reach the playlist whole, not cut
    // at a buffer's length.
    CString longPath = L"C:\\" + CString(L'x', 5000) + L".mp4";
    ASSERT_TRUE(WriteBytes(PathOf(L"long.m3u"), Utf8(longPath) + "\r\nC:\\b.mp4\r\n"));
    CPlaylistData playlist;
    ASSERT_EQ(0, Load(PathOf(L"long.m3u"), playlist));
    ASSERT_EQ(2, playlist.GetCount());
    EXPECT_EQ(longPath, playlist.GetAt(0)->Path);
}

// PLS ---------------------------------------------------------------------------------------------------

TEST_F(PlaylistFiles, PlsReadsTheNumberedEntriesThatExist)
{
    CString path = PathOf(L"three.pls");
    // File1 exists and File2 does not. File3 has spaces and is relative, NumberOfEntries comes
    // after the files, File4 lies beyond the count and File03 is zero-padded. Only File1 and File3
    // count.
    ASSERT_TRUE(WriteBytes(path, "[playlist]\r\nFile1=C:\\one.mp3\r\nTitle1=One\r\nFile3= clips\\three.mp3 \r\n"
                                 "NumberOfEntries=3\r\nFile4=C:\\beyond.mp3\r\nFile03=C:\\padded.mp3\r\n"
                                 "Version=2\r\n"));
    CPlaylistData playlist;
    ASSERT_EQ(0, Load(path, playlist));
    ASSERT_EQ(2, playlist.GetCount());
    EXPECT_EQ(L"C:\\one.mp3", playlist.GetAt(0)->Path);
    // The spaces around File3's value are trimmed, and the path joins the list's folder.
    EXPECT_EQ(m_folder + L"\\clips\\three.mp3", playlist.GetAt(1)->Path);

    // Without NumberOfEntries the file is no playlist.
    ExpectRefused(L"no count.pls", "[playlist]\r\nFile1=C:\\one.mp3\r\n");
    // The count and files are under another section, so the file is no playlist.
    ExpectRefused(L"other.pls", "[Other]\r\nNumberOfEntries=1\r\nFile1=C:\\one.mp3\r\n");
    CPlaylistData none;
    // A missing PLS file gives -1.
    EXPECT_EQ(-1, Load(PathOf(L"missing.pls"), none));
}

TEST_F(PlaylistFiles, PlsWithAnAbsurdCountIsReadQuickly)
{
    CString path = PathOf(L"absurd.pls");
    // A count of two billion with one entry at each end. The test expects the load to finish
    // within 5 seconds despite the count.
    ASSERT_TRUE(WriteBytes(path, "[playlist]\r\nNumberOfEntries=2000000000\r\nFile1=C:\\a.mp3\r\n"
                                 "File1999999999=C:\\b.mp3\r\n"));
    CPlaylistData playlist;
    DWORD start = GetTickCount();
    ASSERT_EQ(0, Load(path, playlist));
    // The unsigned difference of two tick counts stays right even if the counter wraps between
    // them.
    EXPECT_LT(GetTickCount() - start, 5000u);
    ASSERT_EQ(2, playlist.GetCount());
    // The entry numbered 1999999999, still within the count, is read as the second item.
    EXPECT_EQ(L"C:\\b.mp3", playlist.GetAt(1)->Path);
}

TEST_F(PlaylistFiles, PlsSaveReplacesItsSectionAndKeepsTheOthers)
{
    CString path = PathOf(L"mixed.pls");
    // Sections before and after the playlist, and an old File5 and Title5 in it that the new save
    // has no item for.
    ASSERT_TRUE(WriteBytes(path, "[Before]\r\nKey=Value\r\n[playlist]\r\nNumberOfEntries=5\r\nFile5=C:\\old.mp3\r\n"
                                 "Title5=Old\r\n[After]\r\nOther=1\r\n"));
    CPlaylistData playlist;
    playlist.AddPath(L"C:\\one.mp3");
    playlist.AddPath(L"http://example.invalid/two.mp3");
    ASSERT_EQ(0, Save(path, playlist));
    wchar_t value[64];
    GetPrivateProfileStringW(L"Before", L"Key", L"", value, 64, path);
    EXPECT_STREQ(L"Value", value);
    GetPrivateProfileStringW(L"After", L"Other", L"", value, 64, path);
    EXPECT_STREQ(L"1", value);
    // The lookup uses "Playlist" while the file wrote "[playlist]"; the profile functions ignore
    // the case of section names.
    EXPECT_EQ(2u, GetPrivateProfileIntW(L"Playlist", L"NumberOfEntries", 0, path));
    // The default "gone" comes back only when the key is absent, so File5 and Title5 were removed
    // rather than left behind.
    GetPrivateProfileStringW(L"Playlist", L"File5", L"gone", value, 64, path);
    EXPECT_STREQ(L"gone", value);
    GetPrivateProfileStringW(L"Playlist", L"Title5", L"gone", value, 64, path);
    EXPECT_STREQ(L"gone", value);

    CPlaylistData back;
    ASSERT_EQ(0, Load(path, back));
    ASSERT_EQ(2, back.GetCount());
    EXPECT_EQ(L"http://example.invalid/two.mp3", back.GetAt(1)->Path);
    // Only the PLS file is in the folder: the save left no temporary file.
    EXPECT_EQ(1, Leftovers());
}

TEST_F(PlaylistFiles, PlsKeepsNamesBeyondTheAnsiCodePageAndOtherSections)
{
    CString path = PathOf(L"names.pls");
    // A section not about the playlist, holding one byte above ASCII, which must read back as the
    // same name after the save.
    ASSERT_TRUE(WriteBytes(path, "[Keep]\r\nName=caf\xe9\r\n"));
    CPlaylistData playlist;
    playlist.AddPath(L"C:\\\u0416\u0443\u043a\\\u97f3\u697d.mp3");
    playlist.AddPath(L"C:\\caf\u00e9.mp3");
    // The names cannot be held in the ANSI code page, yet both must come back unchanged through
    // Save and Load.
    ASSERT_EQ(0, Save(path, playlist));
    CPlaylistData back;
    ASSERT_EQ(0, Load(path, back));
    ASSERT_EQ(2, back.GetCount());
    EXPECT_EQ(playlist.GetAt(0)->Path, back.GetAt(0)->Path);
    EXPECT_EQ(playlist.GetAt(1)->Path, back.GetAt(1)->Path);
    wchar_t value[64];
    GetPrivateProfileStringW(L"Keep", L"Name", L"", value, 64, path);
    // The other section's value reads back through the wide profile function as the same accented
    // name after the save.
    EXPECT_STREQ(L"caf\u00e9", value);
}

TEST_F(PlaylistFiles, PlsWithARelativeNameStaysWhereItIsNamed)
{
    // The profile functions would look for a bare name in the Windows folder.
    wchar_t previous[MAX_PATH];
    // Keeps the current directory so it can be put back after the relative save and load.
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(m_folder));
    CPlaylistData playlist;
    playlist.AddPath(L"C:\\one.mp3");
    // The results are kept and checked only after the directory is restored. An assertion failing
    // earlier would otherwise return with the current directory still changed.
    int saved = Save(L"relative.pls", playlist);
    CPlaylistData back;
    int loaded = Load(L"relative.pls", back);
    SetCurrentDirectoryW(previous);
    EXPECT_EQ(0, saved);
    EXPECT_EQ(0, loaded);
    // The relative name must land in the current directory, the test folder.
    EXPECT_TRUE(FileExists(PathOf(L"relative.pls")));
    ASSERT_EQ(1, back.GetCount());
    EXPECT_EQ(L"C:\\one.mp3", back.GetAt(0)->Path);
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    // No file of that name may appear in the Windows folder, where the profile functions would put
    // a bare name.
    EXPECT_FALSE(FileExists(CString(windows) + L"\\relative.pls"));
}
