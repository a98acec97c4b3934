/*
 * Carries out blocking GET and POST requests on cpp-httplib, all under one deadline. Get and Post
 * both go through Send, which checks headers, content type and address and then loops: each pass
 * runs one Exchange against the current address and either returns its outcome or derives the next
 * address from a redirect. An exchange resolves the host name, makes a client for that one request
 * and lets a watch thread break the connection once the deadline passes. The deadline is a fixed
 * point in time, so whatever one hop uses up is missing for the next. Failures travel back as an
 * HttpResponse with a failure kind and a text.
 */
#include "platform/net/HttpClient.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace sr {
namespace {

using Clock = std::chrono::steady_clock;

// Other 3xx codes, such as 304, count as plain answers, so Send hands them to the caller.
bool IsRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A CR or LF ends a header line in HTTP/1.1, so a name or value holding one would be sent as more
// than one line.
bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

/// Breaks a client's connection once a deadline passes, from a thread of its
/// own, so a server that stops answering cannot hold the caller past it.
/// cpp-httplib connects under the lock `stop()` takes, so a connection attempt
/// still runs to its own time-out (a quarter second past the deadline) before the break.
class DeadlineWatch {
public:
    // Keeps a reference to the client, which must therefore outlive the watch; Run makes sure of
    // it by keeping the watch in an inner scope.
    DeadlineWatch(httplib::ClientImpl& client, Clock::time_point deadline)
        : client_(client), deadline_(deadline), thread_([this] { Watch(); }) {}
    ~DeadlineWatch() {
        {
            // Set under the mutex, so the change cannot fall between the watch thread's check of
            // done_ and its going to sleep, where the notification would be lost.
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        // Waits for a stop() still in progress, so the thread never touches the client after the
        // watch is gone.
        thread_.join();
    }
    DeadlineWatch(const DeadlineWatch&) = delete;
    DeadlineWatch& operator=(const DeadlineWatch&) = delete;

    // Readable while the watch thread runs, without the mutex, because the flag is atomic.
    bool Fired() const { return fired_.load(); }

private:
    void Watch() {
        std::unique_lock lock(mutex_);
        // Returns the predicate's value: true means the request ended in time and nothing is
        // broken, false means the deadline passed with the request still running.
        if (wake_.wait_until(lock, deadline_, [this] { return done_; })) return;
        fired_ = true;
        // Repeated: a break that lands between two steps of the request (after
        // connecting, before reading) must not be lost.
        while (!done_) {
            // The mutex is released around stop(), which may block on the client's own lock; the
            // destructor can set done_ in the meantime, and the wait below sees it at once.
            lock.unlock();
            client_.stop();
            lock.lock();
            wake_.wait_for(lock, std::chrono::milliseconds(20), [this] { return done_; });
        }
    }

    httplib::ClientImpl& client_;
    const Clock::time_point deadline_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::atomic<bool> fired_{false};
    // Declared last because members are initialised in this order: the thread starts running
    // Watch() at once and needs the mutex, the condition and both flags to exist already.
    std::thread thread_;
};

/// Looks a host name up without letting a slow resolver hold the caller past
/// `deadline`: the lookup runs on a thread of its own, which finishes (and
/// frees what it shares) by itself when the caller has stopped waiting.
/// The first address found, as text; empty with `timedOut` or `error` set.
std::string ResolveHost(const std::string& host, Clock::time_point deadline, bool& timedOut, std::string& error) {
    struct Lookup {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        std::string address;
        std::string error;
    };
    // Owned jointly by the caller and the lookup thread, so whichever finishes last frees it.
    // Locals of this function would be gone if the caller stopped waiting first.
    auto lookup = std::make_shared<Lookup>();
    // The host is captured by value because the thread can outlive the caller's string. The thread
    // is detached, as joining it would mean waiting for the resolver after all.
    std::thread([lookup, host] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        // Asking for stream sockets keeps getaddrinfo from listing the same address once per
        // socket type.
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const int status = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
        std::string address;
        std::string error;
        if (status == 0 && found != nullptr) {
            // An IPv4 address first: a local server started without IPv6 is then still reached by name.
            const addrinfo* chosen = found;
            // With no IPv4 entry in the list, the choice stays on the first one found.
            for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
                if (entry->ai_family == AF_INET) {
                    chosen = entry;
                    break;
                }
            }
            // INET6_ADDRSTRLEN is the larger of the two text sizes, so the buffer fits either
            // family.
            char text[INET6_ADDRSTRLEN] = {};
            const void* raw =
                chosen->ai_family == AF_INET6
                    ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(chosen->ai_addr)->sin6_addr)
                    : static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(chosen->ai_addr)->sin_addr);
            if (::inet_ntop(chosen->ai_family, raw, text, sizeof text) != nullptr) address = text;
        } else {
            error = ::gai_strerror(status);
        }
        if (found != nullptr) ::freeaddrinfo(found);
        // Locked only after the lookup is over. Holding the mutex during getaddrinfo would keep
        // the caller's timed wait from returning at the deadline, since it has to take the mutex
        // again first.
        std::lock_guard lock(lookup->mutex);
        lookup->address = std::move(address);
        lookup->error = std::move(error);
        lookup->done = true;
        lookup->finished.notify_all();
    }).detach();
    std::unique_lock lock(lookup->mutex);
    // The predicate also covers a lookup that finished before this wait began, and wake-ups
    // without a cause.
    if (!lookup->finished.wait_until(lock, deadline, [&] { return lookup->done; })) {
        timedOut = true;
        return {};
    }
    error = lookup->error;
    return lookup->address;
}

