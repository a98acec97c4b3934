#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/net/HttpClient.h"
#include "support/LocalHttpServer.h"

namespace sr {
namespace {

using namespace std::chrono_literals;
using testing::LocalHttpServer;

/// A client with a short time-out and a small size limit, and a local server
/// whose routes each test adds.
class HttpClientTest : public ::testing::Test {
protected:
    static constexpr std::size_t kLimit = 1000;

    HttpClient Client(std::chrono::milliseconds timeout = 2000ms) const {
        HttpClient::Settings settings;
        settings.timeout = timeout;
        settings.maxResponseBytes = kLimit;
        settings.maxRedirects = 2;
        return HttpClient(settings);
    }

    /// Seconds a call took: bounds here are generous upper limits (the machine
    /// is shared), there to show a call cannot hang, not how fast it is.
    template <typename F>
    static double SecondsOf(F&& call) {
        const auto start = std::chrono::steady_clock::now();
        call();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    LocalHttpServer local;
};

TEST_F(HttpClientTest, GetAndPostCarryBodiesBothWays) {
    local.server().Get("/doc", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content("agent=" + request.get_header_value("User-Agent") +
                                 " x=" + request.get_header_value("X-Batch"),
                             "text/plain");
    });
    local.server().Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
        response.status = 201;
        response.set_content(request.get_header_value("Content-Type") + "|" + request.body, "application/json");
    });
    local.Start();

    const HttpResponse got = Client().Get(local.Url("/doc"), {{"X-Batch", "7"}});
    ASSERT_TRUE(got.Succeeded()) << got.Describe();
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, "agent=StreetRacer x=7");
    EXPECT_EQ(got.contentType, "text/plain");

    // By name: the lookup runs on its own thread, bounded like the rest.
    const HttpResponse byName = Client().Get("http://localhost:" + std::to_string(local.Port()) + "/doc");
    EXPECT_TRUE(byName.Succeeded()) << byName.Describe();
    EXPECT_EQ(Client().Get("http://no-such-host.invalid/").failure, HttpFailure::ConnectFailed);

    const HttpResponse posted = Client().Post(local.Url("/echo"), "{\"e\":1}\n{\"e\":2}\n", "application/x-ndjson");
    ASSERT_TRUE(posted.Succeeded()) << posted.Describe();
    EXPECT_EQ(posted.status, 201);
    EXPECT_EQ(posted.body, "application/x-ndjson|{\"e\":1}\n{\"e\":2}\n");
}

TEST_F(HttpClientTest, AnErrorStatusIsAnAnswerNotASuccess) {
    local.server().Get("/broken", [](const httplib::Request&, httplib::Response& response) {
        response.status = 500;
        response.set_content("boom", "text/plain");
    });
    local.Start();
    const HttpResponse response = Client().Get(local.Url("/broken"));
    EXPECT_TRUE(response.Answered());
    EXPECT_FALSE(response.Succeeded());
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.Describe(), "HTTP 500");
}

TEST_F(HttpClientTest, EveryStatusIsReportedAsAnswered) {
    // One server that keeps its connections open, answering each path with its
    // status; a body-less 204 in the middle must not blur what follows it.
    local.server().Post(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.status = std::stoi(request.matches[1]);
        if (response.status != 204) response.set_content("posted " + request.body, "text/plain");
    });
    local.server().Get(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.status = std::stoi(request.matches[1]);
        if (response.status != 204) response.set_content("got", "text/plain");
    });
    local.Start();
    struct Case {
        const char* method;
        int status;
        const char* body;
    };
    const Case cases[] = {{"POST", 204, ""},      {"POST", 204, ""},   {"POST", 200, "posted b"},
                          {"GET", 204, ""},       {"POST", 202, "posted b"}, {"GET", 200, "got"},
                          {"POST", 404, "posted b"}};
    const HttpClient client = Client();
    for (const Case& c : cases) {
        const std::string url = local.Url("/status/" + std::to_string(c.status));
        const HttpResponse response =
            std::string(c.method) == "POST" ? client.Post(url, "b", "text/plain") : client.Get(url);
        EXPECT_TRUE(response.Answered()) << c.method << " " << c.status << ": " << response.Describe();
        EXPECT_EQ(response.status, c.status) << c.method;
        EXPECT_EQ(response.Succeeded(), c.status < 300) << c.method << " " << c.status;
        EXPECT_EQ(response.body, c.body) << c.method << " " << c.status;
    }
}

TEST_F(HttpClientTest, RefusesRequestsItMustNotSend) {
    const std::pair<const char*, HttpFailure> cases[] = {
        {"ftp://127.0.0.1/x", HttpFailure::UnsupportedScheme},
        {"file:///etc/passwd", HttpFailure::UnsupportedScheme},
        {"javascript:alert(1)", HttpFailure::UnsupportedScheme},
        {"not an address", HttpFailure::InvalidUrl},
        {"http://", HttpFailure::InvalidUrl},
    };
    for (const auto& [url, failure] : cases) {
        const HttpResponse response = Client().Get(url);
        EXPECT_EQ(response.failure, failure) << url << ": " << response.Describe();
        EXPECT_FALSE(response.error.empty()) << url;
    }
    EXPECT_EQ(Client().Get("http://127.0.0.1/", {{"X-A", "1\r\nX-Injected: 2"}}).failure, HttpFailure::InvalidHeader);
    EXPECT_EQ(Client().Post("http://127.0.0.1/", "x", "text/plain\r\nX-B: 1").failure, HttpFailure::InvalidHeader);
}

