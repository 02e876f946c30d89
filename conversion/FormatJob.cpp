// The format base's part of a conversion: the preset resolved against the probed source, the
// encoder options filled from it, and the encoder run.
#include <shlwapi.h>
#include <string.h>

#include "conversion/FormatCatalog.h"
#include "conversion/MediaCatalog.h"
#include "conversion/MediaConvertJob.h"
#include "conversion/MediaConvertRunner.h"
#include "engine/EncoderOptions.h"
#include "engine/MediaInfo.h"

namespace {

// Both 90/270 and 1/3 count as a quarter turn, so options.Rotation is recognised whether it holds
// degrees or a count of quarter turns; a half turn (180 or 2) keeps width and height as they are.
bool IsQuarterTurn(int rotation)
{
    return rotation == 90 || rotation == 1 || rotation == 270 || rotation == 3;
}

// The source as the encoder's output sees it: a quarter turn swaps width and height before the
// frame size is written, so a size filled or aligned from the source must be the turned one.
SourceStreamValues OutputSourceValues(const CMediaStream* stream, const CEncoderOptions& options)
{
    SourceStreamValues values = MakeSourceValues(stream);
    // Example: a 1920x1080 source with Rotation 90 comes back as Width 1080, Height 1920, which is
    // what the codec's alignment and missing-side filling in AdjustOptions must work from.
    if (IsQuarterTurn(options.Rotation)) {
        const int width = values.Width;
        values.Width = values.Height;
        values.Height = width;
    }
    return values;
}

// A still repeated for a picture that moves at no rate of its own: one that every encoder of the
// catalogue takes.
const MediaRate kStillRate = {25, 1};

} // namespace

const CMediaStream* GetEncodedPicture(const CMediaInfoRecord& record, int videoMap)
{
    // A mapped stream is returned here only when it is an attached still; when the map names a
    // moving picture, the loop below returns the record's first moving picture.
    const CMediaStream* mapped = record.GetStream(videoMap);
    if (mapped && mapped->Type == MEDIA_STREAM_VIDEO && mapped->AttachedPicture)
        return mapped;
    // As the encoder chooses without a map: a cover beside moving pictures is not what it takes.
    for (INT_PTR i = 0; i < record.VideoStreams.GetSize(); ++i)
        if (!record.VideoStreams[i]->AttachedPicture)
            return record.VideoStreams[i];
    // Reached only when the record has no video streams or only attached stills: the record's own
    // selected video stream, which may be null.
    return record.GetSelectedVideoStream();
}

bool RepeatStill(CEncoderOptions& options, __int64 lengthUs, int num, int den)
{
    // The cut's OutputDuration wins; otherwise the source length is turned into milliseconds and
    // Input1Start is subtracted in that same unit.
    __int64 lengthMs = options.OutputDuration;
    if (lengthMs <= 0)
        lengthMs = lengthUs / 1000 - options.Input1Start;
    // Nothing has been written to options before this check, so a false return leaves them exactly
    // as they came in.
    if (lengthMs <= 0 || num <= 0 || den <= 0)
        return false;
    // The one frame, repeated and stamped at the rate until it covers the length. The repeats end
    // by themselves: an endless loop would keep a second output of the same pictures (the GIF's
    // palette pass) running for ever.
    const __int64 frames = (lengthMs * num + den * 1000LL - 1) / (den * 1000LL);
    CString repeat;
    // loop repeats the single frame at index 0 frames-1 more times, and setpts stamps frame N at
    // N*den/num seconds, so 75 frames at 25/1 end at 2.96 s.
    repeat.Format(L"loop=%I64d:1:0,setpts=N*%d/%d/TB", frames - 1, den, num);
    // Added after any filter already set, so the repeat works on the picture as the earlier
    // filters leave it.
    options.VideoFilter = options.VideoFilter.IsEmpty() ? repeat : options.VideoFilter + L"," + repeat;
    // The rounded-up frame count may run past the length; the output is cut at exactly lengthMs.
    options.OutputDuration = lengthMs;
    // Marked as the file's cover, the picture would stay one: a container that keeps covers
    // refuses it in another codec than a picture's.
    AppendEncoderOptions(options, L"-disposition:v 0");
    return true;
}