// True for IPv4 or IPv6 text, which needs no lookup. The host comes without the square brackets of
// the address, the form inet_pton expects. The buffer has the size of the larger IPv6 address and
// its content is not used.
bool IsNumericHost(const std::string& host) {
    unsigned char buffer[sizeof(in6_addr)];
    return ::inet_pton(AF_INET, host.c_str(), buffer) == 1 || ::inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

// Gives a TLS or a plain client behind the common base type, so Run treats both alike. A null
// result comes with `error` set.
std::unique_ptr<httplib::ClientImpl> MakeClient(const HttpUrl& url, std::string& error) {
    if (url.IsHttps()) {
        auto client = std::make_unique<httplib::SSLClient>(url.host, url.port);
        if (!client->is_valid()) {
            error = "the TLS library could not be set up";
            return nullptr;
        }
        client->enable_server_certificate_verification(true);
        return client;
    }
    return std::make_unique<httplib::ClientImpl>(url.host, url.port);
}

// Builds a response without an answer: status stays 0 and the body empty. `url` is left out for
// failures found before an address was parsed, and finalUrl is then empty.
HttpResponse Failed(HttpFailure failure, std::string error, const HttpUrl* url = nullptr) {
    HttpResponse response;
    response.failure = failure;
    response.error = std::move(error);
    if (url != nullptr) response.finalUrl = url->ToString();
    return response;
}

}  // namespace

