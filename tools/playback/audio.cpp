// Sound output over waveOut, or silent consumption on the clock when no device can be opened.
#include "tools/playback/audio.h"

#include <algorithm>
#include <cmath>

namespace drumlin {

namespace {

// The buffers queued on the device; each holds kBufferFrames stereo 16-bit frames, 4 bytes a
// frame.
constexpr int kBufferCount = 8;
constexpr int kBufferFrames = 2048;                  // about 46 ms each
// A ring of mono frames for Snapshot; a frame older than the last kHistoryFrames written reads as
// 0.
constexpr size_t kHistoryFrames = 1 << 16;           // about 1.5 s for the wave display
// In seconds of play: RunSilent reads the next chunk once the clock is within this much of the
// chunk's start.
constexpr double kSilentLead = 0.25;                 // how far silent decoding runs ahead
// Seconds the device position may differ from RealSecondsLocked before AudioSeconds stops trusting
// the device.
constexpr double kDeviceDrift = 0.5;                 // device position off real time: not trusted

LONGLONG Ticks()
{
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart;
}

double TickSeconds(LONGLONG ticks)
{
    // The frequency is read once; a zero or negative one becomes 1 so the division is defined.
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart > 0 ? f.QuadPart : 1;
    }();
    return static_cast<double>(ticks) / static_cast<double>(frequency);
}

}  // namespace

AudioPlayer::AudioPlayer(PlayClock& clock, AudioLevels& levels, HWND notify, UINT doneMessage, bool releasesClock)
    : clock_(clock), levels_(levels), notify_(notify), doneMessage_(doneMessage), releasesClock_(releasesClock),
      history_(kHistoryFrames, 0)
{
}

AudioPlayer::~AudioPlayer()
{
    Stop();
}

bool AudioPlayer::Start(const std::wstring& ffmpeg, const std::wstring& args, HANDLE job, bool paused)
{
    // When the decoder cannot start, no device, buffers or thread are set up.
    if (!decoder_.Start(ffmpeg, args, job, 1 << 18))
        return false;
    paused_ = paused;
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = kSampleRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = kSampleRate * 4;
    bufferDone_.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    // With no output device, or when waveOutOpen fails, device_ is left null and Run takes the
    // silent path, which paces itself on the clock.
    if (bufferDone_ && waveOutGetNumDevs() > 0 &&
        waveOutOpen(&device_, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(bufferDone_.Get()), 0,
                    CALLBACK_EVENT) != MMSYSERR_NOERROR)
        device_ = nullptr;
    if (device_) {
        // Pausing before the first write lets buffers queue without sound until SetPaused(false).
        if (paused)
            waveOutPause(device_);
        buffers_.assign(kBufferCount, std::vector<int16_t>(kBufferFrames * 2));
        headers_.assign(kBufferCount, WAVEHDR{});
        for (int i = 0; i < kBufferCount; ++i) {
            headers_[i].lpData = reinterpret_cast<LPSTR>(buffers_[i].data());
            headers_[i].dwBufferLength = kBufferFrames * 4;
            waveOutPrepareHeader(device_, &headers_[i], sizeof(WAVEHDR));
            // RunDevice takes any header with WHDR_DONE as free, so all start out free.
            headers_[i].dwFlags |= WHDR_DONE;  // free for the first write
        }
    }
    // Started last: Run reads device_, headers_ and paused_ without a lock.
    thread_ = std::thread([this] { Run(); });
    return true;
}

void AudioPlayer::Stop()
{
    // Each step wakes the thread from a place it may block: the decoder's read, then the buffer
    // event. The device is reset only after the join, and waveOutReset returns queued buffers
    // before they are unprepared. device_ is nulled, so a second call skips the device.
    stop_ = true;
    decoder_.Kill();
    if (bufferDone_)
        SetEvent(bufferDone_.Get());
    if (thread_.joinable())
        thread_.join();
    if (device_) {
        waveOutReset(device_);
        for (WAVEHDR& h : headers_)
            waveOutUnprepareHeader(device_, &h, sizeof(WAVEHDR));
        waveOutClose(device_);
        device_ = nullptr;
    }
}

