// The waits of the decoders, measured for the stall limit.
#include "tools/playback/stall.h"

#include <windows.h>

#include <algorithm>

namespace drumlin {

namespace {

// From `start` to `now`; nothing when `start` is not before `now`.
uint64_t Between(uint64_t start, uint64_t now)
{
    return now > start ? now - start : 0;
}

}  // namespace

uint64_t SystemTicks()
{
    return GetTickCount64();
}

void InputWait::Begin()
{
    since_ = ticks_() + 1;
}

void InputWait::End()
{
    since_ = 0;
}

uint64_t InputWait::LastedAt(uint64_t now) const
{
    const uint64_t since = since_;
    return since ? Between(since - 1, now) : 0;
}

void StallWatch::Resume()
{
    resumedAt_ = ticks_();
}

uint64_t StallWatch::Waited(std::initializer_list<const InputWait*> waits) const
{
    const uint64_t now = ticks_();
    uint64_t waited = Between(resumedAt_, now);
    bool live = false;
    for (const InputWait* wait : waits) {
        if (!wait)
            continue;
        live = true;
        waited = std::min(waited, wait->LastedAt(now));
    }
    return live ? waited : 0;
}

}  // namespace drumlin
