#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace sr::testing {

/// A cpp-httplib server on 127.0.0.1 and a free port, serving from a thread of
/// its own for as long as the object lives. Routes are added before `Start()`.
class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    httplib::Server& server() { return server_; }
    /// Binds, starts serving and waits until the server answers.
    void Start();
    int Port() const { return port_; }
    /// "http://127.0.0.1:PORT" + path.
    std::string Url(const std::string& path) const;

    /// Blocks a handler until the server is torn down or `limit` passes: an
    /// answer that stalls without keeping the test waiting at its end.
    void StallUpTo(std::chrono::milliseconds limit);

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
};

/// A listening socket that accepts each connection and closes it at once,
/// without a byte of answer.
class ClosingServer {
public:
    ClosingServer();
    ~ClosingServer();
    ClosingServer(const ClosingServer&) = delete;
    ClosingServer& operator=(const ClosingServer&) = delete;

    int Port() const { return port_; }
    std::string Url(const std::string& path) const;

private:
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

/// A 127.0.0.1 port nothing listens on (bound once, then closed).
int UnusedLocalPort();

}  // namespace sr::testing
