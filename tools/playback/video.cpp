// Pacing and drawing the decoded frames.
#include "tools/playback/video.h"

#include <cmath>

namespace drumlin {

// Detaching the track first stops it from calling CaptionArrived on a store that is being torn
// down; the GDI objects of the composition bitmap are then freed.
FrameStore::~FrameStore()
{
    SetCaptions(nullptr);
    ReleaseComposition();
}

// Setting the same track again does not detach it; it only replaces its arrival callback.
void FrameStore::SetCaptions(SubtitleTrack* track)
{
    SubtitleTrack* old = nullptr;
    {
        std::lock_guard<std::mutex> lock(lock_);
        old = captions_;
        captions_ = track;
    }
    // Not under lock_: the track tells under a lock of its own, and the telling takes lock_.
    if (old && old != track)
        old->SetArrival(nullptr);
    if (track)
        track->SetArrival([this](int64_t startUs, int64_t endUs) { CaptionArrived(startUs, endUs); });
}

// The store is repainted only when the cue covers the frame on show, counting start as inside and
// end as outside. For example, a frame at 2,000,000 us with a cue from 1,500,000 to 3,000,000 is
// repainted, and one at 3,000,000 is not. window_ is null until Present has drawn into a window.
void FrameStore::CaptionArrived(int64_t startUs, int64_t endUs)
{
    HWND window = nullptr;
    {
        std::lock_guard<std::mutex> lock(lock_);
        if (!bits_.empty() && frameUs_ >= startUs && frameUs_ < endUs)
            window = window_;
    }
    // A paused picture gets no next frame to bring its text: it is painted again.
    if (window)
        InvalidateRect(window, nullptr, FALSE);
}

void FrameStore::SetAspect(int num, int den)
{
    std::lock_guard<std::mutex> lock(lock_);
    aspectNum_ = num;
    aspectDen_ = den;
}

// Worked example: a 1000x600 client at 16:9 gives h = lround(1000 / 1.778) = 563, which fits. It
// is 37 pixels short, so it is centred as {0, 18, 1000, 581}. A 1000x560 client gives h = 563 >
// 560, so h = 560 and w = 996. Both gaps are then 4 or less, so the whole client is returned.
RECT FrameStore::PictureRect(const RECT& client, int aspectNum, int aspectDen)
{
    int cw = client.right - client.left, ch = client.bottom - client.top;
    if (aspectNum <= 0 || aspectDen <= 0 || cw <= 0 || ch <= 0)
        return client;
    double aspect = static_cast<double>(aspectNum) / aspectDen;
    int w = cw, h = static_cast<int>(std::lround(cw / aspect));
    if (h > ch) {
        h = ch;
        w = static_cast<int>(std::lround(ch * aspect));
    }
    // The player sizes the window to the picture with even rounding: a few pixels off is a fit.
    if (cw - w <= 4 && ch - h <= 4)
        return client;
    RECT r;
    r.left = client.left + (cw - w) / 2;
    r.top = client.top + (ch - h) / 2;
    r.right = r.left + w;
    r.bottom = r.top + h;
    return r;
}

// The caller must hold lock_. Bars are filled only when the picture is inset. Bars with no area,
// such as the top and bottom ones when pillarboxing, are skipped.
void FrameStore::DrawLocked(HDC dc, const RECT& client)
{
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    if (bits_.empty()) {
        FillRect(dc, &client, black);
        return;
    }
    RECT pic = PictureRect(client, aspectNum_, aspectDen_);
    if (pic.left > client.left || pic.top > client.top) {
        RECT bars[4] = {{client.left, client.top, client.right, pic.top},
                        {client.left, pic.bottom, client.right, client.bottom},
                        {client.left, pic.top, pic.left, pic.bottom},
                        {pic.right, pic.top, client.right, pic.bottom}};
        for (const RECT& b : bars)
            if (b.right > b.left && b.bottom > b.top)
                FillRect(dc, &b, black);
    }
    const int pw = pic.right - pic.left, ph = pic.bottom - pic.top;
    Caption caption;
    if (captions_)
        caption = captions_->At(frameUs_);
    // The off-screen bitmap is used only when there is text. If it cannot be made, the picture is
    // drawn straight without its caption.
    HDC compose = caption.Empty() ? nullptr : Composition(dc, pw, ph);
    if (!compose) {
        DrawPicture(dc, pic);
        return;
    }
    RECT local = {0, 0, pw, ph};
    DrawPicture(compose, local);
    painter_.Draw(compose, local, caption);
    BitBlt(dc, pic.left, pic.top, pw, ph, compose, 0, 0, SRCCOPY);
}

// biWidth is the padded row length, so each row is read at its true stride. Only width_ columns
// are copied, which leaves the padding out.
void FrameStore::DrawPicture(HDC dc, const RECT& pic)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = rowPixels_;
    info.bmiHeader.biHeight = -height_;  // ffmpeg's rows run top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    int pw = pic.right - pic.left, ph = pic.bottom - pic.top;
    // A straight copy is made only at the frame's own size. COLORONCOLOR drops or repeats pixels
    // rather than blending them.
    if (pw == width_ && ph == height_) {
        SetDIBitsToDevice(dc, pic.left, pic.top, width_, height_, 0, 0, 0, height_, bits_.data(), &info,
                          DIB_RGB_COLORS);
    } else {
        // Until a resized decode arrives the old frames are stretched into the new size.
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, pic.left, pic.top, pw, ph, 0, 0, width_, height_, bits_.data(), &info, DIB_RGB_COLORS,
                      SRCCOPY);
    }
}

