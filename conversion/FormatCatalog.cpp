// The table of output formats by category, and the format built from one of its entries.
#include "conversion/FormatCatalog.h"

#include <string.h>

#include "conversion/BuiltInPresets.h"
#include "conversion/CodecCatalog.h"
#include "engine/EncoderOptions.h"
#include "engine/MediaInfo.h"

// One row of the catalog. Every string is a literal, so the pointers stay valid for the whole run.
// The codec lists are split by ForEachKey, and each piece is passed whole, suffix included (as in
// "AC_libmp3lame.mp4"), to CreateVideoCodec or CreateAudioCodec.
struct FormatDef {
    // Must be unique across all three tables, ignoring case, because FindFormatDef returns the
    // first match it meets in video, audio, device order. FindBuiltInPresets also looks presets up
    // by this key.
    const wchar_t* Key;
    const wchar_t* Name;
    // Several rows share a muxer ("mp4", "ipod", "asf", "mpegts") and differ only in extension,
    // codec lists or presets.
    const wchar_t* Muxer;
    const wchar_t* Extension;
    // Copied into CBuiltInFormat::Flags. FORMAT_VIDEO and FORMAT_AUDIO in it decide which codec
    // lists the constructor builds and what Media becomes.
    UINT Flags;
    // Read only by AddFormats, which turns it into CATALOG_HIDDEN. A format made directly by
    // CBuiltInFormat::Create keeps whatever Flags the row gives.
    bool Hidden;
    // An empty list builds no video codecs, and a key that CreateVideoCodec does not return a
    // codec for is skipped without error.
    const wchar_t* VideoCodecs;   // keys separated by blanks, the default first
    const wchar_t* AudioCodecs;
    // Applied to every video codec the row creates; the first character is tested, so L"" leaves
    // each codec's own pixel format untouched.
    const wchar_t* PixelFormat;   // forced on the format's video codecs when not empty
};

