// glimmerly-server --data DIR [--db postgresql://... [--replica postgresql://...]] [--port N] [--threads N] [--demo]
//                  [--site DIR]
// glimmerly-server admin --data DIR [--db postgresql://...] COMMAND ...

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include <pthread.h>

#include "server/admin_cli.h"
#include "server/companion_server.h"
#include "server/form.h"
#include "server/log.h"

namespace {

// Returns the exit status so that main can end with "return usage(...)": 2 marks a bad command
// line, apart from the 1 of a failure while serving.
int usage(const std::string& problem) {
    std::cerr << "glimmerly-server: " << problem << "\n"
              << "usage: glimmerly-server --data DIR [--db postgresql://... [--replica postgresql://...]] [--port N] [--threads N]"
                 " [--demo] [--site DIR]\n"
              << "       glimmerly-server admin --help\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace glimmerly::server;
    // Handled before the options, as the admin command parses its own; argv + 2 drops the
    // program's name and the word "admin".
    if (argc > 1 && std::string(argv[1]) == "admin") return runAdmin(std::vector<std::string>(argv + 2, argv + argc));
    ServerOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i onto the value, so the loop does not read it again as an option: for "--port
        // 8080" at 1, i becomes 2 and the loop goes on at 3. At the end of the line it gives null
        // and leaves i alone.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        try {
            if (arg == "--demo") {
                options.demo = true;
            } else if (arg == "--data" || arg == "--db" || arg == "--replica" || arg == "--port" || arg == "--threads" ||
                       arg == "--site") {
                const char* v = value();
                if (!v) return usage(arg + " needs a value");
                if (arg == "--data") options.dataDir = v;
                if (arg == "--site") options.siteDir = v;
                if (arg == "--db") options.database = v;
                if (arg == "--replica") options.replica = v;
                if (arg == "--port") options.port = static_cast<int>(Form::parseWhole(arg, v, 0, 65535));
                if (arg == "--threads") options.threads = static_cast<int>(Form::parseWhole(arg, v, 1, 256));
            } else {
                return usage("unknown option " + arg);
            }
        } catch (const BadField& e) {
            return usage(e.what());
        }
    }
    // Checks that involve several options wait until all are read, so their order on the command
    // line does not matter.
    if (options.dataDir.empty()) return usage("--data DIR is required");
    if (!options.database.empty() && !options.database.starts_with("postgresql://") && !options.database.starts_with("postgres://")) {
        return usage("--db takes a postgresql:// address");
    }
    if (!options.replica.empty() && (options.database.empty() || !options.replica.starts_with("postgres"))) {
        return usage("--replica takes a postgresql:// address of a replica of --db");
    }
    options.resourcesDir = defaultResourcesDir(argv[0]);
    options.levelReportsDir = defaultLevelReportsDir(argv[0]);

    // The workers inherit a mask without SIGINT and SIGTERM; one thread waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must come before the server is built: a thread started earlier would have the signals
    // unblocked, and their default action would end the process with requests unanswered.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed would otherwise end the process; now the write
    // reports an error instead.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        CompanionServer server(options);
        // sigwait() takes the blocked signal in an ordinary thread, so logging and stop() are free
        // of the restrictions on signal handlers.
        std::thread stopper([&] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            logEvent("stop", std::string("signal ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") + ": finishing requests in hand");
            server.stop();
        });
        // Joining would wait for a signal even when run() has failed, and destroying a thread
        // neither joined nor detached calls std::terminate.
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