// The bitmap is reused while the size stays the same and is rebuilt when it changes.
HDC FrameStore::Composition(HDC dc, int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    if (composeDc_ && composeSize_.cx == width && composeSize_.cy == height)
        return composeDc_;
    ReleaseComposition();
    composeDc_ = CreateCompatibleDC(dc);
    // The bitmap is made compatible with the window's DC, not the memory DC, so it gets the
    // screen's colour format rather than the memory DC's monochrome default.
    composeBitmap_ = composeDc_ ? CreateCompatibleBitmap(dc, width, height) : nullptr;
    if (!composeBitmap_) {
        ReleaseComposition();
        return nullptr;
    }
    composeOld_ = SelectObject(composeDc_, composeBitmap_);
    composeSize_ = {width, height};
    return composeDc_;
}

void FrameStore::ReleaseComposition()
{
    // The original object is selected back before the bitmap is deleted, because a bitmap still
    // selected into a DC cannot be deleted. Since everything is reset afterwards, a second call
    // does nothing.
    if (composeDc_ && composeOld_)
        SelectObject(composeDc_, composeOld_);
    if (composeBitmap_)
        DeleteObject(composeBitmap_);
    if (composeDc_)
        DeleteDC(composeDc_);
    composeDc_ = nullptr;
    composeBitmap_ = nullptr;
    composeOld_ = nullptr;
    composeSize_ = {0, 0};
}

void FrameStore::Present(std::vector<uint8_t>& frame, int width, int height, int rowPixels, int64_t frameUs,
                         HWND window)
{
    std::lock_guard<std::mutex> lock(lock_);
    // The caller gets back the previous buffer to fill next. Before the first frame that buffer is
    // empty, so Run must resize it.
    bits_.swap(frame);
    width_ = width;
    height_ = height;
    rowPixels_ = rowPixels;
    frameUs_ = frameUs;
    // With no window the frame is only stored, for a later Paint. Drawing while holding lock_
    // keeps Paint from seeing a half-swapped frame.
    if (!window)
        return;
    window_ = window;
    HDC dc = GetDC(window);
    if (!dc)
        return;
    RECT client;
    GetClientRect(window, &client);
    DrawLocked(dc, client);
    ReleaseDC(window, dc);
}

void FrameStore::Paint(HDC dc, const RECT& client)
{
    std::lock_guard<std::mutex> lock(lock_);
    DrawLocked(dc, client);
}

bool FrameStore::Empty()
{
    std::lock_guard<std::mutex> lock(lock_);
    return bits_.empty();
}

VideoPlayer::VideoPlayer(PlayClock& clock, FrameStore& store, VideoStats& stats, HWND notify, UINT doneMessage)
    : clock_(clock), store_(store), stats_(stats), notify_(notify), doneMessage_(doneMessage)
{
}

VideoPlayer::~VideoPlayer()
{
    Stop();
}