std::string_view HttpFailureName(HttpFailure failure) {
    switch (failure) {
        case HttpFailure::None: return "no failure";
        case HttpFailure::InvalidUrl: return "invalid address";
        case HttpFailure::InvalidHeader: return "invalid header";
        case HttpFailure::UnsupportedScheme: return "unsupported scheme";
        case HttpFailure::ConnectFailed: return "connection failed";
        case HttpFailure::TimedOut: return "timed out";
        case HttpFailure::TooLarge: return "too large";
        case HttpFailure::TooManyRedirects: return "too many redirects";
        case HttpFailure::InsecureRedirect: return "insecure redirect";
        case HttpFailure::Tls: return "secure connection failed";
        case HttpFailure::Transport: return "connection broken";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new enumerator lacks a name.
    return "unknown failure";
}

std::string HttpResponse::Describe() const {
    if (Answered()) return "HTTP " + std::to_string(status);
    // With the default settings a time-out reads "timed out: no complete answer within 3000 ms".
    return std::string(HttpFailureName(failure)) + ": " + error;
}

/// One request to one address, without following redirects.
struct HttpClient::Exchange {
    struct Hop {
        HttpResponse response;
        std::string location;  ///< the Location header of a redirect
    };

    // The references and the method view point at Send's arguments and locals, so an Exchange is
    // good for one pass of its loop and is built anew for the next.
    const Settings& settings;
    Clock::time_point deadline;
    std::string_view method;
    const std::string& body;
    const std::string& contentType;
    const Headers& headers;

    // Resolves, connects, sends and sorts the outcome into an answer or a failure kind. The
    // location in the result is filled only for a redirect status; every other return leaves it
    // empty.
    Hop Run(const HttpUrl& url) const {
        std::string error;
        std::string address;
        if (!IsNumericHost(url.host)) {
            bool timedOut = false;
            address = ResolveHost(url.host, deadline, timedOut, error);
            if (timedOut) return {Failed(HttpFailure::TimedOut, TimeOutMessage(), &url), {}};
            if (address.empty())
                return {Failed(HttpFailure::ConnectFailed, "cannot find the host " + url.host + ": " + error, &url), {}};
        }
        const auto remaining =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // The cast drops fractions, so less than one whole millisecond left already counts as
        // timed out.
        if (remaining.count() <= 0) return {Failed(HttpFailure::TimedOut, TimeOutMessage(), &url), {}};
        std::unique_ptr<httplib::ClientImpl> client = MakeClient(url, error);
        if (!client) return {Failed(HttpFailure::Tls, error, &url), {}};
        // Connect to the address found; the name still goes into Host and the TLS handshake.
        if (!address.empty()) client->set_hostname_addr_map({{url.host, address}});
        // The library's own time-outs end a little after the deadline, so the
        // watch below is what ends a stalled exchange, right at the deadline.
        const auto libraryTimeout = remaining + std::chrono::milliseconds(250);
        client->set_connection_timeout(libraryTimeout);
        client->set_read_timeout(libraryTimeout);
        client->set_write_timeout(libraryTimeout);
        // The client serves this one request and is destroyed when Run returns, so the connection
        // has no further use.
        client->set_keep_alive(false);
        // Redirects go back to Send, which checks each target's scheme and refuses to leave https;
        // the library following them by itself would bypass those checks.
        client->set_follow_location(false);

        HttpResponse response;
        response.finalUrl = url.ToString();
        bool tooLarge = false;
        httplib::Request request = BuildRequest(url);
        // Runs once the headers are in and before the body is read; returning false cancels the
        // request. The handlers write to locals of Run by reference, so those must live until
        // send() returns.
        request.response_handler = [&](const httplib::Response& answer) {
            response.status = answer.status;
            response.contentType = answer.get_header_value("Content-Type");
            const std::string length = answer.get_header_value("Content-Length");
            // A length that is missing or not a number lets the answer through here, and the
            // receiver below then enforces the limit on the bytes that really arrive.
            if (!length.empty() && std::strtoull(length.c_str(), nullptr, 10) > settings.maxResponseBytes) {
                tooLarge = true;
                return false;
            }
            return true;
        };
        request.content_receiver = [&](const char* data, std::size_t size, std::uint64_t, std::uint64_t) {
            // Checked before appending, so the body never grows past the limit. With a limit of
            // 1048576 bytes, a body of exactly that size is accepted and one more byte is refused.
            if (response.body.size() + size > settings.maxResponseBytes) {
                tooLarge = true;
                return false;
            }
            response.body.append(data, size);
            return true;
        };

        bool watchFired = false;
        // The lambda ends the watch's life right after the request: its thread is joined before
        // the result is examined. Fired() has to be read inside, while the watch still exists.
        httplib::Result result = [&] {
            DeadlineWatch watch(*client, deadline);
            httplib::Result sent = client->send(request);
            watchFired = watch.Fired();
            return sent;
        }();
        // Comes before the look at the result because a handler that returns false makes send()
        // fail, which would otherwise be reported as a broken connection.
        if (tooLarge) {
            response.failure = HttpFailure::TooLarge;
            response.body.clear();
            response.error = "the answer is larger than " + std::to_string(settings.maxResponseBytes) + " bytes";
            return {std::move(response), {}};
        }
        // A complete answer counts even if the deadline passed just as it came in.
        if (result) {
            // The library skips the answer's handler for a body-less status (204
            // No Content), so the status line is taken from the answer itself.
            response.status = result->status;
            response.contentType = result->get_header_value("Content-Type");
            if (!IsRedirect(result->status)) return {std::move(response), {}};
            // A redirect's own body is dropped. Without a Location header Send returns this
            // response as the final answer, with its status and an empty body.
            response.body.clear();
            return {std::move(response), result->get_header_value("Location")};
        }
        response.body.clear();
        const httplib::Error failure = result.error();
        // Tested before the specific errors, since a connection broken by the watch shows up as an
        // ordinary read or connection error.
        if (watchFired || Clock::now() >= deadline || failure == httplib::Error::ConnectionTimeout) {
            response.failure = HttpFailure::TimedOut;
            response.error = TimeOutMessage();
        } else if (failure == httplib::Error::Connection) {
            response.failure = HttpFailure::ConnectFailed;
            response.error = "could not connect to " + url.Origin();
        } else if (failure == httplib::Error::SSLConnection || failure == httplib::Error::SSLLoadingCerts ||
                   failure == httplib::Error::SSLServerVerification) {
            response.failure = HttpFailure::Tls;
            response.error = httplib::to_string(failure) + " with " + url.Origin();
        } else {
            response.failure = HttpFailure::Transport;
            response.error = httplib::to_string(failure) + " from " + url.Origin();
        }
        return {std::move(response), {}};
    }

    httplib::Request BuildRequest(const HttpUrl& url) const {
        httplib::Request request;
        request.method = std::string(method);
        request.path = url.target;
        request.headers.emplace("User-Agent", settings.userAgent);
        for (const auto& [name, value] : headers) request.headers.emplace(name, value);
        // A POST gets a Content-Type even with an empty body. A GET has neither, also after a
        // redirect turned a POST into one, because Send clears both strings then.
        if (!body.empty() || method == "POST") {
            // Copied, not moved, because a 307 or 308 sends the same body again on the next hop.
            request.body = body;
            request.headers.emplace("Content-Type", contentType.empty() ? "application/octet-stream" : contentType);
        }
        return request;
    }

    std::string TimeOutMessage() const {
        return "no complete answer within " + std::to_string(settings.timeout.count()) + " ms";
    }
};

HttpClient::HttpClient() : HttpClient(Settings{}) {}

HttpClient::HttpClient(Settings settings) : settings_(std::move(settings)) {}

HttpResponse HttpClient::Get(std::string_view url, const Headers& headers) const {
    return Send("GET", url, {}, {}, headers);
}

HttpResponse HttpClient::Post(std::string_view url, std::string body, std::string contentType,
                              const Headers& headers) const {
    return Send("POST", url, std::move(body), std::move(contentType), headers);
}

// Takes body and content type by value so that a redirect can clear them.
HttpResponse HttpClient::Send(std::string_view method, std::string_view url, std::string body,
                              std::string contentType, const Headers& headers) const {
    // Taken once, before the checks, and shared by all hops: if the first hop uses 2000 of 3000
    // ms, the second has 1000 left.
    const Clock::time_point deadline = Clock::now() + settings_.timeout;
    for (const auto& [name, value] : headers) {
        if (name.empty() || HasLineBreak(name) || HasLineBreak(value))
            return Failed(HttpFailure::InvalidHeader, "the header \"" + name + "\" is empty or holds a line break");
    }
    if (HasLineBreak(contentType))
        return Failed(HttpFailure::InvalidHeader, "the content type holds a line break");

    std::string error;
    // Looked at before parsing so that a foreign scheme is told apart from a malformed address:
    // "ftp:" gives UnsupportedScheme, while text without a scheme passes on to Parse and gives
    // InvalidUrl.
    const std::string scheme = HttpUrl::SchemeOf(url);
    if (!scheme.empty() && scheme != "http" && scheme != "https")
        return Failed(HttpFailure::UnsupportedScheme, "the scheme \"" + scheme + "\" is not supported (only http and https are)");
    std::optional<HttpUrl> current = HttpUrl::Parse(url, error);
    if (!current) return Failed(HttpFailure::InvalidUrl, error);

    std::string currentMethod(method);
    // Has no end condition of its own; every way out is a return, and the redirect count bounds
    // the passes.
    for (int redirects = 0;; ++redirects) {
        const Exchange exchange{settings_, deadline, currentMethod, body, contentType, headers};
        Exchange::Hop hop = exchange.Run(*current);
        HttpResponse& response = hop.response;
        if (!response.Answered() || !IsRedirect(response.status) || hop.location.empty()) return response;
        // `redirects` is the number already followed. With a limit of 3, the redirects answered at
        // counts 0, 1 and 2 are followed and the one at 3 fails, so at most four requests go out.
        if (redirects >= settings_.maxRedirects)
            return Failed(HttpFailure::TooManyRedirects,
                          "more than " + std::to_string(settings_.maxRedirects) + " redirects", &*current);
        const std::string& location = hop.location;
        // Empty for a relative target such as "/login", which then takes its scheme from the
        // current address.
        const std::string nextScheme = HttpUrl::SchemeOf(location);
        if (!nextScheme.empty() && nextScheme != "http" && nextScheme != "https")
            return Failed(HttpFailure::UnsupportedScheme,
                          "a redirect to the scheme \"" + nextScheme + "\" is not followed", &*current);
        std::optional<HttpUrl> next = HttpUrl::Resolve(*current, location, error);
        if (!next) return Failed(HttpFailure::InvalidUrl, "a redirect to an unusable address: " + error, &*current);
        // Only the step down is refused; going from http to https is followed.
        if (current->IsHttps() && !next->IsHttps())
            return Failed(HttpFailure::InsecureRedirect, "an https exchange redirected to plain http", &*current);
        // A 302 after a POST continues as a GET, while 307 and 308 change nothing here and repeat
        // method and body.
        if (response.status == 303 || ((response.status == 301 || response.status == 302) && currentMethod == "POST")) {
            currentMethod = "GET";
            body.clear();
            contentType.clear();
        }
        current = std::move(next);
    }
}

}  // namespace sr
