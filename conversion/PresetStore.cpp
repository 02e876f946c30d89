// The presets store and the presets file "MediaFormats.preset" (UTF-8 XML, one tab per level).
#include "conversion/PresetStore.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include <pugixml.hpp>

#include "conversion/FormatCatalog.h"
#include "conversion/OutputNaming.h"
#include "engine/SystemHelpers.h"

namespace {

const wchar_t* const MakerName = L"Tarvelo Software";
const wchar_t* const ProductName = L"Ravento";

// The formats whose presets the file gave, in reading order; LoadPresets gives built-in presets to
// every catalogue format not in this list.
typedef std::vector<const CMediaFormat*> FormatList;

bool FileExists(const wchar_t* path)
{
    // True only for something at the path that is not a folder; any failure of GetFileAttributesW,
    // a missing file included, reads as false.
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Only the user's hidden choice comes from the file; the structural bits are the catalogue's.
void ReadItemAttributes(const pugi::xml_node& node, CMediaCatalogItem& item, int& defaultIndex,
                        const wchar_t* defaultName)
{
    // Flags in the file replace only the CATALOG_HIDDEN bit: when the file's Flags lack it, an
    // item the catalogue hid is shown, and any other bit in the file is ignored.
    if (pugi::xml_attribute flags = node.attribute(L"Flags"))
        item.Flags = (item.Flags & ~CATALOG_HIDDEN) | (flags.as_uint() & CATALOG_HIDDEN);
    if (pugi::xml_attribute name = node.attribute(L"Name")) item.Name = name.value();
    // The index is taken as it stands; ReadFormat and ReadCategory bring one outside their lists
    // back to 0.
    if (pugi::xml_attribute index = node.attribute(defaultName)) defaultIndex = index.as_int();
}

void ScanPair(const pugi::xml_node& node, const wchar_t* attribute, const wchar_t* format, int& a, int& b)
{
    // Both numbers or neither: 'a' and 'b' keep their values when the attribute is missing or
    // empty, or when swscanf matches fewer than two fields. For example, "1280x720" with "%dx%d"
    // gives 1280 and 720, while "1280" alone leaves both unchanged.
    const wchar_t* text = node.attribute(attribute).value();
    if (!*text) return;
    int x = 0, y = 0;
    if (swscanf(text, format, &x, &y) == 2) {
        a = x;
        b = y;
    }
}

void ReadOptionalText(const pugi::xml_node& node, const wchar_t* attribute, WCHAR (&field)[PRESET_TEXT_SIZE])
{
    // A missing attribute leaves the field as it was (zeroed by ReadPreset), while one that is
    // present but empty sets empty text.
    if (pugi::xml_attribute text = node.attribute(attribute)) SetPresetText(field, text.value());
}

// Reads a "Preset" or "CustomPreset" element; false when the format cannot take it.
bool ReadPreset(const pugi::xml_node& node, const CMediaFormat& format, CMediaPreset& preset)
{
    PresetSettings record;
    // Zeroed so that a missing Resolution, Aspect or FrameRate leaves 0, and texts the file lacks
    // stay empty.
    memset(&record, 0, sizeof(record));
    SetPresetText(record.Name, node.attribute(L"Name").value());
    record.Flags = node.attribute(L"Flags").as_uint(0);
    // A video format needs a Video element and an audio format an Audio element, so a format with
    // both flags needs both, or the preset is dropped.
    if (format.Flags & FORMAT_VIDEO) {
        pugi::xml_node video = node.child(L"Video");
        if (!video) return false;
        PresetVideoSettings& v = record.Video;
        v.Flags = video.attribute(L"Flags").as_uint(0);
        SetPresetText(v.Codec, video.attribute(L"Codec").value());
        ScanPair(video, L"Resolution", L"%dx%d", v.Width, v.Height);
        ScanPair(video, L"Aspect", L"%d/%d", v.AspectNum, v.AspectDen);
        ScanPair(video, L"FrameRate", L"%d/%d", v.RateNum, v.RateDen);
        v.BitRate = video.attribute(L"BitRate").as_int(0);
        ReadOptionalText(video, L"Profile", v.Profile);
        ReadOptionalText(video, L"Preset", v.Preset);
        // The record starts zeroed, so -1 here can only come from the file itself, and such a
        // preset is rejected.
        if (v.Width == -1 || v.Height == -1 || v.RateNum == -1 || v.RateDen == -1) return false;
    }
    if (format.Flags & FORMAT_AUDIO) {
        pugi::xml_node audio = node.child(L"Audio");
        if (!audio) return false;
        PresetAudioSettings& a = record.Audio;
        a.Flags = audio.attribute(L"Flags").as_uint(0);
        SetPresetText(a.Codec, audio.attribute(L"Codec").value());
        a.Channels = audio.attribute(L"Channel").as_int(0);
        a.SampleRate = audio.attribute(L"SampleRate").as_int(0);
        a.BitRate = audio.attribute(L"BitRate").as_int(0);
        ReadOptionalText(audio, L"Profile", a.Profile);
        ReadOptionalText(audio, L"Preset", a.Preset);
    }
    // The format builds the preset from the record, and a zero result from InitPreset rejects it
    // as well.
    return format.InitPreset(&preset, record) != 0;
}

void ReadFormat(const pugi::xml_node& node, CMediaFormat& format, FormatList& read)
{
    // The format counts as read (pushed onto 'read') only when its element has a Presets child.
    // That holds even when every preset in it was rejected, which leaves the format's list empty.
    ReadItemAttributes(node, format, format.DefaultPreset, L"DefaultPreset");
    pugi::xml_node presets = node.child(L"Presets");
    if (!presets) return;
    // The list is created when the format has none and emptied otherwise, so the file's presets
    // replace any the format held rather than joining them.
    if (!format.Presets) format.Presets = new COwningPtrArray<CMediaPreset>;
    format.Presets->RemoveAll();
    for (pugi::xml_node child = presets.child(L"Preset"); child; child = child.next_sibling(L"Preset")) {
        CMediaPreset* preset = new CMediaPreset;
        // Each rejected preset is deleted here, and only accepted ones go into the array.
        if (ReadPreset(child, format, *preset))
            format.Presets->Add(preset);
        else
            delete preset;
    }
    // Clamped after the presets are read: with 3 presets kept, a DefaultPreset of 5 or -1 becomes
    // 0, and with none kept it is 0 as well.
    if (format.DefaultPreset < 0 || format.DefaultPreset >= format.Presets->GetSize()) format.DefaultPreset = 0;
    read.push_back(&format);
    // A rejected custom preset leaves the format's own in place.
    pugi::xml_node custom = node.child(L"CustomPreset");
    // Only a format that already has a custom preset takes one from the file, and then only its
    // settings and its two codecs; the rest of that preset object stays as it was.
    if (custom && format.CustomPreset) {
        CMediaPreset candidate;
        if (ReadPreset(custom, format, candidate)) {
            format.CustomPreset->Settings = candidate.Settings;
            format.CustomPreset->VideoCodec = candidate.VideoCodec;
            format.CustomPreset->AudioCodec = candidate.AudioCodec;
        }
    }
}

void ReadCategory(const pugi::xml_node& node, CMediaCategory& category, FormatList& read)
{
    ReadItemAttributes(node, category, category.DefaultFormat, L"DefaultFormat");
    if (pugi::xml_node formats = node.child(L"Formats")) {
        // Formats are matched by Id as the child element's name. Elements for formats the
        // catalogue lacks are ignored, and a format without an element stays unread.
        for (INT_PTR i = 0; i < category.Formats.GetSize(); ++i) {
            CMediaFormat* format = category.Formats[i];
            if (pugi::xml_node child = formats.child(format->Id.GetString())) ReadFormat(child, *format, read);
        }
    }
    // As in ReadFormat, an index outside the format list falls back to 0, also when the category
    // has no Formats element.
    if (category.DefaultFormat < 0 || category.DefaultFormat >= category.Formats.GetSize()) category.DefaultFormat = 0;
}

int ReadPresetsFile(const wchar_t* path, CPresetStore& store, FormatList& read)
{
    // 0 when every category was read, 1 when the root's Version differs from the store's, and -1
    // for a missing or unparsable file or a missing root, Categories or category element. A -1
    // found part way leaves the categories read before it changed, and their formats in 'read'.
    if (!path || !*path || !FileExists(path)) return -1;
    pugi::xml_document doc;
    if (!doc.load_file(path, pugi::parse_default, pugi::encoding_auto)) return -1;
    pugi::xml_node root = doc.child(L"Presets");
    if (!root) return -1;
    // Compared exactly, case included, before any category is touched, so a file of another
    // version changes nothing in the store.
    if (store.Version.Compare(root.attribute(L"Version").value()) != 0) return 1;
    pugi::xml_node categories = root.child(L"Categories");
    if (!categories) return -1;
    for (INT_PTR i = 0; i < store.Categories.GetSize(); ++i) {
        CMediaCategory* category = store.Categories[i];
        pugi::xml_node node = categories.child(category->Id.GetString());
        if (!node) return -1;
        ReadCategory(node, *category, read);
    }
    return 0;
}

// Moves the file to "<name> (n).bak" beside it under the first name that no earlier kept copy has
// (the move never replaces one): the new path, or empty when it cannot be moved.
CString KeepAside(const CString& path)
{
    const int slash = path.ReverseFind(L'\\');
    // With no backslash, the file is taken as being in the current folder.
    const CString folder = slash >= 0 ? path.Left(slash) : CString(L".");
    const CString name = slash >= 0 ? path.Mid(slash + 1) : path;
    // Another copy of the program may take the same name meanwhile: then the next one is tried.
    for (int tries = 0; tries < 100; ++tries) {
        const CString kept = MakeUniqueFilePath(folder, name, L".bak");
        // MoveFileW never replaces an existing file, so a name taken in the meantime fails here
        // instead of being overwritten.
        if (MoveFileW(path, kept)) return kept;
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) break;
    }
    return CString();
}

bool SetText(pugi::xml_node& node, const wchar_t* name, const wchar_t* value)
{
    // Each setter appends a new attribute, so calling one twice on the same node gives two
    // attributes of that name. Each returns false when pugixml could not append or set the value.
    pugi::xml_attribute attribute = node.append_attribute(name);
    return attribute && attribute.set_value(value);
}

bool SetUnsigned(pugi::xml_node& node, const wchar_t* name, UINT value)
{
    pugi::xml_attribute attribute = node.append_attribute(name);
    return attribute && attribute.set_value(value);
}

bool SetInt(pugi::xml_node& node, const wchar_t* name, int value)
{
    pugi::xml_attribute attribute = node.append_attribute(name);
    return attribute && attribute.set_value(value);
}

bool SetPair(pugi::xml_node& node, const wchar_t* name, const wchar_t* format, int a, int b)
{
    // For example, "%dx%d" with 1920 and 1080 gives "1920x1080", the text ScanPair reads back.
    CString text;
    text.Format(format, a, b);
    return SetText(node, name, text);
}

bool WritePreset(pugi::xml_node& parent, const wchar_t* element, const CMediaFormat& format,
                 const CMediaPreset& preset)
{
    pugi::xml_node node = parent.append_child(element);
    if (!node) return false;
    const PresetSettings& s = preset.Settings;
    bool ok = SetText(node, L"Name", s.Name) && SetUnsigned(node, L"Flags", s.Flags);
    // The Video element is written only when the format has video and the preset has a video
    // codec. Empty Profile and Preset texts are left out, and ReadOptionalText then leaves them
    // empty on reading.
    if (ok && (format.Flags & FORMAT_VIDEO) && preset.VideoCodec) {
        pugi::xml_node video = node.append_child(L"Video");
        const PresetVideoSettings& v = s.Video;
        ok = video && SetUnsigned(video, L"Flags", v.Flags) && SetText(video, L"Codec", preset.VideoCodec->Id) &&
             SetPair(video, L"Resolution", L"%dx%d", v.Width, v.Height) &&
             SetPair(video, L"Aspect", L"%d/%d", v.AspectNum, v.AspectDen) &&
             SetPair(video, L"FrameRate", L"%d/%d", v.RateNum, v.RateDen) && SetInt(video, L"BitRate", v.BitRate) &&
             (!v.Profile[0] || SetText(video, L"Profile", v.Profile)) &&
             (!v.Preset[0] || SetText(video, L"Preset", v.Preset));
    }
    // The same rule for audio: the element only when the format has audio and the preset has an
    // audio codec.
    if (ok && (format.Flags & FORMAT_AUDIO) && preset.AudioCodec) {
        pugi::xml_node audio = node.append_child(L"Audio");
        const PresetAudioSettings& a = s.Audio;
        ok = audio && SetUnsigned(audio, L"Flags", a.Flags) && SetText(audio, L"Codec", preset.AudioCodec->Id) &&
             SetInt(audio, L"Channel", a.Channels) && SetInt(audio, L"SampleRate", a.SampleRate) &&
             SetInt(audio, L"BitRate", a.BitRate) && (!a.Profile[0] || SetText(audio, L"Profile", a.Profile)) &&
             (!a.Preset[0] || SetText(audio, L"Preset", a.Preset));
    }
    return ok;
}

bool WriteFormat(pugi::xml_node& parent, const CMediaFormat& format)
{
    pugi::xml_node node = parent.append_child(format.Id.GetString());
    // Flags is written whole, though reading takes back only its hidden bit.
    if (!node || !SetText(node, L"Name", format.Name) || !SetUnsigned(node, L"Flags", format.Flags) ||
        !SetInt(node, L"DefaultPreset", format.DefaultPreset))
        return false;
    // The Presets element is written even when the format has no list, so the format counts as
    // read on the next load.
    pugi::xml_node presets = node.append_child(L"Presets");
    if (!presets) return false;
    if (format.Presets) {
        for (INT_PTR i = 0; i < format.Presets->GetSize(); ++i)
            if (!WritePreset(presets, L"Preset", format, *(*format.Presets)[i])) return false;
    }
    return !format.CustomPreset || WritePreset(node, L"CustomPreset", format, *format.CustomPreset);
}

bool BuildDocument(pugi::xml_document& doc, const CPresetStore& store)
{
    // The whole document is built in memory first. Its result is false at the first node or
    // attribute pugixml could not add, and then WriteFile saves nothing.
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    if (!declaration || !SetText(declaration, L"version", L"1.0") || !SetText(declaration, L"encoding", L"UTF-8"))
        return false;
    pugi::xml_node root = doc.append_child(L"Presets");
    CString generator;
    generator.Format(L"%s %s", MakerName, ProductName);
    // The root's Version is what ReadPresetsFile compares with the store's on the next load.
    if (!root || !SetText(root, L"Version", store.Version) || !SetText(root, L"Generator", generator)) return false;
    pugi::xml_node categories = root.append_child(L"Categories");
    if (!categories) return false;
    for (INT_PTR i = 0; i < store.Categories.GetSize(); ++i) {
        const CMediaCategory& category = *store.Categories[i];
        pugi::xml_node node = categories.append_child(category.Id.GetString());
        if (!node || !SetText(node, L"Name", category.Name) || !SetUnsigned(node, L"Flags", category.Flags) ||
            !SetInt(node, L"DefaultFormat", category.DefaultFormat))
            return false;
        pugi::xml_node formats = node.append_child(L"Formats");
        if (!formats) return false;
        for (INT_PTR j = 0; j < category.Formats.GetSize(); ++j)
            if (!WriteFormat(formats, *category.Formats[j])) return false;
    }
    return true;
}

} // namespace

