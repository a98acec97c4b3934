#include "platform/services/EventLogFile.h"

#include <utility>

#include "platform/core/Log.h"

namespace sr {

EventLogFile::EventLogFile(std::filesystem::path file) : file_(std::move(file)) {}

void EventLogFile::Append(const OrderedJson& event) {
    if (!out_.is_open()) out_.open(file_, std::ios::app);
    if (out_) {
        out_ << event.dump() << '\n';
        out_.flush();
    }
    if (!out_ && !failureLogged_) {
        Log::Errorf("Event log \"{}\" cannot be written; events are not kept", file_.string());
        failureLogged_ = true;
    }
}

}  // namespace sr
