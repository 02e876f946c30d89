// The conversion job's resets, probes, status texts and the opening of its output.
#include "conversion/MediaConvertJob.h"

#include <shlwapi.h>
#include <string.h>

#include "conversion/ConvertHost.h"
#include "conversion/MediaPreset.h"
#include "conversion/OutputNaming.h"
#include "conversion/PresetStore.h"
#include "engine/EngineHost.h"
#include "engine/ProbeTool.h"
#include "engine/SystemHelpers.h"
#include "engine/ThumbnailGrab.h"
#include "framework/Effects.h"
#include "framework/Thread.h"

// Gives an unknown stamp for a null or empty path, a path the system cannot read attributes of, or
// a directory. Size and last write time are each joined from their high and low 32-bit halves into
// one 64-bit value.
CFileStamp CFileStamp::Of(LPCWSTR path)
{
    CFileStamp stamp;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!path || !*path || !GetFileAttributesExW(path, GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return stamp;
    stamp.Known = true;
    stamp.Size = ((__int64)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    stamp.WriteTime = ((__int64)data.ftLastWriteTime.dwHighDateTime << 32) | data.ftLastWriteTime.dwLowDateTime;
    return stamp;
}

bool CFileStamp::operator==(const CFileStamp& other) const
{
    // Two unknown stamps count as equal, and a known and an unknown one never do. Two known stamps
    // must match in both size and write time, so a file rewritten to the same size still differs
    // by its write time.
    if (Known != other.Known)
        return false;
    return !Known || (Size == other.Size && WriteTime == other.WriteTime);
}

CJobSourceItem::CJobSourceItem() : Kind(JOB_KIND_NONE), Size(-1) {}

void CJobSourceItem::Reset()
{
    Path.Empty();
    MediaInfo.Reset();
    Kind = JOB_KIND_NONE;
    Size = -1;
    AudioPath.Empty();
    AudioInfo.Reset();
    SubtitlePath.Empty();
    SubtitleInfo.Reset();
    Thumbnail.Destroy();
    ProbedPath.Empty();
    ProbedStamp = CFileStamp();
}

// The selected tracks are saved before the probe and put back after it succeeds, so re-probing
// keeps the user's choice.
int CJobSourceItem::ProbePath(const volatile int* stopFlag)
{
    // The track choice belongs to the job, not to one probe result.
    const int video = MediaInfo.SelectedVideoStream;
    const int audio = MediaInfo.SelectedAudioStream;
    const int subtitle = MediaInfo.SelectedSubtitleStream;
    // Cleared first so that a failed or stopped probe leaves nothing counted as probed, and
    // IsProbeOf is then false for every path.
    ProbedPath.Empty();
    ProbedStamp = CFileStamp();
    // Read before the probe runs: if the file is written while it is probed, the stamp differs
    // later and the next IsProbeOf check asks for a new probe.
    const CFileStamp stamp = CFileStamp::Of(Path);
    if (MediaInfo.Probe(Path, stopFlag) != 0)
        return -1;
    MediaInfo.SelectedVideoStream = video;
    MediaInfo.SelectedAudioStream = audio;
    MediaInfo.SelectedSubtitleStream = subtitle;
    // Finalize runs after the saved selections are back, so it works from the job's track choice
    // rather than the probe's.
    MediaInfo.Finalize();
    ProbedPath = Path;
    ProbedStamp = stamp;
    // Video wins: a file with both video and audio streams counts as video, and one with neither
    // counts as none.
    if (!MediaInfo.VideoStreams.IsEmpty())
        Kind = JOB_KIND_VIDEO;
    else if (!MediaInfo.AudioStreams.IsEmpty())
        Kind = JOB_KIND_AUDIO;
    else
        Kind = JOB_KIND_NONE;
    return 0;
}

bool CJobSourceItem::IsProbeOf(LPCWSTR path) const
{
    // The path compares without regard to case, and the file's stamp is read from disk on every
    // call, so each check costs one attribute query.
    return !ProbedPath.IsEmpty() && path && ProbedPath.CompareNoCase(path) == 0 && CFileStamp::Of(path) == ProbedStamp;
}

int ProbeJobInput(CMediaInfoRecord& out, LPCWSTR path, const CJobSourceItem* source, const volatile int* stopFlag)
{
    // With no source, or a source probed from another path or a changed file, the path is probed
    // afresh.
    if (!source || !source->IsProbeOf(path))
        return out.Probe(path, stopFlag) == 0 ? 0 : -1;
    // Copies the source's record, then resets every selection to MEDIA_SELECT_AUTO and finalizes
    // again, so the result looks like a new probe with no track chosen.
    out = source->MediaInfo;
    out.SelectedVideoStream = MEDIA_SELECT_AUTO;
    out.SelectedAudioStream = MEDIA_SELECT_AUTO;
    out.SelectedSubtitleStream = MEDIA_SELECT_AUTO;
    out.Finalize();
    return 0;
}

void CJobOutputSettings::Reset()
{
    Flags = 0;
    DestinationFolder.Empty();
    DestinationName.Empty();
    FormatKey.Empty();
    PresetName.Empty();
    // TrimEnd -1 means up to the end, Volume 100 is unchanged loudness in percent, and Loop -1
    // means not given.
    TrimStart = 0;
    TrimEnd = -1;
    Rotation = 0;
    FlipHorizontal = FlipVertical = Grayscale = Negate = OldPhoto = 0;
    Volume = 100;
    Loop = -1;
}

CJobTargetItem::CJobTargetItem() : Kind(JOB_KIND_NONE), Size(-1) {}

// Kind is left as it was; GetOutputType and ProbeOutputAt set it.
void CJobTargetItem::Reset()
{
    Path.Empty();
    OldFilesFolder.Empty();
    MediaInfo.Reset();
    Size = -1;
    Thumbnail.Destroy();
    PendingThumbnail.Destroy();
}

void CJobStatus::ResetAll()
{
    JobFlags = 0;
    ProbeFlags = 0;
    State = SubState = Result = Detail = 0;
    SourceReadError = 0;
    ProgressStyle = 0;
    ProgressRange = ProgressPosition = 0;
    // Clears the whole encoder progress block bytewise along with the counters.
    memset(&Progress, 0, sizeof(Progress));
}

void CJobStatus::AddProbeFlags(UINT flags)
{
    // ProbeFlags is reinterpreted as a LONG so that the interlocked call sets the bits in one
    // atomic step while another thread may change other bits.
    InterlockedOr(reinterpret_cast<volatile LONG*>(&ProbeFlags), (LONG)flags);
}

void CJobStatus::RemoveProbeFlags(UINT flags)
{
    InterlockedAnd(reinterpret_cast<volatile LONG*>(&ProbeFlags), (LONG)~flags);
}

// Keeps the source, audio and subtitle probe flags along with Result and Detail; only the output's
// two probe flags and the kept-aside flag go.
void CJobStatus::ResetPartial()
{
    RemoveProbeFlags(JOB_OUTPUT_PROBED | JOB_OUTPUT_THUMBNAIL);
    JobFlags &= ~JOB_OUTPUT_KEPT_ASIDE;
    State = SubState = 0;
    ProgressStyle = 0;
    ProgressRange = ProgressPosition = 0;
    memset(&Progress, 0, sizeof(Progress));
}

// ---------------------------------------------------------------------------------------------

void CMediaConvertJob::ResetAll()
{
    // Unlike ResetForReconvert, this also clears the output settings the user chose.
    Output.Reset();
    Source.Reset();
    Target.Reset();
    Status.ResetAll();
}

void CMediaConvertJob::ResetForReconvert()
{
    Source.Reset();
    Target.Reset();
    Status.ResetAll();
}

void CMediaConvertJob::ResetDestination()
{
    Target.Reset();
    Status.ResetPartial();
}

void CMediaConvertJob::SetResult(int result, int detail)
{
    Status.Result = result;
    Status.Detail = detail;
}

void CMediaConvertJob::SetProgress(__int64 position, __int64 range, int style)
{
    Status.ProgressPosition = position;
    Status.ProgressRange = range;
    Status.ProgressStyle = style;
}

int CMediaConvertJob::HasProgress() const
{
    // All three must hold. For example, style 1 with range 0 gives 0, as does a position of -1.
    return Status.ProgressStyle > 0 && Status.ProgressRange > 0 && Status.ProgressPosition >= 0;
}

int CMediaConvertJob::ProbeSource(const volatile int* stopFlag)
{
    // A path changed after the probe (a dialog writing Path directly), or a file written since,
    // must not run on the streams of another file.
    if ((Status.ProbeFlags & JOB_SOURCE_PROBED) && Source.IsProbeOf(Source.Path))
        return 1;
    // The thumbnail flag goes with the probed flag, so SetSource grabs a fresh picture for the
    // newly probed file.
    Status.RemoveProbeFlags(JOB_SOURCE_PROBED | JOB_SOURCE_THUMBNAIL);
    if (Source.ProbePath(stopFlag) != 0)
        return -1;
    Status.AddProbeFlags(JOB_SOURCE_PROBED);
    return 0;
}

void CMediaConvertJob::TakeSource(const CJobSourceItem& probed)
{
    // Clears the audio and subtitle inputs and the thumbnail too; only the main input's path,
    // record, kind, size and probe stamp are copied in.
    ResetForReconvert();
    Source.Path = probed.Path;
    Source.MediaInfo = probed.MediaInfo;
    Source.Kind = probed.Kind;
    Source.Size = probed.Size;
    Source.ProbedPath = probed.ProbedPath;
    Source.ProbedStamp = probed.ProbedStamp;
    // ProbedPath is set only by a successful ProbePath, so a failed probe elsewhere does not mark
    // the job as probed.
    if (!Source.ProbedPath.IsEmpty())
        Status.AddProbeFlags(JOB_SOURCE_PROBED);
}

void CMediaConvertJob::TakeSourceThumbnail(CRasterImage& picture)
{
    if (!picture.IsValid())
        return;
    // The picture is moved when TakeOver succeeds and copied otherwise. Either way the caller's
    // image is destroyed afterwards, and an invalid picture changes nothing.
    if (!Source.Thumbnail.TakeOver(picture))
        Source.Thumbnail.Copy(picture);
    picture.Destroy();
    Status.AddProbeFlags(JOB_SOURCE_THUMBNAIL);
}

int CMediaConvertJob::SetSource(LPCWSTR path, const volatile int* stopFlag)
{
    // ResetForReconvert sets ProbeFlags to zero, so ProbeSource here always runs a new probe
    // rather than taking its fast path.
    ResetForReconvert();
    Source.Path = path ? path : L"";
    if (ProbeSource(stopFlag) < 0)
        return -1;
    Source.Size = Source.MediaInfo.Size;
    // A picture is grabbed only for a source with a video stream. A failed grab leaves the flag
    // unset but does not fail SetSource.
    if (!(Status.ProbeFlags & JOB_SOURCE_THUMBNAIL) && !Source.MediaInfo.VideoStreams.IsEmpty() &&
        GrabJobThumbnail(Source.Path, Source.Thumbnail, JOB_THUMBNAIL_TIME_MS, stopFlag) == 0)
        Status.AddProbeFlags(JOB_SOURCE_THUMBNAIL);
    return 0;
}

int CMediaConvertJob::SetAudioInput(LPCWSTR path, const volatile int* stopFlag)
{
    Source.AudioPath = path ? path : L"";
    // While JOB_AUDIO_PROBED is set, a new path is stored but AudioInfo is not probed again; only
    // a reset clears the flag.
    if (!(Status.ProbeFlags & JOB_AUDIO_PROBED)) {
        if (Source.AudioInfo.Probe(Source.AudioPath, stopFlag) != 0)
            return -1;
        Status.AddProbeFlags(JOB_AUDIO_PROBED);
    }
    return Source.AudioInfo.AudioStreams.IsEmpty() ? -1 : 0;
}

int CMediaConvertJob::SetSubtitleInput(LPCWSTR path, const volatile int* stopFlag)
{
    Source.SubtitlePath = path ? path : L"";
    if (!(Status.ProbeFlags & JOB_SUBTITLE_PROBED)) {
        if (Source.SubtitleInfo.Probe(Source.SubtitlePath, stopFlag) != 0)
            return -1;
        Status.AddProbeFlags(JOB_SUBTITLE_PROBED);
    }
    return Source.SubtitleInfo.SubtitleStreams.IsEmpty() ? -1 : 0;
}

int CMediaConvertJob::GetOutputType()
{
    CConvertHost* host = GetConvertHost();
    CPresetStore* store = host ? host->GetPresetStore() : nullptr;
    // A missing host, store or format leaves Kind as it was and returns it.
    CMediaFormat* format = store ? store->FindFormat(Output.FormatKey) : nullptr;
    if (!format)
        return Target.Kind;
    Target.Kind = format->GetMedia();
    if (Target.Kind == JOB_KIND_VIDEO) {
        // FindPreset falls back to the first preset when the name has no match, so that preset
        // decides whether the video stream is off.
        const CMediaPreset* preset = format->FindPreset(Output.PresetName);
        if (preset && (preset->Settings.Video.Flags & PRESET_STREAM_OFF))
            Target.Kind = JOB_KIND_AUDIO;
    }
    return Target.Kind;
}

namespace {

// Whether the job's output is meant to have a picture: its format and preset write video and the
// source's picture goes into it.
bool OutputMeantToHavePicture(const CMediaConvertJob& job)
{
    CConvertHost* host = GetConvertHost();
    CPresetStore* store = host ? host->GetPresetStore() : nullptr;
    const CMediaFormat* format = store ? store->FindFormat(job.Output.FormatKey) : nullptr;
    if (!format || format->GetMedia() != JOB_KIND_VIDEO)
        return false;
    const CMediaPreset* preset = format->FindPreset(job.Output.PresetName);
    if (preset && (preset->Settings.Video.Flags & PRESET_STREAM_OFF))
        return false;
    const CMediaInfoRecord& source = job.Source.MediaInfo;
    // A source whose video selection is MEDIA_SELECT_NONE has no picture going into the output.
    return !source.VideoStreams.IsEmpty() && source.SelectedVideoStream != MEDIA_SELECT_NONE;
}

// A frame grab of the output on a thread of its own, beside the output's probe.
struct CBesideGrab {
    CString path;
    const volatile int* stopFlag;
    CRasterImage picture;
    // Stays -1 unless Run finishes; ProbeOutputAt reads it only after waiting on the thread.
    int result = -1;

    static UINT __cdecl Run(LPVOID param)
    {
        CBesideGrab* grab = static_cast<CBesideGrab*>(param);
        grab->result = GrabJobThumbnail(grab->path, grab->picture, JOB_THUMBNAIL_TIME_MS, grab->stopFlag);
        return 0;
    }
};

// Probes the file into the record (reset first) as the demuxer reads it, or as the probe finds
// when none is given: 0, or -1 when it failed or was stopped.
int ProbeFileAs(CMediaInfoRecord& record, LPCWSTR path, LPCWSTR demuxer, const volatile int* stopFlag)
{
    // Without a demuxer, only a PROBE_DONE result counts as success. With one, the probe tool gets
    // "-f" and the demuxer name as extra arguments.
    if (!demuxer || !*demuxer)
        return record.Probe(path, stopFlag) == PROBE_DONE ? 0 : -1;
    record.Reset();
    CEngineHost* host = GetEngineHost();
    CProbeTool tool;
    if (!host || tool.SetPath(host->GetProbeToolPath()) != 0)
        return -1;
    tool.m_options.ExtraArgs.Format(L"-f %s", demuxer);
    return tool.Probe(path, record, stopFlag) == 0 ? 0 : -1;
}

}  // namespace

int CMediaConvertJob::ProbeOutput(const volatile int* stopFlag)
{
    return ProbeOutputAt(Target.Path, stopFlag);
}

int CMediaConvertJob::ProbeOutputAt(LPCWSTR path, const volatile int* stopFlag, LPCWSTR demuxer)
{
    // Two tool runs one after the other would both stand between the encoder's end and the
    // result: an output meant to have a picture has it grabbed beside its probe, and the probe
    // then says whether it is kept.
    CBesideGrab grab;
    grab.path = path;
    grab.stopFlag = stopFlag;
    CWinThread* beside = nullptr;
    // The grab thread starts only when neither output flag is set. It is created suspended so that
    // auto-delete can be turned off before it runs, which keeps the thread object alive for the
    // wait and delete below.
    if (!(Status.ProbeFlags & (JOB_OUTPUT_PROBED | JOB_OUTPUT_THUMBNAIL)) && OutputMeantToHavePicture(*this)) {
        beside = AfxBeginThread(&CBesideGrab::Run, &grab, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        if (beside) {
            beside->m_bAutoDelete = FALSE;
            beside->ResumeThread();
        }
    }
    int result = 0;
    if (!(Status.ProbeFlags & JOB_OUTPUT_PROBED)) {
        // The probe runs on this thread while the grab runs beside it; a failed probe still waits
        // for the thread below before returning.
        if (ProbeFileAs(Target.MediaInfo, path, demuxer, stopFlag) != 0) {
            result = -1;
        } else {
            if (!Target.MediaInfo.VideoStreams.IsEmpty())
                Target.Kind = JOB_KIND_VIDEO;
            else if (!Target.MediaInfo.AudioStreams.IsEmpty())
                Target.Kind = JOB_KIND_AUDIO;
            else
                Target.Kind = JOB_KIND_NONE;
            Status.AddProbeFlags(JOB_OUTPUT_PROBED);
        }
    }
    // Every path after the thread starts reaches this wait, so 'grab', which lives on this stack
    // frame, outlives the thread that writes into it.
    if (beside) {
        WaitForSingleObject(beside->m_hThread, INFINITE);
        delete beside;
    }
    if (result != 0)
        return result;
    // If the probe found no video stream, a picture the beside grab may have taken is dropped with
    // 'grab'.
    if (Status.ProbeFlags & JOB_OUTPUT_THUMBNAIL || Target.MediaInfo.VideoStreams.IsEmpty())
        return 0;
    // With a beside thread, its result is used and its picture moved, with no copy if the move
    // fails. Without one (creation failed, or the output was already probed), the grab runs here
    // after the probe.
    if (beside ? grab.result == 0 && Target.PendingThumbnail.TakeOver(grab.picture)
               : GrabJobThumbnail(path, Target.PendingThumbnail, JOB_THUMBNAIL_TIME_MS, stopFlag) == 0)
        Status.AddProbeFlags(JOB_OUTPUT_THUMBNAIL);
    return 0;
}

bool CMediaConvertJob::TakeOutputThumbnail()
{
    if (!Target.PendingThumbnail.IsValid())
        return false;
    CRasterImage previous;
    // The old thumbnail moves into 'previous', which frees it at scope end, before the pending one
    // moves in; if either move fails, the pending picture is copied instead.
    if (!previous.TakeOver(Target.Thumbnail) || !Target.Thumbnail.TakeOver(Target.PendingThumbnail))
        Target.Thumbnail.Copy(Target.PendingThumbnail);
    Target.PendingThumbnail.Destroy();
    return true;
}

void CMediaConvertJob::GetStatusText(int& icon, int& progressCode, CString& status, CString& detail) const
{
    // Any state other than active or finished, and an active job in any other sub-state, leaves
    // all four outputs as set here: -2 and empty.
    icon = -2;
    progressCode = -2;
    status.Empty();
    detail.Empty();
    if (Status.State == JOB_STATE_ACTIVE) {
        if (Status.SubState == JOB_SUB_PREPARING) {
            icon = 100;
            progressCode = 10;
            status = L"Preparing";
        } else if (Status.SubState == JOB_SUB_CONVERTING) {
            icon = 101;
            progressCode = 11;
            status = L"Converting";
        }
        return;
    }
    if (Status.State != JOB_STATE_FINISHED)
        return;
    switch (Status.Result) {
    case JOB_RESULT_FAILED:
        icon = 240;
        status = L"Failed";
        if (Status.Detail == JOB_DETAIL_CANNOT_CONVERT)
            detail = L"Cannot convert to selected format";
        else if (Status.Detail == JOB_DETAIL_SOURCE_NOT_SUPPORTED)
            detail = L"Source format is not supported";
        else if (Status.Detail == JOB_DETAIL_SOURCE_MISSING)
            detail = L"Cannot find source file";
        else if (Status.Detail == JOB_DETAIL_SOURCE_UNREADABLE)
            detail = L"Cannot read source file now: " + GetSystemErrorText(Status.SourceReadError);
        else if (Status.Detail == JOB_DETAIL_CANNOT_WRITE)
            detail = L"Cannot write destination file";
        // This chain is separate from the one above: for a write failure it appends where the old
        // files are, and the two no-stream details are set here instead.
        if (Status.Detail == JOB_DETAIL_CANNOT_WRITE && !Target.OldFilesFolder.IsEmpty())
            detail += L"; the old files are in " + GetNameInDestination(Target.OldFilesFolder);
        else if (Status.Detail == JOB_DETAIL_SOURCE_NO_AUDIO)
            detail = L"Source has no audio";
        else if (Status.Detail == JOB_DETAIL_SOURCE_NO_VIDEO)
            detail = L"Source has no video";
        break;
    case JOB_RESULT_INCOMPLETE:
        icon = JOB_ICON_INCOMPLETE;
        status = L"Incomplete";
        // Any other detail, JOB_DETAIL_OUTPUT_SHORT among them, gives the "shorter" text.
        if (Status.Detail == JOB_DETAIL_OUTPUT_UNREADABLE)
            detail = L"Output cannot be read";
        else if (Status.Detail == JOB_DETAIL_OUTPUT_UNMEASURED)
            detail = L"Output length cannot be measured";
        else if (Status.Detail == JOB_DETAIL_OUTPUT_UNVERIFIED)
            detail = L"Output length could not be verified";
        else
            detail = L"Output is shorter than the source";
        // The file the user had is still where it was: where this one went must be said.
        if (Status.JobFlags & JOB_OUTPUT_KEPT_ASIDE)
            detail += L"; kept as " + GetOutputName();
        break;
    case JOB_RESULT_CANCELED:
        status = L"Canceled";
        if (Status.Detail == JOB_DETAIL_FILE_EXISTS) {
            icon = 221;
            detail = L"File already exists";
        } else {
            icon = 220;
        }
        break;
    case JOB_RESULT_COMPLETED:
        icon = 300;
        status = L"Completed";
        // Another file took the name meanwhile: the output is under another.
        if (Status.JobFlags & JOB_OUTPUT_KEPT_ASIDE)
            detail = L"Kept as " + GetOutputName();
        break;
    default:
        break;
    }
}

CString CMediaConvertJob::GetDestinationFolder() const
{
    return (Output.Flags & JOB_OUTPUT_TO_SOURCE_FOLDER) ? GetParentFolder(Source.Path) : Output.DestinationFolder;
}

CString CMediaConvertJob::GetOutputName() const
{
    return GetNameInDestination(Target.Path);
}

CString CMediaConvertJob::GetNameInDestination(const CString& path) const
{
    const CString folder = GetDestinationFolder() + L"\\";
    // The prefix includes the trailing backslash and must be strictly shorter than the path. For
    // example, folder "C:\Out" and path "C:\Out\Clips\a.mp4" give "Clips\a.mp4", while
    // "D:\x\b.mp4" gives the name part alone.
    if (path.GetLength() > folder.GetLength() && path.Left(folder.GetLength()).CompareNoCase(folder) == 0)
        return path.Mid(folder.GetLength());
    return FileNamePart(path);
}

int CMediaConvertJob::OpenOutputFile()
{
    if (Target.Path.IsEmpty() || !PathFileExistsW(Target.Path))
        return -1;
    CString quoted;
    // The path is quoted so that a path with spaces reaches the player or the shell as a single
    // argument.
    quoted.Format(L"\"%s\"", Target.Path.GetString());
    CString player = GetPlayerExePath();
    if (PathFileExistsW(player))
        FwShellExecute(NULL, NULL, player, quoted, NULL, SW_SHOW);
    else
        FwShellExecute(NULL, L"open", quoted, NULL, NULL, SW_SHOWNORMAL);
    return 0;
}

int CMediaConvertJob::OpenOutputFolder()
{
    CString parameters;
    if (!Target.Path.IsEmpty() && PathFileExistsW(Target.Path)) {
        // An existing output is shown selected in Explorer; otherwise its folder comes from the
        // target's parent, then the source folder, then the chosen destination.
        parameters.Format(L"/select,\"%s\"", GetShortPath(Target.Path).GetString());
    } else {
        CString folder;
        if (!Target.Path.IsEmpty())
            folder = GetParentFolder(Target.Path);
        else if (Output.Flags & JOB_OUTPUT_TO_SOURCE_FOLDER)
            folder = GetParentFolder(Source.Path);
        else
            folder = Output.DestinationFolder;
        if (folder.IsEmpty() || !PathIsDirectoryW(folder)) {
            AfxMessageBox(L"Folder/file does not exist!", MB_OK | MB_ICONWARNING);
            return -1;
        }
        parameters.Format(L"\"%s\"", GetShortPath(folder).GetString());
    }
    FwShellExecute(NULL, NULL, L"explorer.exe", parameters, NULL, SW_SHOWNORMAL);
    return 0;
}