int CMediaFormat::BuildSettings(PresetSettings& out, const CMediaPreset& preset, const CMediaStream* video,
                                const CMediaStream* audio)
{
    const PresetSettings& in = preset.Settings;
    // The format's own Flags are ORed in, so its FORMAT_VIDEO and FORMAT_AUDIO bits decide which
    // streams FillEncoderOptions keeps, whatever the stored preset holds.
    out.Flags = in.Flags | Flags;
    // The format's muxer goes in Name; FillEncoderOptions turns a non-empty Name into the output
    // format.
    SetPresetText(out.Name, Muxer);
    if (const CVideoCodec* codec = preset.VideoCodec) {
        PresetVideoSettings& v = out.Video;
        v.Flags = in.Video.Flags;
        SetPresetText(v.Codec, codec->EncoderName);
        if (video) {
            // The source size is passed so that an Auto (0) size can be bounded by the codec's
            // limits; see ResolveFrameSize.
            const MediaSize size = codec->ResolveFrameSize(in.Video.Width, in.Video.Height, video->Width, video->Height);
            v.Width = size.Width;
            v.Height = size.Height;
            v.AspectNum = in.Video.AspectNum;
            v.AspectDen = in.Video.AspectDen;
            const MediaRate rate = codec->ResolveFrameRate(in.Video.RateNum, in.Video.RateDen, video->FrameRateNum,
                                                           video->FrameRateDen);
            v.RateNum = rate.Num;
            v.RateDen = rate.Den;
            v.BitRate = codec->ResolveBitRate(in.Video.BitRate, video->BitRate);
        } else {
            v.Width = in.Video.Width;
            v.Height = in.Video.Height;
            v.AspectNum = in.Video.AspectNum;
            v.AspectDen = in.Video.AspectDen;
            v.RateNum = in.Video.RateNum;
            v.RateDen = in.Video.RateDen;
            v.BitRate = in.Video.BitRate;
        }
        // An empty preset profile or preset name takes the codec's default.
        SetPresetText(v.Profile, in.Video.Profile[0] ? in.Video.Profile : codec->Profile.GetString());
        SetPresetText(v.Preset, in.Video.Preset[0] ? in.Video.Preset : codec->Preset.GetString());
    }
    if (const CAudioCodec* codec = preset.AudioCodec) {
        PresetAudioSettings& a = out.Audio;
        a.Flags = in.Audio.Flags;
        SetPresetText(a.Codec, codec->EncoderName);
        if (audio) {
            a.Channels = codec->ResolveChannels(in.Audio.Channels, audio->Channels);
            a.SampleRate = codec->ResolveSampleRate(in.Audio.SampleRate, audio->SampleRate);
            a.BitRate = codec->ResolveBitRate(in.Audio.BitRate, audio->BitRate);
        } else {
            a.Channels = in.Audio.Channels;
            a.SampleRate = in.Audio.SampleRate;
            a.BitRate = in.Audio.BitRate;
        }
        SetPresetText(a.Profile, in.Audio.Profile[0] ? in.Audio.Profile : codec->Profile.GetString());
        SetPresetText(a.Preset, in.Audio.Preset[0] ? in.Audio.Preset : codec->Preset.GetString());
    }
    // Always 1; callers do not rely on the result.
    return 1;
}

int CMediaFormat::PrepareJob(CEncoderOptions& options, const CMediaPreset& preset, const volatile int* cancel,
                             const CJobSourceItem* source)
{
    CMediaInfoRecord first;
    // A failed probe of the first input fails the whole preparation before any option is touched.
    if (ProbeJobInput(first, options.Input1Path, source, cancel) != 0)
        return -1;
    const CMediaStream* video = GetEncodedPicture(first, options.VideoMap);
    const CMediaStream* audio = first.GetSelectedAudioStream();
    CMediaInfoRecord second;
    // A second input replaces the first's audio only when it probes without error; otherwise the
    // first input's audio stays.
    if (!options.Input2Path.IsEmpty() && second.Probe(options.Input2Path, cancel) == 0)
        audio = second.GetSelectedAudioStream();
    return FillEncoderOptions(options, preset, video, audio) != 0 ? -1 : 0;
}

