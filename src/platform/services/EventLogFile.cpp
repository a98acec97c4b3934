/*
 * Appends events as JSON lines through a descriptor opened at the first Append and held until
 * destruction.
 */
#include "platform/services/EventLogFile.h"

#include <utility>

#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/resources/RegularFile.h"

namespace sr {

EventLogFile::EventLogFile(std::filesystem::path file) : file_(std::move(file)) {}

EventLogFile::~EventLogFile() {
    if (fd_ >= 0) ::close(fd_);
}

void EventLogFile::Append(const OrderedJson& event) {
    std::string error;
    // After a logged failure the file is not opened again.
    if (fd_ < 0 && !failureLogged_) fd_ = RegularFile::OpenForAppend(file_, error);
    // Invalid UTF-8 in an event is replaced, where the default handler would throw.
    const bool written = fd_ >= 0 && RegularFile::AppendAll(fd_, event.dump(-1, ' ', false,
                                                                           OrderedJson::error_handler_t::replace) +
                                                                   '\n');
    if (!written && !failureLogged_) {
        Log::Errorf("Event log \"{}\" cannot be written ({}); events are not kept", file_.string(),
                    error.empty() ? "write failed" : error);
        // An already open descriptor is still tried on later events, but further failures stay
        // silent.
        failureLogged_ = true;
    }
}

}  // namespace sr
