#include "platform/store/ScratchFolder.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "platform/core/Log.h"

namespace sr {

namespace {

/// The scratch folders alive in this process, for the termination watch. The
/// one piece of process-wide state here: signals are process-wide too.
struct LiveFolders {
    std::mutex mutex;
    std::set<std::string> paths;
    int wakeWrite = -1;  ///< the signal handler writes the signal number here
};

LiveFolders& Live() {
    static LiveFolders live;
    return live;
}

void RemoveAllLive() {
    LiveFolders& live = Live();
    std::lock_guard lock(live.mutex);
    for (const std::string& path : live.paths) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    live.paths.clear();
}

extern "C" void OnTerminationSignal(int signal) {
    // Only async-signal-safe work here: hand the signal to the watch thread.
    const unsigned char number = static_cast<unsigned char>(signal);
    const int fd = Live().wakeWrite;
    if (fd < 0 || write(fd, &number, 1) != 1) {
        ::signal(signal, SIG_DFL);
        raise(signal);
    }
}

/// Once per process: SIGTERM and SIGINT remove the live scratch folders, then
/// end the process as the signal would have.
void WatchTerminationSignals() {
    static std::once_flag once;
    std::call_once(once, [] {
        int fds[2];
        if (pipe(fds) != 0) return;
        Live().wakeWrite = fds[1];
        std::thread([readEnd = fds[0]] {
            unsigned char number = 0;
            while (read(readEnd, &number, 1) != 1) {
                if (errno != EINTR) return;
            }
            RemoveAllLive();
            ::signal(number, SIG_DFL);
            raise(number);
        }).detach();
        for (const int signal : {SIGTERM, SIGINT}) {
            struct sigaction action {};
            action.sa_handler = OnTerminationSignal;
            sigemptyset(&action.sa_mask);
            sigaction(signal, &action, nullptr);
        }
    });
}

/// The process id in "prefix-<pid>-XXXXXX", 0 when the name has none.
pid_t OwnerOf(std::string_view name, std::string_view prefix) {
    if (name.size() <= prefix.size() + 1 || name.substr(0, prefix.size()) != prefix || name[prefix.size()] != '-')
        return 0;
    const std::string_view rest = name.substr(prefix.size() + 1);
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (error != std::errc() || end == rest.data() || end == rest.data() + rest.size() || *end != '-') return 0;
    return pid;
}

}  // namespace

ScratchFolder::ScratchFolder(std::string_view prefix) {
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::temp_directory_path(error);
    if (error) return;
    WatchTerminationSignals();
    RemoveStale(prefix, parent);
    std::string pattern =
        (parent / (std::string(prefix) + "-" + std::to_string(getpid()) + "-XXXXXX")).string();
    LiveFolders& live = Live();
    std::lock_guard lock(live.mutex);
    if (mkdtemp(pattern.data()) == nullptr) return;
    path_ = pattern;
    live.paths.insert(pattern);
}

ScratchFolder::~ScratchFolder() {
    if (path_.empty()) return;
    LiveFolders& live = Live();
    std::lock_guard lock(live.mutex);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    live.paths.erase(path_.string());
}

int ScratchFolder::RemoveStale(std::string_view prefix, const std::filesystem::path& parent) {
    int removed = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(parent, error)) {
        const std::string name = entry.path().filename().string();
        const pid_t owner = OwnerOf(name, prefix);
        if (owner <= 0 || owner == getpid()) continue;
        // Gone is gone: a process that still runs (or that we may not signal) keeps its folder.
        if (kill(owner, 0) == 0 || errno != ESRCH) continue;
        std::error_code ignored;
        if (entry.is_directory(ignored) && std::filesystem::remove_all(entry.path(), ignored) > 0) ++removed;
    }
    if (removed > 0) Log::Infof("Removed {} scratch folder(s) left by ended runs", removed);
    return removed;
}

}  // namespace sr