int CMediaFormat::FillEncoderOptions(CEncoderOptions& options, const CMediaPreset& preset,
                                     const CMediaStream* video, const CMediaStream* audio)
{
    PresetSettings resolved;
    // Zeroed so that parts BuildSettings does not fill (a preset with no codec) read as empty text
    // and 0, which the checks below take as "leave the options as they are".
    memset(&resolved, 0, sizeof(resolved));
    BuildSettings(resolved, preset, video, audio);
    if (resolved.Name[0])
        options.OutputFormat = resolved.Name;

    const PresetVideoSettings& v = resolved.Video;
    // An audio file's cover shows for the whole sound; when nothing tells how long that is, the
    // output carries the sound alone.
    if (video && video->AttachedPicture && (resolved.Flags & FORMAT_VIDEO) && !(v.Flags & PRESET_STREAM_OFF)) {
        // The preset's rate when both halves are set, else kStillRate.
        const MediaRate rate = v.RateNum > 0 && v.RateDen > 0 ? MediaRate{v.RateNum, v.RateDen} : kStillRate;
        // The longer of the audio and still durations. Example: a cover with 0 µs beside 180000000
        // µs of audio gives 180 s.
        const __int64 lengthUs = audio && audio->DurationInUs > video->DurationInUs ? audio->DurationInUs
                                                                                   : video->DurationInUs;
        if (RepeatStill(options, lengthUs, rate.Num, rate.Den)) {
            options.RateNum = rate.Num;
            options.RateDen = rate.Den;
        } else {
            // Dropping the picture here makes the block below turn video off.
            video = nullptr;
        }
    }
    if (!video || !(resolved.Flags & FORMAT_VIDEO) || (v.Flags & PRESET_STREAM_OFF)) {
        options.VideoFlags |= ENCODER_STREAM_OFF;
    } else {
        if (v.Codec[0]) options.VideoCodec = v.Codec;
        // Only values that are set (both halves for pairs) overwrite options; 0 keeps whatever the
        // options already hold.
        if (v.Width > 0 && v.Height > 0) {
            options.Width = v.Width;
            options.Height = v.Height;
        }
        if (v.AspectNum > 0 && v.AspectDen > 0) {
            options.AspectNum = v.AspectNum;
            options.AspectDen = v.AspectDen;
        }
        if (v.RateNum > 0 && v.RateDen > 0) {
            options.RateNum = v.RateNum;
            options.RateDen = v.RateDen;
        }
        if (v.BitRate > 0) options.VideoBitRate = v.BitRate;
        if (v.Flags & PRESET_SAME_QUALITY) options.VideoFlags |= ENCODER_SAME_QUALITY;
        if (CVideoCodec* codec = preset.VideoCodec) {
            // Runs after Width and Height are written above, so alignment applies to the final
            // size; a non-zero result fails the whole fill.
            if (codec->AdjustOptions(options, OutputSourceValues(video, options)) != 0)
                return -1;
            if (!codec->Tag.IsEmpty()) options.VideoTag = codec->Tag;
            // An empty result keeps the options' pixel format; see ChoosePixelFormat.
            const CString pixels = codec->ChoosePixelFormat(video->PixelFormat);
            if (!pixels.IsEmpty()) options.PixelFormat = pixels;
            if (v.Profile[0]) options.VideoProfile = v.Profile;
            if (v.Preset[0]) options.VideoPreset = v.Preset;
            if (!codec->ExtraOptions.IsEmpty()) options.VideoExtraOptions = codec->ExtraOptions;
            if (codec->Flags & CODEC_MULTITHREADED) options.Flags |= ENCODER_ALLOW_THREADS;
        }
    }

    const PresetAudioSettings& a = resolved.Audio;
    if (!audio || !(resolved.Flags & FORMAT_AUDIO) || (a.Flags & PRESET_STREAM_OFF)) {
        options.AudioFlags |= ENCODER_STREAM_OFF;
    } else {
        if (a.Codec[0]) options.AudioCodec = a.Codec;
        if (a.Channels > 0) options.Channels = a.Channels;
        if (a.SampleRate > 0) options.SampleRate = a.SampleRate;
        if (a.BitRate > 0) options.AudioBitRate = a.BitRate;
        if (a.Flags & PRESET_SAME_QUALITY) options.AudioFlags |= ENCODER_SAME_QUALITY;
        if (CAudioCodec* codec = preset.AudioCodec) {
            // Audio needs no turn, so the probed values go in as they are; the result is not
            // checked.
            codec->AdjustOptions(options, MakeSourceValues(audio));
            if (!codec->Tag.IsEmpty()) options.AudioTag = codec->Tag;
            if (a.Profile[0]) options.AudioProfile = a.Profile;
            if (a.Preset[0]) options.AudioPreset = a.Preset;
            if (!codec->ExtraOptions.IsEmpty()) options.AudioExtraOptions = codec->ExtraOptions;
            if (codec->Flags & CODEC_MULTITHREADED) options.Flags |= ENCODER_ALLOW_THREADS;
        }
    }

    // The format's own extra options go last, after every codec setting.
    AppendEncoderOptions(options, ExtraOptions);
    return 0;
}

int CMediaFormat::Convert(CEncoderOptions& options, const CMediaPreset& preset, CEncoderToolEvents* events,
                          HWND notifyWindow, const volatile int* cancel, const CJobSourceItem* source)
{
    // A missing input fails before any probe or encoder run.
    if (options.Input1Path.IsEmpty() || !PathFileExistsW(options.Input1Path))
        return -1;
    if (PrepareJob(options, preset, cancel, source) != 0)
        return -1;
    if (RunEncoderJob(options, notifyWindow, events, cancel) == 0)
        return 0;
    // A failed encode counts as canceled (1) only when the cancel flag is set by then.
    return (cancel && *cancel) ? 1 : -1;
}

int VF_hls::FillEncoderOptions(CEncoderOptions& options, const CMediaPreset& preset, const CMediaStream* video,
                               const CMediaStream* audio)
{
    if (CMediaFormat::FillEncoderOptions(options, preset, video, audio) != 0)
        return -1;
    // Set after the base fill, so it holds whatever the base wrote; 0 makes the playlist keep
    // every segment.
    options.HlsListSize = 0;
    return 0;
}