TEST_F(HttpClientTest, BodiesOverTheLimitAreDropped) {
    local.server().Get("/exact", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(kLimit, 'a'), "text/plain");
    });
    local.server().Get("/declared", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(kLimit + 1, 'a'), "text/plain");
    });
    // No Content-Length: the limit is found while reading.
    local.server().Get("/chunked", [](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
            const std::string piece(300, 'b');
            for (int i = 0; i < 4 && sink.write(piece.data(), piece.size()); ++i) {
            }
            sink.done();
            return true;
        });
    });
    local.Start();

    const HttpResponse exact = Client().Get(local.Url("/exact"));
    ASSERT_TRUE(exact.Succeeded()) << exact.Describe();
    EXPECT_EQ(exact.body.size(), kLimit);
    for (const char* path : {"/declared", "/chunked"}) {
        const HttpResponse response = Client().Get(local.Url(path));
        EXPECT_EQ(response.failure, HttpFailure::TooLarge) << path << ": " << response.Describe();
        EXPECT_TRUE(response.body.empty()) << path;
    }
}

TEST_F(HttpClientTest, AStallingOrTricklingServerEndsAtTheTimeOut) {
    local.server().Get("/stall", [this](const httplib::Request&, httplib::Response& response) {
        local.StallUpTo(10s);
        response.set_content("late", "text/plain");
    });
    // A byte every 100 ms keeps every single read inside the time-out.
    local.server().Get("/trickle", [this](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("text/plain", [this](std::size_t, httplib::DataSink& sink) {
            local.StallUpTo(100ms);
            return sink.write("x", 1);
        });
    });
    local.Start();

    for (const char* path : {"/stall", "/trickle"}) {
        HttpResponse response;
        const double seconds = SecondsOf([&] { response = Client(500ms).Get(local.Url(path)); });
        EXPECT_EQ(response.failure, HttpFailure::TimedOut) << path << ": " << response.Describe();
        EXPECT_LT(seconds, 0.5 + 1.0) << path;
    }
}

TEST_F(HttpClientTest, RefusedAndClosedConnectionsFailCleanly) {
    const HttpResponse refused =
        Client().Get("http://127.0.0.1:" + std::to_string(testing::UnusedLocalPort()) + "/x");
    EXPECT_EQ(refused.failure, HttpFailure::ConnectFailed) << refused.Describe();

    testing::ClosingServer closing;
    const HttpResponse closed = Client().Get(closing.Url("/x"));
    EXPECT_EQ(closed.failure, HttpFailure::Transport) << closed.Describe();
}

TEST_F(HttpClientTest, HttpsIsSpokenAndNeverFallsBackToPlainHttp) {
    local.server().Get("/plain", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("plain", "text/plain");
    });
    local.Start();
    // The local server speaks plain HTTP: the TLS handshake must fail, not be skipped.
    const HttpResponse response = Client().Get("https://127.0.0.1:" + std::to_string(local.Port()) + "/plain");
    EXPECT_EQ(response.failure, HttpFailure::Tls) << response.Describe();
}

TEST_F(HttpClientTest, FollowsRedirectsWithinItsLimits) {
    local.server().Get("/final", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content("final:" + request.method + ":" + request.body, "text/plain");
    });
    local.server().Post("/final", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content("final:" + request.method + ":" + request.body, "text/plain");
    });
    local.server().Get("/one", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("final", 302);
    });
    local.server().Get("/two", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("/one", 301);
    });
    local.server().Get("/three", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("/two", 302);
    });
    local.server().Post("/see-other", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("/final", 303);
    });
    local.server().Post("/temporary", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("/final", 307);
    });
    local.server().Get("/elsewhere", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("file:///etc/passwd", 302);
    });
    local.Start();

    const HttpResponse two = Client().Get(local.Url("/two"));
    ASSERT_TRUE(two.Succeeded()) << two.Describe();
    EXPECT_EQ(two.body, "final:GET:");
    EXPECT_EQ(two.finalUrl, local.Url("/final"));

    EXPECT_EQ(Client().Get(local.Url("/three")).failure, HttpFailure::TooManyRedirects);
    EXPECT_EQ(Client().Get(local.Url("/elsewhere")).failure, HttpFailure::UnsupportedScheme);
    EXPECT_EQ(Client().Post(local.Url("/see-other"), "batch", "text/plain").body, "final:GET:");
    EXPECT_EQ(Client().Post(local.Url("/temporary"), "batch", "text/plain").body, "final:POST:batch");
}

}  // namespace
}  // namespace sr