namespace {

const bool H = true;   // hidden from the format lists at creation

// Key, name, muxer, extension, flags, hidden, video codecs, audio codecs, pixel format.
const FormatDef VideoFormats[] = {
    {L"VF_mp4", L"MP4", L"mp4", L".mp4", 0x3, false, L"VC_libx264 VC_libx265 VC_mpeg4 VC_libxvid", L"AC_aac AC_ac3 AC_libmp3lame.mp4", L""},
    {L"VF_flv", L"FLV", L"flv", L".flv", 0x3, false, L"VC_flv VC_libx264", L"AC_libmp3lame.flv AC_aac", L""},
    {L"VF_wmv", L"WMV", L"asf", L".wmv", 0x3, false, L"VC_wmv2 VC_wmv1 VC_msmpeg4", L"AC_wmav2 AC_wmav1 AC_libmp3lame AC_mp2", L""},
    {L"VF_mov", L"MOV", L"mov", L".mov", 0x3, false, L"VC_libx264 VC_mpeg4 VC_libxvid VC_mjpeg", L"AC_aac AC_libmp3lame AC_alac", L""},
    {L"VF_avi", L"AVI", L"avi", L".avi", 0x3, false, L"VC_libx264 VC_mpeg4 VC_mpeg4.divx VC_libxvid VC_msmpeg4 VC_msmpeg4v3 VC_msmpeg4v2 VC_mpeg2video VC_mpeg1video VC_h263 VC_h263p VC_mjpeg VC_huffyuv VC_rawvideo VC_wmv2 VC_wmv1", L"AC_libmp3lame AC_mp2 AC_aac AC_ac3 AC_pcm_s16le AC_pcm_alaw AC_pcm_mulaw AC_adpcm_ima_wav AC_adpcm_ms AC_wmav2 AC_wmav1 AC_dca", L""},
    {L"VF_3g2", L"3GPP2", L"3g2", L".3g2", 0x3, false, L"VC_h263.3g2 VC_libx264.3g2 VC_mpeg4.3g2 VC_libxvid.3g2", L"AC_libopencore_amrnb AC_libvo_amrwbenc AC_aac.3g2", L""},
    {L"VF_3gp", L"3GPP", L"3gp", L".3gp", 0x3, false, L"VC_h263.3gp VC_libx264.3gp VC_mpeg4.3gp VC_libxvid.3gp", L"AC_libopencore_amrnb AC_libvo_amrwbenc AC_aac.3gp", L""},
    {L"VF_apng", L"Animated PNG", L"apng", L".apng", 0x1, H, L"VC_apng", L"", L""},
    {L"VF_asf", L"ASF", L"asf", L".asf", 0x3, false, L"VC_msmpeg4 VC_wmv2 VC_wmv1 VC_msmpeg4v3", L"AC_libmp3lame AC_mp2 AC_wmav2 AC_wmav1", L""},
    {L"VF_dash", L"DASH", L"dash", L".mpd", 0x3, H, L"VC_libx264", L"AC_aac", L""},
    {L"VF_dv", L"DV", L"dv", L".dv", 0x3, H, L"VC_dvvideo", L"AC_pcm_s16le.dv", L""},
    {L"VF_f4v", L"F4V", L"f4v", L".f4v", 0x3, H, L"VC_libx264", L"AC_aac", L""},
    {L"VF_flm", L"Adobe Filmstrip", L"filmstrip", L".flm", 0x1, H, L"VC_rawvideo", L"", L"rgba"},
    {L"VF_gif", L"Animated GIF", L"gif", L".gif", 0x1, false, L"VC_gif", L"", L""},
    {L"VF_gxf", L"GXF", L"gxf", L".gxf", 0x3, H, L"VC_mpeg2video", L"AC_pcm_s16le.gxf", L""},
    {L"VF_hls", L"HLS", L"hls", L".m3u8", 0x3, false, L"VC_libx264", L"AC_aac", L""},
    {L"VF_ismv", L"ISMV", L"ismv", L".ismv", 0x3, H, L"VC_libx264", L"AC_aac", L""},
    {L"VF_m2v", L"MPEG-2 Video", L"mpeg2video", L".m2v", 0x1, H, L"VC_mpeg2video", L"", L""},
    // The muxer named "m4v" writes a bare video stream; an M4V is the MP4, picture and sound under
    // the "M4V " brand, that "ipod" writes for the extension.
    {L"VF_m4v", L"M4V", L"ipod", L".m4v", 0x3, H, L"VC_libx264 VC_mpeg4 VC_libxvid", L"AC_aac", L""},
    {L"VF_mjpeg", L"MJPEG", L"mjpeg", L".mjpeg", 0x1, H, L"VC_mjpeg", L"", L""},
    {L"VF_mkv", L"MKV", L"matroska", L".mkv", 0x3, false, L"VC_libx264 VC_mpeg4 VC_libxvid VC_libx265 VC_libtheora VC_libvpx_vp9 VC_mpeg2video VC_mjpeg VC_dvvideo", L"AC_aac AC_ac3 AC_libmp3lame AC_libvorbis AC_libopus AC_mp2 AC_pcm_s16le AC_dca AC_alac", L""},
    {L"VF_mp4.web", L"MP4 for Web", L"mp4", L".mp4", 0x3, false, L"VC_libx264.web VC_mpeg4 VC_libxvid", L"AC_aac AC_libmp3lame.mp4", L""},
    {L"VF_mpeg1", L"MPEG-1", L"mpeg", L".mpg", 0x3, false, L"VC_mpeg1video", L"AC_mp2 AC_libmp3lame", L""},
    {L"VF_mpeg2", L"MPEG-2", L"mpeg", L".mpg", 0x3, false, L"VC_mpeg2video", L"AC_mp2 AC_ac3", L""},
    {L"VF_mxf", L"MXF", L"mxf", L".mxf", 0x3, H, L"VC_mpeg2video", L"AC_pcm_s16le.mxf", L""},
    {L"VF_nut", L"NUT", L"nut", L".nut", 0x3, H, L"VC_mpeg4", L"AC_libvorbis AC_libmp3lame AC_mp2", L""},
    {L"VF_ogv", L"Ogg Video", L"ogv", L".ogv", 0x3, H, L"VC_libtheora", L"AC_libvorbis AC_flac", L""},
    {L"VF_rm", L"RealVideo", L"rm", L".rm", 0x3, H, L"VC_rv20 VC_rv10", L"AC_ac3", L""},
    {L"VF_swf", L"SWF", L"swf", L".swf", 0x3, H, L"VC_flv VC_mjpeg", L"AC_libmp3lame.flv", L""},
    {L"VF_trp", L"TRP", L"mpegts", L".trp", 0x3, H, L"VC_mpeg2video.ts VC_libx264.ts", L"AC_ac3", L""},
    {L"VF_ts", L"TS", L"mpegts", L".ts", 0x3, false, L"VC_mpeg2video.ts VC_libx264.ts", L"AC_mp2 AC_ac3 AC_libmp3lame AC_aac", L""},
    {L"VF_vob", L"VOB", L"vob", L".vob", 0x3, false, L"VC_mpeg2video.DVD", L"AC_ac3.DVD AC_mp2.DVD", L""},
    {L"VF_webm", L"WEBM", L"webm", L".webm", 0x3, false, L"VC_libvpx VC_libvpx_vp9", L"AC_libvorbis", L""},
    {L"VF_wtv", L"WTV", L"wtv", L".wtv", 0x3, false, L"VC_mpeg2video", L"AC_ac3", L""},
    {L"VF_DVD", L"DVD", L"dvd", L".vob", 0x3, false, L"VC_mpeg2video.DVD", L"AC_ac3.DVD", L""},
    {L"VF_VCD", L"VCD", L"vcd", L".mpg", 0x3, false, L"VC_mpeg1video.VCD", L"AC_mp2.VCD", L""},
    {L"VF_SVCD", L"SVCD", L"svcd", L".mpg", 0x3, H, L"VC_mpeg2video.SVCD", L"AC_mp2.VCD", L""},
};

// Each row here leaves the video list empty, so only its sound codecs can be built.
const FormatDef AudioFormats[] = {
    {L"AF_mp3", L"MP3", L"mp3", L".mp3", 0x2, false, L"", L"AC_libmp3lame", L""},
    {L"AF_aac", L"AAC", L"adts", L".aac", 0x2, false, L"", L"AC_aac", L""},
    {L"AF_ac3", L"AC3", L"ac3", L".ac3", 0x2, false, L"", L"AC_ac3", L""},
    {L"AF_adx", L"ADX", L"adx", L".adx", 0x2, H, L"", L"AC_adpcm_adx", L""},
    {L"AF_aiff", L"AIFF", L"aiff", L".aiff", 0x2, H, L"", L"AC_pcm_s16be AC_pcm_s24be", L""},
    {L"AF_alac", L"ALAC", L"ipod", L".m4a", 0x2, H, L"", L"AC_alac", L""},
    {L"AF_amr", L"AMR", L"amr", L".amr", 0x2, H, L"", L"AC_libopencore_amrnb AC_libvo_amrwbenc", L""},
    {L"AF_ast", L"AST", L"ast", L".ast", 0x2, H, L"", L"AC_pcm_s16be_planar", L""},
    {L"AF_au", L"AU", L"au", L".au", 0x2, H, L"", L"AC_pcm_s16be AC_pcm_alaw AC_pcm_mulaw AC_pcm_s8", L""},
    {L"AF_caf", L"CAF", L"caf", L".caf", 0x2, H, L"", L"AC_pcm_s16be", L""},
    {L"AF_dts", L"DTS", L"dts", L".dts", 0x2, H, L"", L"AC_dca", L""},
    {L"AF_flac", L"FLAC", L"flac", L".flac", 0x2, false, L"", L"AC_flac", L""},
    {L"AF_gsm", L"GSM", L"wav", L".gsm", 0x2, H, L"", L"AC_libgsm_ms", L""},
    {L"AF_ilbc", L"iLBC", L"ilbc", L".ilbc", 0x2, H, L"", L"AC_libilbc", L""},
    {L"AF_m4a", L"M4A", L"ipod", L".m4a", 0x2, H, L"", L"AC_aac AC_alac", L""},
    {L"AF_m4b", L"M4B", L"ipod", L".m4b", 0x2, H, L"", L"AC_aac AC_alac", L""},
    {L"AF_m4r", L"M4R", L"ipod", L".m4r", 0x2, H, L"", L"AC_aac AC_alac", L""},
    {L"AF_mka", L"MKA", L"matroska", L".mka", 0x2, H, L"", L"AC_aac AC_ac3 AC_libmp3lame AC_alac AC_libvorbis", L""},
    {L"AF_mmf", L"MMF", L"mmf", L".mmf", 0x2, H, L"", L"AC_adpcm_yamaha", L""},
    {L"AF_mp2", L"MP2", L"mp2", L".mp2", 0x2, false, L"", L"AC_mp2", L""},
    {L"AF_oga", L"Ogg Audio", L"oga", L".oga", 0x2, H, L"", L"AC_flac", L""},
    {L"AF_ogg", L"Ogg", L"ogg", L".ogg", 0x2, false, L"", L"AC_libvorbis AC_flac", L""},
    {L"AF_opus", L"Opus", L"opus", L".opus", 0x2, false, L"", L"AC_libopus", L""},
    {L"AF_spx", L"Speex", L"spx", L".spx", 0x2, false, L"", L"AC_libspeex", L""},
    {L"AF_w64", L"Sony Wave64", L"w64", L".w64", 0x2, H, L"", L"AC_pcm_s16le", L""},
    {L"AF_wav", L"WAV", L"wav", L".wav", 0x2, false, L"", L"AC_pcm_s16le AC_pcm_s24le AC_pcm_u8 AC_pcm_alaw AC_pcm_mulaw AC_adpcm_ms AC_adpcm_ima_wav", L""},
    {L"AF_wma", L"WMA", L"asf", L".wma", 0x2, false, L"", L"AC_wmav2 AC_wmav1", L""},
    {L"AF_wv", L"WavPack", L"wv", L".wv", 0x2, H, L"", L"AC_wavpack", L""},
};

// Rows keep the "VF_" prefix of the video table and point mostly at suffixed codec keys, so one
// codec can carry per-device settings under a separate key.
const FormatDef DeviceFormats[] = {
    {L"VF_Apple.iPhone", L"Apple iPhone", L"mp4", L".mp4", 0x103, false, L"VC_libx264.Apple VC_mpeg4.Apple", L"AC_aac.Apple", L""},
    {L"VF_Apple.iPad", L"Apple iPad", L"mp4", L".mp4", 0x103, false, L"VC_libx264.Apple VC_mpeg4.Apple", L"AC_aac.Apple", L""},
    {L"VF_Apple.others", L"Apple TV, iPod", L"mp4", L".mp4", 0x103, false, L"VC_libx264.Apple VC_mpeg4.Apple", L"AC_aac.Apple", L""},
    {L"VF_Samsung.phone", L"Samsung Phone", L"mp4", L".mp4", 0x103, false, L"VC_libx264.Android VC_mpeg4.Android", L"AC_aac.Android", L""},
    {L"VF_Samsung.tablet", L"Samsung Tablet", L"mp4", L".mp4", 0x103, false, L"VC_libx264.Android VC_mpeg4.Android", L"AC_aac.Android", L""},
    {L"VF_Huawei", L"Huawei", L"mp4", L".mp4", 0x103, false, L"VC_libx264.Android VC_mpeg4.Android", L"AC_aac.Android", L""},
    {L"VF_Android", L"Android", L"mp4", L".mp4", 0x103, false, L"VC_libx264.Android VC_mpeg4.Android", L"AC_aac.Android", L""},
    {L"VF_Amazon", L"Amazon", L"mp4", L".mp4", 0x103, false, L"VC_libx264.Android VC_mpeg4.Android", L"AC_aac.Android", L""},
    {L"VF_BlackBerry", L"BlackBerry", L"mp4", L".mp4", 0x103, false, L"VC_libx264.BlackBerry VC_mpeg4.BlackBerry", L"AC_aac.BlackBerry AC_libmp3lame", L""},
    {L"VF_Google", L"Google", L"mp4", L".mp4", 0x103, false, L"VC_libx264.Android VC_mpeg4.Android", L"AC_aac.Android AC_libmp3lame", L""},
    {L"VF_HTC", L"HTC", L"mp4", L".mp4", 0x103, false, L"VC_libx264.Android VC_mpeg4.Android", L"AC_aac.Android", L""},
    {L"VF_Lenovo", L"Lenovo", L"mp4", L".mp4", 0x103, false, L"VC_libx264.Android VC_mpeg4.Android", L"AC_aac.Android", L""},
    {L"VF_LG", L"LG", L"mp4", L".mp4", 0x103, false, L"VC_libx264.Android VC_mpeg4.Android", L"AC_aac.Android", L""},
    {L"VF_Microsoft", L"Microsoft", L"mp4", L".mp4", 0x103, false, L"VC_libx264 VC_mpeg4", L"AC_aac", L""},
    {L"VF_Motorola", L"Motorola", L"mp4", L".mp4", 0x103, false, L"VC_libx264.Android VC_mpeg4.Android", L"AC_aac.Android", L""},
    {L"VF_Nokia", L"Nokia", L"mp4", L".mp4", 0x103, H, L"VC_libx264 VC_mpeg4", L"AC_aac", L""},
    {L"VF_Sony", L"Sony", L"mp4", L".mp4", 0x103, false, L"VC_libx264 VC_mpeg4", L"AC_aac", L""},
    {L"VF_Xiaomi", L"Xiaomi", L"mp4", L".mp4", 0x103, false, L"VC_libx264.Android VC_mpeg4.Android", L"AC_aac.Android", L""},
    {L"VF_Tablet", L"Tablet", L"mp4", L".mp4", 0x103, false, L"VC_libx264 VC_mpeg4", L"AC_aac", L""},
    {L"VF_TV", L"TV", L"mp4", L".mp4", 0x103, false, L"VC_libx264 VC_mpeg4", L"AC_aac", L""},
    {L"VF_WindowsPhone", L"Windows Phone", L"mp4", L".mp4", 0x103, false, L"VC_libx264.WindowsPhone VC_mpeg4.WindowsPhone", L"AC_aac.WindowsPhone", L""},
    {L"VF_mp4.devices", L"MP4 for Devices", L"mp4", L".mp4", 0x103, false, L"VC_libx264 VC_mpeg4 VC_libxvid", L"AC_aac AC_libmp3lame", L""},
    {L"VF_avi.devices", L"AVI for Devices", L"avi", L".avi", 0x103, false, L"VC_libx264 VC_mpeg4 VC_libxvid VC_h263 VC_mjpeg", L"AC_libmp3lame AC_mp2 AC_pcm_s16le AC_ac3 AC_aac", L""},
};

// Outputs that the probe knows by their extension alone, which the unfinished file does not have:
// the demuxer it is told to read them with.
const struct {
    // Must match a FormatDef key exactly, case included, since the constructor compares with
    // wcscmp.
    const wchar_t* Key;
    // Copied into CBuiltInFormat::Demuxer for that format only; all other formats leave Demuxer as
    // constructed.
    const wchar_t* Demuxer;
} ReadByNameOnly[] = {
    {L"VF_flm", L"filmstrip"},
};

// Yields the element count at compile time, so it can feed the static_asserts below and the
// Add*Formats calls.
template <class T, size_t N> constexpr size_t Count(const T (&)[N]) { return N; }

// Adding or removing a row breaks the build until the count here is updated, which keeps the table
// size a deliberate change.
static_assert(Count(VideoFormats) == 37, "video formats");
static_assert(Count(AudioFormats) == 28, "audio formats");
static_assert(Count(DeviceFormats) == 23, "device formats");

// Calls add with each blank-separated key of the list.
template <class F> void ForEachKey(const wchar_t* keys, F add)
{
    // keys must not be null; an empty string never enters the loop and calls add zero times.
    const wchar_t* p = keys;
    // Only the space character separates keys, so a tab would end up inside a key.
    while (*p) {
        while (*p == L' ') ++p;
        // For L"  a  b " the pass skips two blanks, yields "a", skips two, yields "b", then the
        // trailing blank leaves p at the terminator with end == p, so nothing is added and the
        // loop ends.
        const wchar_t* end = p;
        while (*end && *end != L' ') ++end;
        // The guard stops runs of blanks and trailing blanks from producing empty keys.
        if (end > p) add(CString(p, (int)(end - p)));
        // end sits on a blank or the terminator, so each pass moves forward and the loop ends.
        p = end;
    }
}

// Formats are added in table order; a row whose Create returns null is left out of the category
// without any report.
void AddFormats(CMediaCategory& category, const FormatDef* defs, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        CBuiltInFormat* format = CBuiltInFormat::Create(defs[i].Key);
        if (!format) continue;
        // Hiding is set after construction, on top of the flags the row already gave.
        if (defs[i].Hidden) format->Flags |= CATALOG_HIDDEN;
        category.Formats.Add(format);
    }
}

