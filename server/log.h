#pragma once

// The server's log: one JSON line per request and per event, on standard error.

#include <string>

namespace glimmerly::server {

struct RequestLine {
    std::string method, path, command;
    int status = 0;
    double ms = 0;
    std::size_t bytes = 0;
};

void logRequest(const RequestLine& line);
void logEvent(const std::string& event, const std::string& message);

}  // namespace glimmerly::server