// Version is the text a presets file must carry to be read. Dirty starts at 0, so a store with
// nothing changed saves nothing.
CPresetStore::CPresetStore() : Version(L"4.0.0"), Dirty(0), FileProblem(0), UnsavedChange(0) {}

CPresetStore::~CPresetStore()
{
    Clear();
}

int CPresetStore::Load(const wchar_t* path)
{
    // The order matters: BuildCategories makes the catalogue that LoadPresets matches the file
    // against, and Path is set before LoadPresets reads it. Load returns 0 even when the file
    // could not be used; that outcome is kept in FileProblem.
    Clear();
    if (BuildCategories() != 0) return -1;
    Path = path;
    LoadPresets();
    return 0;
}

void CPresetStore::Clear() {}

int CPresetStore::LoadDefaultPresets()
{
    return -1;
}

int CPresetStore::LoadPresets()
{
    FormatList read;
    // LoadPresets always returns 0; the file's outcome goes into Dirty, FileProblem and KeptCopy
    // instead.
    int result = -1;
    FileProblem = 0;
    KeptCopy.Empty();
    try {
        // Any exception from parsing or reading counts as an unreadable file (-1).
        result = Path.IsEmpty() ? -1 : ReadPresetsFile(Path, *this, read);
    } catch (...) {
        result = -1;
    }
    if (result != 0) {
        // Dirty, so the next Save writes a new file from the built-in presets.
        Dirty = 1;
        // The next save replaces a file that could not be used, damaged or of another version: the
        // user's copy is moved aside first, never over an earlier kept copy.
        if (!Path.IsEmpty() && FileExists(Path)) {
            // -1 for a damaged or unreadable file and 1 for a file of another version; an empty
            // Path, or no file there, leaves it 0.
            FileProblem = result < 0 ? -1 : 1;
            KeptCopy = KeepAside(Path);
        }
    }
    // A format the file did not give presets to keeps its built-in ones rather than none.
    for (INT_PTR i = 0; i < Categories.GetSize(); ++i) {
        CMediaCategory* category = Categories[i];
        for (INT_PTR j = 0; j < category->Formats.GetSize(); ++j) {
            CMediaFormat* format = category->Formats[j];
            // Formats the file gave a Presets element count as read, so only the others reload.
            // Each one that reloads marks the store Dirty, which is how a first start writes the
            // file.
            if (std::find(read.begin(), read.end(), format) != read.end()) continue;
            format->LoadBuiltInPresets();
            Dirty = 1;
        }
    }
    return 0;
}