// The returned pointer points into a static table and stays valid for the whole run; null means no
// table has the key.
const FormatDef* FindFormatDef(const wchar_t* key)
{
    // The comparison ignores case, so "vf_mp4" finds the "VF_mp4" row.
    for (const FormatDef& def : VideoFormats) if (_wcsicmp(def.Key, key) == 0) return &def;
    for (const FormatDef& def : AudioFormats) if (_wcsicmp(def.Key, key) == 0) return &def;
    for (const FormatDef& def : DeviceFormats) if (_wcsicmp(def.Key, key) == 0) return &def;
    return nullptr;
}

} // namespace

// A null or unknown key returns null.
CBuiltInFormat* CBuiltInFormat::Create(const wchar_t* key)
{
    const FormatDef* def = key ? FindFormatDef(key) : nullptr;
    if (!def) return nullptr;
    // The subclass is picked from the table's own spelling of the key, so a lookup with "vf_gif"
    // still builds a VF_gif. Any other row gets the plain class.
    if (wcscmp(def->Key, L"VF_gif") == 0) return new VF_gif(*def);
    if (wcscmp(def->Key, L"VF_hls") == 0) return new VF_hls(*def);
    if (wcscmp(def->Key, L"VF_gxf") == 0) return new VF_gxf(*def);
    return new CBuiltInFormat(*def);
}