bool VideoPlayer::Start(const std::wstring& ffmpeg, const std::wstring& args, HANDLE job, int width, int height,
                        int rowPixels, double rate, double base, int64_t fileStartUs, double timeScale,
                        bool frameDrop, HWND target)
{
    width_ = width;
    height_ = height;
    rowPixels_ = rowPixels;
    // A rate or time scale that is not positive falls back to 25 frames a second or to 1, so the
    // divisions in Run stay finite.
    rate_ = rate > 0 ? rate : 25;
    base_ = base;
    fileStartUs_ = fileStartUs;
    timeScale_ = timeScale > 0 ? timeScale : 1;
    frameDrop_ = frameDrop;
    target_ = target;
    // A few frames of room let ffmpeg decode ahead while a frame waits for its time.
    DWORD pipeSize = static_cast<DWORD>(rowPixels * height * 3) * 4;
    if (!decoder_.Start(ffmpeg, args, job, pipeSize))
        return false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void VideoPlayer::Stop()
{
    // stop_ is set before the decoder is killed. That way a ReadFull cut short by the kill is seen
    // as a stop, not as the end of the file.
    stop_ = true;
    decoder_.Kill();
    if (thread_.joinable())
        thread_.join();
}

bool VideoPlayer::WaitUntil(double due)
{
    while (!stop_) {
        double left = due - clock_.Now();
        if (left <= 0.0005)
            return true;
        // Example: with 5 ms left the wait sleeps 4 ms. Above 11 ms it sleeps 10 ms at a time.
        // Under 2 ms it spins with Sleep(0) until within 0.5 ms.
        DWORD ms = left > 0.011 ? 10 : (left > 0.002 ? static_cast<DWORD>(left * 1000) - 1 : 0);
        Sleep(ms);
    }
    return false;
}

bool VideoPlayer::PicturesUntilUs(int64_t* us)
{
    std::lock_guard<std::mutex> lock(picturesLock_);
    *us = picturesUntilUs_;
    return picturesUntilUs_ >= 0;
}

// Frame i is due at base_ + i / rate_ on the clock. For example, at 25 frames a second with
// timeScale 1 and fileStartUs 0, frame 3 is due 0.12 s after base_ and shows file time 120,000 us.
void VideoPlayer::Run()
{
    const size_t frameBytes = static_cast<size_t>(rowPixels_) * height_ * 3;
    std::vector<uint8_t> frame(frameBytes);
    int64_t index = 0;
    int dropsInRow = 0;
    auto fileUs = [this](int64_t i) {
        return fileStartUs_ + static_cast<int64_t>(static_cast<double>(i) / rate_ * timeScale_ * 1e6 + 0.5);
    };
    while (!stop_) {
        input_.Begin();
        const size_t got = decoder_.ReadFull(frame.data(), frameBytes);
        input_.End();
        // A short read means ffmpeg ended or was killed.
        if (got < frameBytes)
            break;
        const double offset = static_cast<double>(index) / rate_;
        const double due = base_ + offset;
        const int64_t frameUs = fileUs(index);
        ++index;
        bool drop = false;
        // The first frame is drawn without waiting, because it is what releases the clock.
        if (index > 1) {
            if (!WaitUntil(due))
                return;
            // Late by more than a frame: skip drawing it, but never so many in a row that the
            // picture freezes on a slow machine.
            double late = clock_.Now() - due;
            // Late means more than one frame period, 40 ms at 25 frames a second. After 10 drops
            // in a row, the next frame is drawn whatever its lateness.
            drop = frameDrop_ && late > 1.0 / rate_ && dropsInRow < 10;
        }
        {
            std::lock_guard<std::mutex> lock(picturesLock_);
            // fileUs(index), taken after the increment, is the end of the frame just read, not its
            // start.
            picturesUntilUs_ = fileUs(index);
        }
        if (drop) {
            ++dropsInRow;
            ++stats_.dropped;
            continue;
        }
        dropsInRow = 0;
        store_.Present(frame, width_, height_, rowPixels_, frameUs, target_);
        // The buffer handed back by Present is empty after the first frame, so it is reallocated
        // and zeroed.
        if (frame.size() != frameBytes)
            frame.assign(frameBytes, 0);
        ++stats_.shown;
        if (index == 1)
            clock_.Release();  // time starts with the first picture, not with ffmpeg's start-up
    }
    if (stop_)
        return;
    // The last frame stays for its duration; the picture ends then.
    if (index == 0)
        clock_.Release();
    // For example, 250 frames at 25 frames a second end at base_ + 10 s. The done message is
    // posted only then.
    if (!WaitUntil(base_ + static_cast<double>(index) / rate_))
        return;
    finished_ = true;
    PostMessageW(notify_, doneMessage_, 0, 0);
}

}  // namespace drumlin
