// Keeping the overlay popup over the child window through moves, resizes, hiding and minimising
// of the child and of every window above it, and under the windows that come over the child.
#include "tools/playback/surface.h"

#include <memory>
#include <type_traits>
#include <vector>

namespace drumlin {

namespace {

struct RegionDeleter {
    void operator()(HRGN region) const { DeleteObject(region); }
};
using Region = std::unique_ptr<std::remove_pointer<HRGN>::type, RegionDeleter>;

bool SameRects(const std::vector<RECT>& a, const std::vector<RECT>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!EqualRect(&a[i], &b[i]))
            return false;
    return true;
}

}  // namespace

VideoSurface::~VideoSurface()
{
    Destroy();
}

bool VideoSurface::NeedsOverlay(HWND child)
{
    HWND parent = GetParent(child);
    if (!parent)
        return false;
    DWORD pid = 0;
    GetWindowThreadProcessId(parent, &pid);
    if (pid == GetCurrentProcessId())
        return false;
    return GetModuleHandleW(L"winex11.drv") != nullptr;
}

bool VideoSurface::Create(HWND child, bool overlay, const wchar_t* overlayClass, HINSTANCE instance, void* param)
{
    child_ = child;
    if (!overlay)
        return true;
    owner_ = GetAncestor(child, GA_ROOT);
    overlay_ = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, overlayClass, L"", WS_POPUP | WS_CLIPSIBLINGS,
                               0, 0, 1, 1, owner_, nullptr, instance, param);
    if (!overlay_)
        return false;
    Track();
    return true;
}

void VideoSurface::Destroy()
{
    if (overlay_) {
        DestroyWindow(overlay_);
        overlay_ = nullptr;
    }
}

void CALLBACK VideoSurface::OwnerAnswered(HWND, UINT, ULONG_PTR data, LRESULT)
{
    auto* self = reinterpret_cast<VideoSurface*>(data);
    ++self->answers_;
    self->Track();
}

void VideoSurface::Track()
{
    if (!overlay_)
        return;
    HWND root = GetAncestor(child_, GA_ROOT);
    if (root && root != owner_) {
        // The play window moved to another frame: follow its z-order from now on.
        owner_ = root;
        SetWindowLongPtrW(overlay_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(root));
    }
    RECT window;
    bool visible = IsWindowVisible(child_) && !(root && IsIconic(root)) && GetWindowRect(child_, &window);
    // The part of the child that its ancestors do not clip away.
    RECT seen = {};
    if (visible) {
        seen = window;
        for (HWND p = GetParent(child_); p && visible; p = GetParent(p)) {
            if (!(GetWindowLongW(p, GWL_STYLE) & WS_CHILD) && p != root)
                break;
            RECT client;
            GetClientRect(p, &client);
            MapWindowPoints(p, nullptr, reinterpret_cast<POINT*>(&client), 2);
            visible = IntersectRect(&seen, &seen, &client) != FALSE;
            if (p == root)
                break;
        }
    }
    if (!visible) {
        if (shown_) {
            ShowWindow(overlay_, SW_HIDE);
            shown_ = false;
        }
        awaited_ = 0;
        return;
    }
    if (!shown_) {
        // A thread that shows the owner marks it visible first and raises it on the screen after:
        // the popup shown in between would end under it. It is shown once that thread has
        // answered a question put to it after the owner was seen visible.
        if (!awaited_) {
            awaited_ = ++asks_;
            if (!SendMessageCallbackW(owner_, WM_NULL, 0, 0, OwnerAnswered, reinterpret_cast<ULONG_PTR>(this))) {
                --asks_;  // no answer is to come: shown at once
                awaited_ = answers_;
            }
        }
        if (answers_ < awaited_)
            return;
    }
    // What the popup shows, in its own coordinates: the child's part that its ancestors leave,
    // less every window over the owner (the owner's message boxes, dialogs and menus, and other
    // programs' windows). Those come over a child window; a popup under them in the order of the
    // windows can still lie over them on an X display, which stacks the popup made after them on
    // top, so it leaves their places out.
    std::vector<RECT> shape(1, RECT{seen.left - window.left, seen.top - window.top, seen.right - window.left,
                                    seen.bottom - window.top});
    for (HWND w = GetWindow(owner_, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV)) {
        RECT over;
        if (w == overlay_ || !IsWindowVisible(w) || !GetWindowRect(w, &over) || !IntersectRect(&over, &over, &seen))
            continue;
        OffsetRect(&over, -window.left, -window.top);
        shape.push_back(over);
    }
    if (!SameRects(shape, shape_)) {
        shape_ = shape;
        const RECT& clip = shape[0];
        const bool whole = shape.size() == 1 && clip.left == 0 && clip.top == 0 &&
                           clip.right == window.right - window.left && clip.bottom == window.bottom - window.top;
        Region region;
        if (!whole) {
            region.reset(CreateRectRgnIndirect(&clip));
            for (size_t i = 1; i < shape.size() && region; ++i) {
                Region cut(CreateRectRgnIndirect(&shape[i]));
                CombineRgn(region.get(), region.get(), cut.get(), RGN_DIFF);
            }
        }
        // The window owns the region it was given.
        if (SetWindowRgn(overlay_, region.get(), shown_))
            region.release();
    }
    // The popup stands in for a child window of the owner, so it lies just above the owner and
    // under every other window there: the owner's own message boxes, dialogs and menus come over
    // it as they come over its children. A popup is made at the top of the windows (over a box
    // shown before it), and an owner raised while the popup was hidden (or by a thread that does
    // not move other processes' popups with it) covers it: either way it goes back there.
    HWND above = GetWindow(owner_, GW_HWNDPREV);
    const bool inPlace = above == overlay_;
    if (!EqualRect(&window, &placed_) || !shown_ || !inPlace) {
        placed_ = window;
        SetWindowPos(overlay_, inPlace ? nullptr : (above ? above : HWND_TOP), window.left, window.top,
                     window.right - window.left, window.bottom - window.top,
                     SWP_NOACTIVATE | SWP_NOOWNERZORDER | (inPlace ? SWP_NOZORDER : 0) |
                         (shown_ ? 0 : SWP_SHOWWINDOW));
        shown_ = true;
    }
}

}  // namespace drumlin