// Fills the format from its row. The codec arrays and CustomPreset are allocated here and owned
// through the object's members.
CBuiltInFormat::CBuiltInFormat(const FormatDef& def) : m_def(def)
{
    Flags = def.Flags;
    // A row with neither flag still gets Media 2, because only FORMAT_VIDEO is tested.
    Media = (def.Flags & FORMAT_VIDEO) ? 1 : 2;
    Id = def.Key;
    Name = def.Name;
    Extension = def.Extension;
    Muxer = def.Muxer;
    // The loop runs over every entry without stopping early, so with duplicate keys the last match
    // would win.
    for (const auto& read : ReadByNameOnly)
        if (wcscmp(read.Key, def.Key) == 0) Demuxer = read.Demuxer;
    // Without FORMAT_VIDEO, VideoCodecs is not allocated here, so callers that read it have to
    // handle whatever the base leaves there.
    if (Flags & FORMAT_VIDEO) {
        VideoCodecs = new COwningPtrArray<CVideoCodec>;
        ForEachKey(def.VideoCodecs, [&](const CString& key) {
            if (CVideoCodec* codec = CreateVideoCodec(key)) {
                // For VF_flm this sets "rgba" on the VC_rawvideo codec. Rows with L"" skip the
                // assignment.
                if (*def.PixelFormat) codec->PixelFormat = def.PixelFormat;
                VideoCodecs->Add(codec);
            }
        });
    }
    if (Flags & FORMAT_AUDIO) {
        AudioCodecs = new COwningPtrArray<CAudioCodec>;
        ForEachKey(def.AudioCodecs, [&](const CString& key) {
            if (CAudioCodec* codec = CreateAudioCodec(key)) AudioCodecs->Add(codec);
        });
    }
    // The custom preset is seeded from the record at DefaultPreset's current value, only when the
    // table has more records than that index. It is marked PRESET_CUSTOM and named "Custom" either
    // way, so a format with no table still gets a blank custom preset.
    CustomPreset = new CMediaPreset;
    const BuiltInPresetTable* table = FindBuiltInPresets(def.Key);
    if (table && table->Count > DefaultPreset) InitPreset(CustomPreset, table->Records[DefaultPreset]);
    CustomPreset->Settings.Flags |= PRESET_CUSTOM;
    SetPresetText(CustomPreset->Settings.Name, L"Custom");
}