int CPresetStore::Save(DWORD* error)
{
    if (error) *error = 0;
    // Returns 1 without writing when there is no catalogue, no Path or no change.
    if (Categories.IsEmpty() || Path.IsEmpty() || !Dirty) return 1;
    // A file that could not be used and could not be moved aside is still the user's only copy.
    if (FileProblem != 0 && KeptCopy.IsEmpty()) return -1;
    return WriteFile(Path, *this, error);
}

CMediaFormat* CPresetStore::FindFormat(const wchar_t* key) const
{
    // Returns the first match in catalogue order, ignoring case, or null for a null key or no
    // match.
    if (!key) return nullptr;
    for (INT_PTR i = 0; i < Categories.GetSize(); ++i) {
        const CMediaCategory* category = Categories[i];
        for (INT_PTR j = 0; j < category->Formats.GetSize(); ++j)
            if (category->Formats[j]->Id.CompareNoCase(key) == 0) return category->Formats[j];
    }
    return nullptr;
}

int CPresetStore::ReadFile(const wchar_t* path, CPresetStore& store)
{
    // Reads into 'store' without the moving aside and built-in filling that LoadPresets does; an
    // exception counts as -1.
    FormatList read;
    try {
        return ReadPresetsFile(path, store, read);
    } catch (...) {
        return -1;
    }
}

