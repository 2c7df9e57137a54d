// The server's options from its command line, the environment and a configuration file.

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "server/config.h"
#include "test_app.h"

namespace {

using glimmerly::server::ConfigError;
using glimmerly::server::loadOptions;

// Stands in for the process environment, so the tests neither depend on nor change real variables.
// The lookup returns null for a name that is not set, as getenv does. The pointers it hands out
// lead into the map, which must stay unchanged while load runs.
struct Sources {
    std::map<std::string, std::string> environment;
    glimmerly::server::ServerOptions load(const std::vector<std::string>& args) const {
        return loadOptions(args, [this](const char* name) -> const char* {
            auto it = environment.find(name);
            return it == environment.end() ? nullptr : it->second.c_str();
        });
    }
};

TEST(ServerConfig, TheCommandLineWinsOverTheEnvironmentAndItOverTheFile) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "server.json";
    std::ofstream(file) << R"({"data": "/from/file", "listen": "0.0.0.0:443", "threads": 8, "demo": true,
                              "trusted-proxy": ["10.0.0.5", "10.0.0.6"], "app-secret": "s3cret", "address-rate": 0})";
    Sources sources{{{"GLIMMERLY_SERVER_CONFIG", file.string()}, {"GLIMMERLY_SERVER_THREADS", "12"},
                     {"GLIMMERLY_SERVER_TLS_CERTIFICATE", "/etc/cert.pem"}}};
    auto options = sources.load({"--threads", "3", "--port", "8443"});
    EXPECT_EQ(options.dataDir, "/from/file");
    EXPECT_EQ(options.address, "0.0.0.0");
    EXPECT_EQ(options.port, 8443);
    EXPECT_EQ(options.threads, 3);
    EXPECT_TRUE(options.demo);
    EXPECT_TRUE(options.seedDemo);
    EXPECT_EQ(options.trustedProxies, (std::vector<std::string>{"10.0.0.5", "10.0.0.6"}));
    EXPECT_EQ(options.tlsCertificate, "/etc/cert.pem");
    EXPECT_EQ(options.appSecret, "s3cret");
    // The file's 0 is taken as a real value and not as unset, while the player's rate, given
    // nowhere, keeps its default of 2.
    EXPECT_EQ(options.rateLimits.address.perSecond, 0);
    EXPECT_EQ(options.rateLimits.player.perSecond, 2);
}

TEST(ServerConfig, ListenTakesAddressesOfBothFamilies) {
    const Sources none;
    // An IPv6 address needs brackets to tell its colons from the one before the port: "[::1]:9001"
    // gives "::1" and 9001. Without a port, 8080 is used.
    const std::vector<std::tuple<std::string, std::string, int>> cases = {
        {"127.0.0.1:9000", "127.0.0.1", 9000}, {"[::1]:9001", "::1", 9001}, {"[::]", "::", 8080}, {"10.1.2.3", "10.1.2.3", 8080}};
    for (const auto& [listen, address, port] : cases) {
        auto options = none.load({"--data", "/d", "--listen", listen});
        EXPECT_EQ(options.address, address) << listen;
        EXPECT_EQ(options.port, port) << listen;
    }
}

TEST(ServerConfig, BadOptionsAreRefusedByName) {
    testing_support::TempDir dir;
    // The data directory is given, so the misspelt key is the one thing left to refuse. Ignoring
    // unknown keys would let the server start on a default address unnoticed.
    std::ofstream(dir.path() / "typo.json") << R"({"data": "/d", "lisen": "0.0.0.0:1"})";
    std::ofstream(dir.path() / "list.json") << R"([1, 2])";
    const Sources none;
    const std::vector<std::vector<std::string>> cases = {
        {},                                                  // no data
        {"--data", "/d", "--app-secret", "visible-in-ps"},   // a secret on the command line
        {"--data", "/d", "--port", "70000"},
        {"--data", "/d", "--listen", "[::1:80"},
        {"--data", "/d", "--db", "mysql://x"},
        {"--data", "/d", "--replica", "postgresql://r"},     // a replica of nothing
        {"--data", "/d", "--player-rate", "fast"},
        {"--data", "/d", "--bogus", "1"},
        {"--data"},
        {"--config", (dir.path() / "typo.json").string()},
        {"--config", (dir.path() / "list.json").string()},
        {"--config", (dir.path() / "missing.json").string()},
    };
    for (const auto& args : cases) {
        // Joins the arguments for the failure message, which would otherwise not tell which case
        // failed to throw.
        std::string line;
        for (const auto& a : args) line += a + " ";
        EXPECT_THROW(none.load(args), ConfigError) << line;
    }
}

}  // namespace