// DefaultPreset is reset to 0 before the table is handed over. With no table, SetPresets gets
// (nullptr, 0), and its result is passed back unchanged.
int CBuiltInFormat::LoadBuiltInPresets()
{
    DefaultPreset = 0;
    const BuiltInPresetTable* table = FindBuiltInPresets(m_def.Key);
    return SetPresets(table ? table->Records : nullptr, table ? table->Count : 0);
}

// Each category gets every row of its table; which ones show is left to CATALOG_HIDDEN.
void AddVideoFormats(CMediaCategory& category)
{
    AddFormats(category, VideoFormats, Count(VideoFormats));
}

void AddAudioFormats(CMediaCategory& category)
{
    AddFormats(category, AudioFormats, Count(AudioFormats));
}

void AddDeviceFormats(CMediaCategory& category)
{
    AddFormats(category, DeviceFormats, Count(DeviceFormats));
}

// ---------------------------------------------------------------------------------------------

namespace {

// The television standards that a GXF's picture height names, and the rate each plays at.
const struct {
    // Compared for exact equality with the output picture height, so any other height matches no
    // standard.
    int Height;
    // Numerator and denominator are copied separately into RateNum and RateDen.
    MediaRate Rate;
} GxfStandards[] = {
    {480, {30000, 1001}},   // NTSC
    {512, {30000, 1001}},   // NTSC with its blanking lines
    {576, {25, 1}},         // PAL
    {608, {25, 1}},         // PAL with its blanking lines
};

} // namespace

