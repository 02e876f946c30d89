// Catalogue items, the value-resolving rules of the codec descriptors, and the format's look-ups.
#include "conversion/MediaCatalog.h"

#include <string.h>

#include "engine/EncoderOptions.h"

namespace {

bool Contains(const CArray<int>& list, int value)
{
    // Linear search for an exact match; the first hit ends it.
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list[i] == value) return true;
    return false;
}

bool ContainsSize(const CArray<MediaSize>& list, int width, int height)
{
    // A size matches only when both width and height are equal.
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list[i].Width == width && list[i].Height == height) return true;
    return false;
}

bool ContainsRate(const CArray<MediaRate>& list, int num, int den)
{
    // Rates are compared by their literal halves, so 50/2 does not match a listed 25/1.
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list[i].Num == num && list[i].Den == den) return true;
    return false;
}

// The rule shared by bit rates, channel counts and sample rates.
int ResolveListValue(int value, int source, bool anyValue, const CArray<int>& list,
                     int minimum, int maximum, int fallback)
{
    // Unless any value is allowed, a value that is not listed (or any value when the list is
    // empty) becomes the fallback. Example: list {128, 192}, value 160, fallback 128 gives 128.
    if (!anyValue && (list.IsEmpty() || !Contains(list, value)))
        value = fallback;
    // 0 is Auto. Example: minimum 8000 with a source of 4000 gives 8000, while a source of 44100
    // inside the bounds keeps 0.
    if (value == 0) {
        // Auto stays Auto while the source lies within the bounds.
        if (minimum > 0 && source < minimum) value = minimum;
        if (maximum > 0 && source > maximum) value = maximum;
    }
    // A set value is clamped to the bounds that are set: maximum 320 turns 384 into 320. Negative
    // values pass unchanged.
    if (value > 0) {
        if (minimum > 0 && value < minimum) value = minimum;
        if (maximum > 0 && value > maximum) value = maximum;
    }
    return value;
}

// A bound with either half at 0 counts as no bound.
bool IsValidPair(int a, int b) { return a > 0 && b > 0; }

// No check on Den; callers pass only pairs that IsValidPair accepted.
double RateOf(const MediaRate& rate) { return (double)rate.Num / rate.Den; }

// Example: 1078 aligned to 16 gives (1078 + 15) / 16 * 16 = 1088.
int RoundUp(int value, int align) { return (value + align - 1) / align * align; }

} // namespace

// ---------------------------------------------------------------------------------------------

CMediaCatalogItem::CMediaCatalogItem() : Flags(0), Media(-1) {}

CMediaCatalogItem::~CMediaCatalogItem() {}

int CMediaCatalogItem::GetMedia() const
{
    // An explicit Media wins; otherwise the flags decide, video first, so an item with both flags
    // reports 1.
    if (Media != -1) return Media;
    if (Flags & FORMAT_VIDEO) return 1;
    if (Flags & FORMAT_AUDIO) return 2;
    return -1;
}

CMediaCategory::CMediaCategory() : DefaultFormat(0)
{
    Flags = CATEGORY_ITEM;
}

// ---------------------------------------------------------------------------------------------

CMediaCodec::CMediaCodec() : BitRateMin(0), BitRateMax(0), BitRateDefault(0) {}

CMediaCodec::~CMediaCodec() {}

int CMediaCodec::AdjustOptions(CEncoderOptions&, const SourceStreamValues&)
{
    return 0;
}

int CMediaCodec::ResolveBitRateValue(int value, int source) const
{
    // CODEC_ANY_BITRATE lets any bit rate through instead of only those in BitRates.
    return ResolveListValue(value, source, (Flags & CODEC_ANY_BITRATE) != 0, BitRates,
                            BitRateMin, BitRateMax, BitRateDefault);
}

CVideoCodec::CVideoCodec() : Align(1)
{
    Media = 1;
    // All-zero bounds and defaults mean no limit and an Auto default; Align 1 means no rounding.
    MinSize = MaxSize = DefaultSize = MediaSize{0, 0};
    AspectMin = AspectMax = AspectDefault = MediaRate{0, 0};
    RateMin = RateMax = RateDefault = MediaRate{0, 0};
}

CVideoCodec::~CVideoCodec() {}

int CVideoCodec::ResolveBitRate(int value, int source) const
{
    return ResolveBitRateValue(value, source);
}

