/*
 * Gives tests local HTTP endpoints that answer, stall, hang up or refuse. Both server classes run
 * a background thread that their destructor stops and joins, so no thread outlives its object.
 * Stalled handlers share a flag, a mutex and a condition variable with the destructor, which
 * releases them before it stops the server.
 */
#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace sr::testing {
namespace {

/// A TCP socket bound to 127.0.0.1 on a port the system picks; its port in `port`.
int BindLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket() failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname then reads the chosen port back into the same
    // structure.
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        throw std::runtime_error("bind() failed");
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

LocalHttpServer::LocalHttpServer() = default;

LocalHttpServer::~LocalHttpServer() {
    {
        // Set under the mutex so that a handler which has just tested the flag, but is not yet
        // waiting, cannot miss the wake-up.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    released_.notify_all();
    // Comes after the release, because the join below would otherwise last as long as a stalled
    // handler.
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

void LocalHttpServer::Start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the test server could not bind");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_.is_running() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

std::string LocalHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalHttpServer::StallUpTo(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // The predicate ignores spurious wake-ups and returns at once if teardown has already begun.
    released_.wait_for(lock, limit, [this] { return stopping_; });
}

ClosingServer::ClosingServer() {
    listener_ = BindLoopback(port_);
    ::listen(listener_, 8);
    thread_ = std::thread([this] {
        while (!stopping_) {
            pollfd waiting{listener_, POLLIN, 0};
            // The 20 ms timeout lets the loop see `stopping_` even when nobody connects.
            if (::poll(&waiting, 1, 20) <= 0) continue;
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection >= 0) ::close(connection);
        }
    });
}

ClosingServer::~ClosingServer() {
    stopping_ = true;
    // Joined before the listener is closed, so the thread never polls a closed descriptor.
    thread_.join();
    ::close(listener_);
}

std::string ClosingServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int UnusedLocalPort() {
    int port = 0;
    ::close(BindLoopback(port));
    return port;
}

}  // namespace sr::testing
