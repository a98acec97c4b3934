#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <type_traits>
#include <utility>
#include <vector>

namespace sr::test {

/// When a save test kills its child: once it has read `afterReports` reports,
/// and `delayMicros` later (a delay moves the kill from the first write of the
/// child's next change into its later ones).
struct KillPoint {
    int afterReports = 0;
    int delayMicros = 0;
};

/// The child's end of the report pipe. A child sends a report only after the
/// change it describes has returned, so every report read is a change the game
/// was told is stored.
template <typename Report>
class ReportPipe {
public:
    explicit ReportPipe(int fd) : fd_(fd) {}
    /// Writes one report; a child that can no longer report ends at once (status 1).
    void Send(const Report& report) const {
        if (::write(fd_, &report, sizeof report) != static_cast<ssize_t>(sizeof report)) ::_exit(1);
    }

private:
    int fd_;
};

/// What a child left behind when it was killed.
template <typename Report>
struct KilledChild {
    bool forked = false;          ///< the pipe and the fork were made and the child reaped
    std::vector<Report> reports;  ///< every report it sent, in order, those still in the pipe after the kill too
    int readBeforeKill = 0;       ///< how many of them were read before the kill
    int status = 0;               ///< how it ended, as waitpid tells it

    /// True when it died of the kill, not of something else first.
    bool DiedOfSigkill() const { return forked && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
};

/// Runs `child(pipe)` in a forked process that plays changes on a save and
/// sends a report (a plain struct) after each; the test reads reports up to
/// `when`, kills the child with SIGKILL without warning, collects the reports
/// still in the pipe and reaps it. A child that returns ends with status 0; it
/// never returns into the test. A failed pipe or fork fails the test.
template <typename Report, typename Child>
KilledChild<Report> RunAndKill(KillPoint when, Child&& child) {
    static_assert(std::is_trivially_copyable_v<Report>, "reports go through the pipe byte for byte");
    KilledChild<Report> result;
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "no pipe for the child's reports";
        return result;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        ADD_FAILURE() << "fork failed";
        return result;
    }
    if (pid == 0) {
        ::close(fds[0]);
        std::forward<Child>(child)(ReportPipe<Report>(fds[1]));
        ::_exit(0);
    }
    ::close(fds[1]);
    Report report{};
    const auto readOne = [&] { return ::read(fds[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report); };
    while (result.readBeforeKill < when.afterReports && readOne()) {
        result.reports.push_back(report);
        ++result.readBeforeKill;
    }
    if (when.delayMicros > 0) ::usleep(static_cast<useconds_t>(when.delayMicros));
    ::kill(pid, SIGKILL);
    while (readOne()) result.reports.push_back(report);
    ::close(fds[0]);
    if (::waitpid(pid, &result.status, 0) != pid) {
        ADD_FAILURE() << "the child could not be reaped";
        return result;
    }
    result.forked = true;
    return result;
}

/// Runs `child()` in a forked process to its end (a child that returns ends
/// with status 0) and gives how it ended, as waitpid tells it; -1 when the fork
/// failed, which fails the test.
template <typename Child>
int RunInChild(Child&& child) {
    const pid_t pid = ::fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        return -1;
    }
    if (pid == 0) {
        std::forward<Child>(child)();
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) {
        ADD_FAILURE() << "the child could not be reaped";
        return -1;
    }
    return status;
}

/// True when a status from `RunInChild` says the child died of SIGKILL.
inline bool DiedOfSigkill(int status) { return status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

}  // namespace sr::test