MediaSize CVideoCodec::ResolveFrameSize(int width, int height, int sourceWidth, int sourceHeight) const
{
    // Unless any size is allowed, an unlisted size becomes DefaultSize. Example: FrameSizes
    // {1280x720} with 1920x1080 asked gives DefaultSize.
    if (!(Flags & CODEC_ANY_SIZE) && (FrameSizes.IsEmpty() || !ContainsSize(FrameSizes, width, height))) {
        width = DefaultSize.Width;
        height = DefaultSize.Height;
    }
    const bool minValid = IsValidPair(MinSize.Width, MinSize.Height);
    const bool maxValid = IsValidPair(MaxSize.Width, MaxSize.Height);
    // Auto: a side takes a bound only when the source's side lies outside it. Example: MaxSize
    // 1920x1080 with a 3840x2160 source gives 1920x1080; a 1280x720 source keeps 0x0.
    if (width == 0 || height == 0) {
        if (minValid) {
            if (sourceWidth < MinSize.Width) width = MinSize.Width;
            if (sourceHeight < MinSize.Height) height = MinSize.Height;
        }
        if (maxValid) {
            if (sourceWidth > MaxSize.Width) width = MaxSize.Width;
            if (sourceHeight > MaxSize.Height) height = MaxSize.Height;
        }
    }
    // Only the numbers that are set are clamped: a clamped 0 would turn Auto into a fixed size.
    if (width > 0) {
        if (minValid && width < MinSize.Width) width = MinSize.Width;
        if (maxValid && width > MaxSize.Width) width = MaxSize.Width;
    }
    if (height > 0) {
        if (minValid && height < MinSize.Height) height = MinSize.Height;
        if (maxValid && height > MaxSize.Height) height = MaxSize.Height;
    }
    return MediaSize{width, height};
}

MediaRate CVideoCodec::ResolveFrameRate(int num, int den, int sourceNum, int sourceDen) const
{
    // The same rule as sizes: an unlisted rate becomes RateDefault unless CODEC_ANY_RATE is set.
    if (!(Flags & CODEC_ANY_RATE) && (FrameRates.IsEmpty() || !ContainsRate(FrameRates, num, den))) {
        num = RateDefault.Num;
        den = RateDefault.Den;
    }
    // A numerator with a zero denominator is returned as it is, with no bounds applied.
    if (den == 0 && num != 0) return MediaRate{num, den};
    const bool minValid = IsValidPair(RateMin.Num, RateMin.Den);
    const bool maxValid = IsValidPair(RateMax.Num, RateMax.Den);
    // Auto 0/0 is checked against the source rate only when its denominator is non-zero. Example:
    // RateMax 30/1 with a 60/1 source gives 30/1; a 25/1 source keeps 0/0.
    if (num == 0 && den == 0 && sourceDen != 0) {
        const double source = (double)sourceNum / sourceDen;
        if (minValid && source < RateOf(RateMin)) return RateMin;
        if (maxValid && source > RateOf(RateMax)) return RateMax;
    }
    // A set rate outside the bounds becomes the bound itself: 120/1 with RateMax 60/1 gives 60/1.
    // Pairs with a negative half pass unchanged.
    if (num > 0 && den > 0) {
        const double rate = (double)num / den;
        if (minValid && rate < RateOf(RateMin)) return RateMin;
        if (maxValid && rate > RateOf(RateMax)) return RateMax;
    }
    return MediaRate{num, den};
}

CString CVideoCodec::ChoosePixelFormat(const wchar_t* source) const
{
    // A fixed PixelFormat always wins; an empty result means the encoder keeps its own choice.
    if (!PixelFormat.IsEmpty())
        return PixelFormat;
    if (!source || !*source || OutputPixelFormat.IsEmpty())
        return CString();
    // Whole names only: "yuv420p" must not pass for "yuv420p10le".
    const CString kept = L" " + KeptPixelFormats + L" ";
    // KeptPixelFormats is space-separated. Example: with "yuv420p nv12", a source in nv12 gives an
    // empty result (kept), while yuv444p gives OutputPixelFormat.
    return kept.Find(L" " + CString(source) + L" ") >= 0 ? CString() : OutputPixelFormat;
}

int CVideoCodec::AdjustOptions(CEncoderOptions& options, const SourceStreamValues& source)
{
    if (Align > 1) {
        // Each side, or the source's side when unset, is rounded up to Align. Example: Align 16
        // with Width 0 and a 1080-wide source writes Width 1088.
        const int width = options.Width > 0 ? options.Width : source.Width;
        if (width % Align != 0) options.Width = RoundUp(width, Align);
        const int height = options.Height > 0 ? options.Height : source.Height;
        if (height % Align != 0) options.Height = RoundUp(height, Align);
    }
    const int width = options.Width;
    const int height = options.Height;
    // When only one side is set, the other takes the source's side as it is, without rounding.
    if (width > 0 && height == 0) options.Height = source.Height;
    if (height > 0 && width == 0) options.Width = source.Width;
    return 0;
}

CAudioCodec::CAudioCodec()
    : ChannelsMin(0), ChannelsMax(0), ChannelsDefault(0),
      SampleRateMin(0), SampleRateMax(0), SampleRateDefault(0)
{
    Media = 2;
}