double AudioPlayer::RealSecondsLocked(LONGLONG now) const
{
    // Caller holds positionLock_. Seconds of play in real time: frozen at realBase_ while paused,
    // else realBase_ plus the time since realAnchor_.
    return paused_ ? realBase_ : realBase_ + TickSeconds(now - realAnchor_);
}

void AudioPlayer::SetPaused(bool paused)
{
    std::lock_guard<std::mutex> lock(positionLock_);
    LONGLONG now = Ticks();
    // Folds the elapsed time into realBase_ and re-anchors: with base 2.0 and an anchor 10 s back,
    // a pause leaves 12.0, and a resume counts on from 12.0.
    realBase_ = RealSecondsLocked(now);
    realAnchor_ = now;
    paused_ = paused;
    if (device_) {
        if (paused)
            waveOutPause(device_);
        else
            waveOutRestart(device_);
    }
    // The bridge in AudioSeconds measures from here, so no paused time is added to the position.
    lastChange_ = Ticks();
}

bool AudioPlayer::AudioSeconds(double* seconds)
{
    // False means the caller must take the time from elsewhere; once the device has drained or
    // drifted, this never answers again in this code.
    if (!device_ || drained_)
        return false;
    std::lock_guard<std::mutex> lock(positionLock_);
    if (!deviceTrusted_)
        return false;
    MMTIME time = {};
    time.wType = TIME_SAMPLES;
    if (waveOutGetPosition(device_, &time, sizeof(time)) != MMSYSERR_NOERROR)
        return false;
    DWORD samples = time.wType == TIME_SAMPLES ? time.u.sample
                    : time.wType == TIME_BYTES ? time.u.cb / 4 : 0;
    LONGLONG now = Ticks();
    if (samples != lastSamples_) {
        lastSamples_ = samples;
        lastChange_ = now;
    }
    double t = static_cast<double>(samples) / kSampleRate;
    // Devices report their position in steps; between steps the counter bridges, a little.
    if (!paused_ && samples > 0)
        t += std::min(TickSeconds(now - lastChange_), 0.05);
    // The position reported never goes back.
    lastReported_ = std::max(lastReported_, t);
    // E.g. a device at 3.0 s while 3.7 s of real play has passed differs by 0.7 > 0.5: the device
    // is dropped. Before the first write there is no real anchor to compare.
    if (deviceStarted_ && std::abs(lastReported_ - RealSecondsLocked(now)) > kDeviceDrift) {
        // From here the counter leads, from the last good device time on; the sound still plays.
        deviceTrusted_ = false;
        return false;
    }
    *seconds = lastReported_;
    return true;
}

void AudioPlayer::Snapshot(double seconds, int16_t* out, int count)
{
    std::lock_guard<std::mutex> lock(historyLock_);
    int64_t end = static_cast<int64_t>(seconds * kSampleRate);
    for (int i = 0; i < count; ++i) {
        int64_t frame = end - count + i;
        // A frame is held if already written and not yet overwritten: with 100000 written, frame
        // 30000 is 70000 back, over 65536, so it reads 0.
        bool held = frame >= 0 && static_cast<uint64_t>(frame) < historyFrames_ &&
                    historyFrames_ - static_cast<uint64_t>(frame) <= kHistoryFrames;
        out[i] = held ? history_[static_cast<size_t>(frame) % kHistoryFrames] : 0;
    }
}

void AudioPlayer::Remember(const int16_t* stereo, size_t frames)
{
    std::lock_guard<std::mutex> lock(historyLock_);
    for (size_t i = 0; i < frames; ++i) {
        // The two channels add as int, so the average cannot overflow int16.
        history_[historyFrames_ % kHistoryFrames] = static_cast<int16_t>((stereo[2 * i] + stereo[2 * i + 1]) / 2);
        ++historyFrames_;
    }
}

