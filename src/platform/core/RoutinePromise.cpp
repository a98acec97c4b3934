/*
 * Creates the owning handle for a new coroutine frame, and cleans up when a routine is destroyed
 * or throws.
 */
#include "platform/core/RoutinePromise.h"

#include <exception>

#include "platform/core/Log.h"
#include "platform/core/Routine.h"

namespace sr {

RoutinePromise::~RoutinePromise() {
    if (child) child.destroy();
}

Routine RoutinePromise::get_return_object() {
    return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
}

// Returning normally sends the coroutine on to its final suspend, so an awaiting parent resumes as
// if the child had finished.
void RoutinePromise::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Errorf("A routine stopped on an exception: {}", e.what());
    } catch (...) {
        Log::Error("A routine stopped on an unknown exception");
    }
}

}  // namespace sr
