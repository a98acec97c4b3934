/*
 * Wraps an HttpClient in a callable that posts one batch and reports the outcome as an
 * UploadResult: the collector's status when it answered, or an error text when the status is still
 * 0.
 */
#include "platform/services/HttpUploadTransport.h"

#include <utility>

#include "platform/net/HttpClient.h"

namespace sr {

UploadTransport MakeHttpUploadTransport(std::string url, std::chrono::milliseconds timeout) {
    HttpClient::Settings settings;
    settings.timeout = timeout;
    settings.maxResponseBytes = 64 * 1024;  // the collector's answer is read and dropped
    return [client = HttpClient(settings), url = std::move(url)](const std::string& body) {
        const HttpResponse response = client.Post(url, body, "application/x-ndjson");
        UploadResult result;
        if (response.Answered()) result.status = response.status;
        // A reply such as 500 counts as answered and sets no error here.
        if (result.status == 0) result.error = response.Describe();
        return result;
    };
}

}  // namespace sr