CAudioCodec::~CAudioCodec() {}

int CAudioCodec::ResolveBitRate(int value, int source) const
{
    return ResolveBitRateValue(value, source);
}

int CAudioCodec::AdjustOptions(CEncoderOptions&, const SourceStreamValues&)
{
    return 0;
}

int CAudioCodec::ResolveChannels(int value, int source) const
{
    // Channel counts use CODEC_ANY_SIZE and sample rates CODEC_ANY_RATE as their "any value" flag.
    return ResolveListValue(value, source, (Flags & CODEC_ANY_SIZE) != 0, ChannelCounts,
                            ChannelsMin, ChannelsMax, ChannelsDefault);
}

int CAudioCodec::ResolveSampleRate(int value, int source) const
{
    return ResolveListValue(value, source, (Flags & CODEC_ANY_RATE) != 0, SampleRates,
                            SampleRateMin, SampleRateMax, SampleRateDefault);
}

// ---------------------------------------------------------------------------------------------

CMediaFormat::CMediaFormat()
    : Presets(new COwningPtrArray<CMediaPreset>), CustomPreset(nullptr), DefaultPreset(0),
      LastPreset(0), CustomRow(-1), VideoCodecs(nullptr), DefaultVideoCodec(0),
      AudioCodecs(nullptr), DefaultAudioCodec(0)
{
}

CMediaFormat::~CMediaFormat()
{
    // Presets point into the codec lists, so they go first.
    delete Presets;
    delete CustomPreset;
    delete VideoCodecs;
    delete AudioCodecs;
}

CMediaPreset* CMediaFormat::FindPreset(const wchar_t* name) const
{
    if (name && *name) {
        // "Custom" in any case gives CustomPreset, which may be null; names compare without regard
        // to case, and the first match wins among duplicates.
        if (_wcsicmp(name, L"Custom") == 0) return CustomPreset;
        if (Presets) {
            for (INT_PTR i = 0; i < Presets->GetSize(); ++i) {
                CMediaPreset* preset = (*Presets)[i];
                if (_wcsicmp(preset->Settings.Name, name) == 0) return preset;
            }
        }
    }
    // A null, empty or unmatched name falls back to the first preset, or null when there are none.
    if (!Presets || Presets->IsEmpty()) return nullptr;
    return (*Presets)[0];
}

int CMediaFormat::InitPreset(CMediaPreset* preset, const PresetSettings& record) const
{
    // The record is copied byte for byte, so the preset holds its own copy of the names.
    memcpy(&preset->Settings, &record, sizeof(PresetSettings));
    if (Flags & FORMAT_VIDEO) {
        preset->VideoCodec = FindVideoCodec(preset->Settings.Video.Codec);
        // A missing video codec returns 0 before the audio codec is looked up, so AudioCodec is
        // not set for that preset.
        if (!preset->VideoCodec) return 0;
    }
    if (Flags & FORMAT_AUDIO) {
        preset->AudioCodec = FindAudioCodec(preset->Settings.Audio.Codec);
        return preset->AudioCodec != nullptr;
    }
    return 1;
}

int CMediaFormat::SetPresets(const PresetSettings* table, int count)
{
    ClearPresets(false);
    if (!Presets) Presets = new COwningPtrArray<CMediaPreset>;
    for (int i = 0; i < count; ++i) {
        CMediaPreset* preset = new CMediaPreset;
        // The result is not checked: a record whose codec was not found is still added, in table
        // order.
        InitPreset(preset, table[i]);
        Presets->Add(preset);
    }
    return 1;
}

void CMediaFormat::ClearPresets(bool deleteArray)
{
    if (!Presets) return;
    // With deleteArray false the emptied array stays for refilling, as SetPresets uses it.
    Presets->RemoveAll();
    if (deleteArray) {
        delete Presets;
        Presets = nullptr;
    }
}

CVideoCodec* CMediaFormat::FindVideoCodec(const wchar_t* key) const
{
    if (!(Flags & FORMAT_VIDEO) || !VideoCodecs || !key) return nullptr;
    for (INT_PTR i = 0; i < VideoCodecs->GetSize(); ++i)
        if ((*VideoCodecs)[i]->Id.Compare(key) == 0) return (*VideoCodecs)[i];
    return nullptr;
}

CAudioCodec* CMediaFormat::FindAudioCodec(const wchar_t* key) const
{
    if (!(Flags & FORMAT_AUDIO) || !AudioCodecs || !key) return nullptr;
    for (INT_PTR i = 0; i < AudioCodecs->GetSize(); ++i)
        if ((*AudioCodecs)[i]->Id.Compare(key) == 0) return (*AudioCodecs)[i];
    return nullptr;
}
