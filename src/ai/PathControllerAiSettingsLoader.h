#pragma once

#include <string>

namespace sr {

class ResourceLoader;
struct PathControllerAiSettings;

/// Reads the self-driving cars' tuning, assets/ai/path_controller.json, strictly:
/// every field of `PathControllerAiSettings` must be there with a value in its
/// range (the four masks as lists of layer names), and nothing else may be. A
/// bad file stops the start-up with an error naming the file and the field
/// ("ai/path_controller.json: brakeRayLengthMax: missing").
class PathControllerAiSettingsLoader {
public:
    static constexpr const char* AssetFile = "ai/path_controller.json";

    /// Fills `out` from the asset; on any problem `out` is left as it was and
    /// `error` says what is wrong.
    static bool Load(const ResourceLoader& resources, PathControllerAiSettings& out, std::string& error);
    /// The same from the file's text (for tests and tools).
    static bool Parse(const std::string& text, PathControllerAiSettings& out, std::string& error);
};

}  // namespace sr
