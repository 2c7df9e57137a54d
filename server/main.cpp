// glimmerly-server [--config FILE] --data DIR [options]: see usage() in server/config.cpp.
// glimmerly-server admin --data DIR [--db postgresql://...] COMMAND ...

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include <pthread.h>

#include "server/admin_cli.h"
#include "server/companion_server.h"
#include "server/config.h"
#include "server/log.h"

namespace {

int usageError(const std::string& problem) {
    std::cerr << "glimmerly-server: " << problem << "\n" << glimmerly::server::usage() << "       glimmerly-server admin --help\n";
    return 2;
}

// Every connection is a descriptor: take all the system allows.
void raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace glimmerly::server;
    if (argc > 1 && std::string(argv[1]) == "admin") return runAdmin(std::vector<std::string>(argv + 2, argv + argc));
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::cout << usage();
        return 0;
    }
    ServerOptions options;
    try {
        options = loadOptions({argv + 1, argv + argc}, [](const char* name) { return std::getenv(name); });
    } catch (const ConfigError& e) {
        return usageError(e.what());
    }
    options.resourcesDir = defaultResourcesDir(argv[0]);
    raiseDescriptorLimit();
    options.levelReportsDir = defaultLevelReportsDir(argv[0]);

    // The workers inherit a mask without SIGINT and SIGTERM; one thread waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        CompanionServer server(options);
        std::thread stopper([&] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            logEvent("stop", std::string("signal ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") + ": finishing requests in hand");
            server.stop();
        });
        stopper.detach();
        std::cout << "listening on " << server.baseUrl() << std::endl;
        server.run();
        return 0;
    } catch (const std::exception& e) {
        logEvent("fatal", e.what());
        std::cerr << "glimmerly-server: " << e.what() << "\n";
        return 1;
    }
}
