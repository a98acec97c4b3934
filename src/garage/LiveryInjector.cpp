/*
 * Overwrites the contents of the shared body material rather than the pointer, so renderers
 * holding it show the livery, then tells the AfterBodyPaint listeners.
 */
#include "garage/LiveryInjector.h"

#include "garage/VisualTuningController.h"
#include "platform/core/Log.h"

namespace sr {

void LiveryInjector::InjectLivery() {
    if (visualTuningController == nullptr || !visualTuningController->bodyMaterial) {
        Log::Warning("LiveryInjector: the car has no body paint to replace yet");
        return;
    }
    *visualTuningController->bodyMaterial = liveryMaterial;
    visualTuningController->AfterBodyPaint.Invoke();
}

}  // namespace sr
