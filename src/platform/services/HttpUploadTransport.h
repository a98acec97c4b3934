#pragma once

#include <chrono>
#include <string>

#include "platform/services/AnalyticsUploader.h"

namespace sr {

/// Posts analytics batches as JSON lines ("application/x-ndjson") to the
/// collector at `url` (http or https only) through the engine's HTTP client,
/// each exchange bounded by `timeout`.
UploadTransport MakeHttpUploadTransport(std::string url, std::chrono::milliseconds timeout);

}  // namespace sr
