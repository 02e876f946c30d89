// How long the decoders of a run have waited for their input, for the stall limit: each decoder's
// thread marks its waits, and the window thread measures them. A wait is never longer than the
// time between its start and the check, whichever thread reads the clock first, and the clock
// (64-bit milliseconds) does not wrap.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>

namespace drumlin {

// Milliseconds of a clock that never goes back; tests give their own.
using TickSource = uint64_t (*)();
uint64_t SystemTicks();

// One thread's waits for its decoder's output.
class InputWait {
public:
    explicit InputWait(TickSource ticks = SystemTicks) : ticks_(ticks) {}
    InputWait(const InputWait&) = delete;
    InputWait& operator=(const InputWait&) = delete;

    void Begin();
    void End();
    // How long the wait going on at `now` had lasted then; 0 when none was going on, and for one
    // that began at `now` or later (its thread read the clock after the checker did).
    uint64_t LastedAt(uint64_t now) const;

private:
    TickSource ticks_;
    std::atomic<uint64_t> since_{0};  // the tick the wait began at, plus 1; 0 while none goes on
};

// The window thread's measure over the waits of a run.
class StallWatch {
public:
    explicit StallWatch(TickSource ticks = SystemTicks) : ticks_(ticks) {}

    // Playing from now on (started or resumed): a wait counts from here at the earliest.
    void Resume();
    // How long every stream still to come has waited for its input while playing: the shortest
    // of their waits. A stream that has come to its end, or is not played, is given as null.
    // 0 when none is left or one waits for nothing.
    uint64_t Waited(std::initializer_list<const InputWait*> waits) const;

private:
    TickSource ticks_;
    uint64_t resumedAt_ = 0;
};

}  // namespace drumlin