int CPresetStore::WriteFile(const wchar_t* path, const CPresetStore& store, DWORD* error)
{
    if (error) *error = 0;
    if (!path || !*path) return -1;
    const CString target = path;
    // The document is written to path + ".tmp" and moved over the target only when it was saved
    // whole, so the target is replaced at once or not at all. For example, "a.preset" is first
    // written as "a.preset.tmp".
    const CString temporary = target + L".tmp";
    bool saved = false;
    // What the system said of the write or of the move, before the clean-up says anything else.
    DWORD reason = 0;
    try {
        pugi::xml_document doc;
        // Cleared so that a failure that set no system error reports 0 rather than an older code.
        SetLastError(0);
        saved = BuildDocument(doc, store) &&
                doc.save_file(temporary.GetString(), L"\t", pugi::format_default, pugi::encoding_utf8);
        if (!saved) reason = GetLastError();
    } catch (...) {
        // An exception leaves 'reason' at 0, so the caller gets no system error for it.
        saved = false;
    }
    if (saved) {
        // MOVEFILE_REPLACE_EXISTING lets the new file take the old one's place, and
        // MOVEFILE_WRITE_THROUGH returns only once the move is on disk.
        if (MoveFileExW(temporary, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
        reason = GetLastError();
    }
    // The temporary file is removed on every failure. 'reason' was read before this call, so its
    // error cannot replace the one reported.
    DeleteFileW(temporary);
    if (error) *error = reason;
    return -1;
}

int CMediaPresetStore::BuildCategories()
{
    // Rebuilt from the table on each call: the old categories are removed first, and each new
    // category gets its formats from its own fill function.
    Categories.RemoveAll();
    struct CategoryDef {
        const wchar_t* Id;
        const wchar_t* Name;
        int Media;
        UINT Flags;
        void (*Fill)(CMediaCategory&);
    };
    static const CategoryDef defs[] = {
        {L"MFC_Video", L"Video", 1, CATEGORY_ITEM, AddVideoFormats},
        {L"MFC_Audio", L"Audio", 2, CATEGORY_ITEM, AddAudioFormats},
        {L"MFC_Video_Devices", L"Video for Devices", 0, CATEGORY_ITEM | FORMAT_DEVICE, AddDeviceFormats},
    };
    for (const CategoryDef& def : defs) {
        CMediaCategory* category = new CMediaCategory;
        category->Id = def.Id;
        category->Name = def.Name;
        category->Media = def.Media;
        category->Flags = def.Flags;
        def.Fill(*category);
        Categories.Add(category);
    }
    return 0;
}

int CMediaPresetStore::LoadDefaultPresets()
{
    // Loads the file in the user's data folder; Load returns 0 unless the catalogue could not be
    // built.
    return Load(GetUserDataFolder() + L"\\MediaFormats.preset");
}
