#pragma once
// The reply to one HttpRequest, handed to its callback on the main thread.
//
// isSucceed() is true only when the transfer completed (connected, reply
// read in full, within the time and size limits) and the status is 2xx. A
// 404 or a 500 is a completed transfer but not a success: the caller can
// still read its code, headers and body.
#include "platform/HttpRequest.h"
#include "platform/Ref.h"

#include <string>
#include <vector>

namespace engine {

class HttpResponse : public Ref {
public:
    static HttpResponse* create(HttpRequest* request) { return createAutoreleased<HttpResponse>(request); }
    HttpResponse() = default;
    bool init(HttpRequest* request) {
        _request = request;
        return true;
    }

    bool isSucceed() const { return _succeed; }
    // The HTTP status, 0 when no reply arrived.
    long getResponseCode() const { return _responseCode; }
    // The raw header bytes of the final reply, status line included.
    const std::vector<char>& getResponseHeader() const { return _header; }
    const std::vector<char>& getResponseData() const { return _data; }
    // What went wrong, "" on success.
    const char* getErrorBuffer() const { return _error.c_str(); }
    HttpRequest* getHttpRequest() const { return _request.get(); }

    void setSucceed(bool succeed) { _succeed = succeed; }
    void setResponseCode(long code) { _responseCode = code; }
    void setResponseHeader(std::vector<char> header) { _header = std::move(header); }
    void setResponseData(std::vector<char> data) { _data = std::move(data); }
    void setErrorBuffer(std::string error) { _error = std::move(error); }

private:
    RefPtr<HttpRequest> _request;
    bool _succeed = false;
    long _responseCode = 0;
    std::vector<char> _header;
    std::vector<char> _data;
    std::string _error;
};

} // namespace engine
