#include "platform/services/LocalAdMediationService.h"

#include <utility>

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"

namespace sr {

void LocalAdMediationService::Initialize(Initialized onInitialized) {
    // The SDK reports ready once; a second start is ignored.
    if (initializeCalled_) return;
    initializeCalled_ = true;
    if (!sdkKeySet_)
        Log::Warning("Ad mediation: started without an SDK key; the local ad network serves anyway");
    mainThread_.Post(std::move(onInitialized));
}

}  // namespace sr
