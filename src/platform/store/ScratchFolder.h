#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sr {

/// A fresh folder of its own under the system temp folder, removed with everything
/// in it when this goes; empty path when none could be made.
///
/// The folder is named prefix-<process id>-<random>, so what a killed run left
/// behind can be told from what a running one uses: making a scratch folder
/// first removes the folders of its prefix whose process is gone. A run ended
/// by SIGTERM or SIGINT removes its scratch folders before it dies (the signal
/// is then delivered as before, so the exit status still tells of it); only
/// SIGKILL leaves one behind, for the next run to clear.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

    /// Removes the scratch folders of `prefix` under `parent` whose process has
    /// ended; the count removed.
    static int RemoveStale(std::string_view prefix, const std::filesystem::path& parent);

private:
    std::filesystem::path path_;
};

}  // namespace sr
