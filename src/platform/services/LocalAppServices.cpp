#include "platform/services/LocalAppServices.h"

#include <utility>

#include "platform/core/MainThreadQueue.h"

namespace sr {

LocalAppServices::~LocalAppServices() = default;  // jthreads join: no callback outlives the queue

void LocalAppServices::CheckAndFixDependenciesAsync(CheckDone done) {
    ++running_;
    workers_.emplace_back([this, done = std::move(done)]() mutable {
        // The desktop build links everything it needs; the check always passes.
        const DependencyStatus status = DependencyStatus::Available;
        mainThread_.Post([done = std::move(done), status] { done(status); });
        --running_;  // after the post: the answer is waiting in the queue
    });
}

}  // namespace sr
