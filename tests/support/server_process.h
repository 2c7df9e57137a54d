#pragma once

// The real glimmerly-server binary on a free port of 127.0.0.1 with a data directory of
// its own (SQLite), for tests that drive the game or the program itself against it.
//
//   ServerProcess server({"--demo"});
//   ... server.baseUrl() ...
//   server.dataDir() / "settings.json"          // the files the server serves
//   server.stop()                               // SIGTERM; returns the exit status

#include <filesystem>
#include <string>
#include <vector>

#include "test_app.h"

namespace testing_support {

class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> args = {}, std::filesystem::path dataDir = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool running() const { return port_ > 0; }
    int port() const { return port_; }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The same port over TLS, for a server started with a certificate.
    std::string secureUrl() const { return "https://127.0.0.1:" + std::to_string(port_); }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    // What the server wrote on standard error so far (its log lines).
    std::string log() const;
    // Sends SIGTERM and waits; the exit status, or -1 when it did not exit normally.
    int stop();

    static std::string binary();

private:
    TempDir dir_;
    std::filesystem::path dataDir_;
    int pid_ = -1;
    int port_ = 0;
};

}  // namespace testing_support
