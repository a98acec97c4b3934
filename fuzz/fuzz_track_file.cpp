// libFuzzer program: see FuzzTargets.h for what it checks.
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sr::fuzz::TrackFile(data, size);
    return 0;
}
