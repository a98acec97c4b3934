/*
 * Ties a coroutine frame to its owning Routine, handles its nested child and its exceptions, and
 * converts wait lengths to whole microseconds.
 */
#include "platform/core/Routine.h"

#include <cmath>
#include <exception>

#include "platform/core/Log.h"

namespace sr {

RoutinePromise::~RoutinePromise() {
    if (child) child.destroy();
}

Routine RoutinePromise::get_return_object() {
    return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
}

void RoutinePromise::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Errorf("A routine stopped on an exception: {}", e.what());
    } catch (...) {
        Log::Error("A routine stopped on an unknown exception");
    }
}

namespace detail {
std::int64_t SecondsToMicros(float seconds) {
    if (!(seconds > 0.0f)) return 0;  // negative and NaN waits are one frame
    // Rounded, not truncated: 0.7f is stored as about 0.69999999, which truncation would turn into
    // 699999 instead of 700000.
    return static_cast<std::int64_t>(std::llround(static_cast<double>(seconds) * 1e6));
}
}  // namespace detail

}  // namespace sr