// The base fills the options first, and any nonzero result from it becomes -1 here. The GXF rules
// are then layered on top of what the base chose.
int VF_gxf::FillEncoderOptions(CEncoderOptions& options, const CMediaPreset& preset, const CMediaStream* video,
                               const CMediaStream* audio)
{
    if (CMediaFormat::FillEncoderOptions(options, preset, video, audio) != 0)
        return -1;
    // The container times everything in the fields of its picture: sound alone would go out
    // without a length.
    if ((options.VideoFlags & ENCODER_STREAM_OFF) || options.VideoMap == ENCODER_MAP_OFF)
        return -1;
    // The container stamps each picture at the rate of the standard its height names, whatever rate
    // it was made at: the encoder must make the pictures at that rate.
    const bool turned = options.Rotation == 90 || options.Rotation == 1 || options.Rotation == 270 ||
                        options.Rotation == 3;
    // An explicit output height wins. Otherwise the source height is used, or the source width
    // when the rotation swaps the sides, and 0 when there is no video stream. For example, with no
    // height set, a 720x576 source gives 576 and so 25/1, but the same source with a rotation of
    // 90 gives 720 and keeps its rate.
    const int height = options.Height > 0 ? options.Height : video ? (turned ? video->Width : video->Height) : 0;
    // The loop does not stop at a match, but the heights in the table are distinct, so at most one
    // entry sets the rate.
    for (const auto& standard : GxfStandards) {
        if (standard.Height == height) {
            options.RateNum = standard.Rate.Num;
            options.RateDen = standard.Rate.Den;
        }
    }
    // Success is returned even when the height names no standard, in which case the rate set by
    // the base is kept.
    return 0;
}
