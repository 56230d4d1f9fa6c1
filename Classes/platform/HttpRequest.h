#pragma once
// One HTTP GET the game wants made: where, a tag for the logs, extra header
// lines and the function to call with the reply. The client keeps the
// request alive until that function has run.
#include "platform/Ref.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class HttpClient;
class HttpResponse;

class HttpRequest : public Ref {
public:
    using ResponseCallback = std::function<void(HttpClient*, HttpResponse*)>;

    // Autoreleased, like every created Ref.
    static HttpRequest* create() { return createAutoreleased<HttpRequest>(); }
    HttpRequest() = default;
    bool init() { return true; }

    void setUrl(const std::string& url) { _url = url; }
    const std::string& getUrl() const { return _url; }
    void setTag(const std::string& tag) { _tag = tag; }
    const std::string& getTag() const { return _tag; }
    // Extra request header lines, each "Name: value".
    void setHeaders(std::vector<std::string> headers) { _headers = std::move(headers); }
    const std::vector<std::string>& getHeaders() const { return _headers; }
    void setResponseCallback(ResponseCallback callback) { _callback = std::move(callback); }
    const ResponseCallback& getResponseCallback() const { return _callback; }

private:
    std::string _url;
    std::string _tag;
    std::vector<std::string> _headers;
    ResponseCallback _callback;
};

} // namespace engine
