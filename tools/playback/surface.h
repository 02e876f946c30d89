// Where the picture is drawn: the tool's own child window of the play window, or, where a child
// window of another process shows nothing (Wine's X11 driver), an owned popup kept exactly over it.
#pragma once

#include <windows.h>

#include <vector>

namespace drumlin {

class VideoSurface {
public:
    VideoSurface() = default;
    ~VideoSurface();
    VideoSurface(const VideoSurface&) = delete;
    VideoSurface& operator=(const VideoSurface&) = delete;

    // True when drawing into `child` would not be seen: its parent belongs to another process and
    // the windows are shown by Wine's X11 driver.
    static bool NeedsOverlay(HWND child);

    // `overlayClass` is the registered class of the popup; with overlay false the child is drawn
    // into itself.
    bool Create(HWND child, bool overlay, const wchar_t* overlayClass, HINSTANCE instance, void* param);
    void Destroy();

    HWND Target() const { return overlay_ ? overlay_ : child_; }
    bool IsOverlay() const { return overlay_ != nullptr; }
    HWND Child() const { return child_; }

    // Puts the popup over the child's visible part on the screen, under the windows over the
    // child's frame, or hides it when the child cannot be seen; cheap when nothing changed.
    void Track();

private:
    static void CALLBACK OwnerAnswered(HWND, UINT, ULONG_PTR data, LRESULT);

    HWND child_ = nullptr;
    HWND overlay_ = nullptr;
    HWND owner_ = nullptr;
    RECT placed_ = {};
    // The popup's shape as last set: the part of the child it covers, then the windows cut out of it.
    std::vector<RECT> shape_;
    bool shown_ = false;
    // Questions put to the owner's thread, answers come back, and the question whose answer the
    // next show waits for (0: none put yet).
    unsigned asks_ = 0, answers_ = 0, awaited_ = 0;
};

}  // namespace drumlin