size_t AudioPlayer::ReadChunk(std::vector<int16_t>& chunk)
{
    // The blocking read is marked as a wait so a stall measure sees how long the decoder keeps the
    // sound waiting.
    input_.Begin();
    size_t bytes = decoder_.ReadFull(chunk.data(), chunk.size() * sizeof(int16_t));
    input_.End();
    // A trailing partial frame is dropped.
    size_t frames = bytes / 4;
    Remember(chunk.data(), frames);
    // The level applies to what is heard, not to the wave display.
    int volume = levels_.mute ? 0 : levels_.volume.load();
    if (volume < 100) {
        for (size_t i = 0; i < frames * 2; ++i)
            chunk[i] = static_cast<int16_t>(chunk[i] * volume / 100);
    }
    return frames;
}

void AudioPlayer::Notify()
{
    // Set before posting so the window handling doneMessage_ finds it.
    finished_ = true;
    PostMessageW(notify_, doneMessage_, 0, 0);
}

void AudioPlayer::Run()
{
    if (device_)
        RunDevice();
    else
        RunSilent();
}

void AudioPlayer::RunDevice()
{
    bool first = true;
    while (!stop_) {
        WAVEHDR* free = nullptr;
        for (size_t i = 0; i < headers_.size() && !free; ++i)
            if (headers_[i].dwFlags & WHDR_DONE)
                free = &headers_[i];
        if (!free) {
            // The timeout lets the loop see stop_ even if no buffer completes.
            WaitForSingleObject(bufferDone_.Get(), 100);
            continue;
        }
        std::vector<int16_t>& chunk = buffers_[free - headers_.data()];
        size_t frames = ReadChunk(chunk);
        // The decoder ended on a chunk boundary; nothing more is queued.
        if (frames == 0)
            break;
        // A short last chunk plays only its own frames.
        free->dwBufferLength = static_cast<DWORD>(frames * 4);
        free->dwFlags &= ~WHDR_DONE;
        if (first) {
            // The real-time anchor is the first write, so the drift check compares against time
            // since sound began.
            std::lock_guard<std::mutex> lock(positionLock_);
            realAnchor_ = Ticks();
            deviceStarted_ = true;
        }
        waveOutWrite(device_, free, sizeof(WAVEHDR));
        if (first && releasesClock_)
            clock_.Release();
        first = false;
        // A short read means the decoder has ended.
        if (frames < static_cast<size_t>(kBufferFrames))
            break;
    }
    // The end of the sound is when the device has played the last buffer.
    while (!stop_) {
        bool busy = false;
        for (const WAVEHDR& h : headers_)
            busy = busy || !(h.dwFlags & WHDR_DONE);
        if (!busy)
            break;
        WaitForSingleObject(bufferDone_.Get(), 100);
    }
    if (stop_)
        return;
    clock_.Now();  // hands the last device time to the counter before the device steps back
    drained_ = true;
    Notify();
}

void AudioPlayer::RunSilent()
{
    std::vector<int16_t> chunk(kBufferFrames * 2);
    uint64_t frames = 0;
    while (!stop_) {
        size_t n = ReadChunk(chunk);
        if (n == 0)
            break;
        if (frames == 0 && releasesClock_)
            clock_.Release();
        // chunkStart is this chunk's first frame in seconds; the third full chunk starts at 4096
        // frames.
        frames += n;
        double chunkStart = static_cast<double>(frames - n) / kSampleRate;
        while (!stop_ && clock_.Now() < chunkStart - kSilentLead)
            Sleep(10);
        if (n < static_cast<size_t>(kBufferFrames))
            break;
    }
    double end = static_cast<double>(frames) / kSampleRate;
    // Releases the clock even when nothing was decoded, so it is not held back.
    if (frames == 0 && releasesClock_)
        clock_.Release();
    // The end is signalled only once the clock has passed the last frame, as a device would have
    // played it.
    while (!stop_ && clock_.Now() < end)
        Sleep(10);
    if (!stop_)
        Notify();
}

}  // namespace drumlin
