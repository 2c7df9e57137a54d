/*
 * Forks and executes the server, then blocks until its first line of standard output gives the
 * port. Standard error goes to a file in the temporary directory, which log() reads back. A port
 * of 0 means that the start failed or the server was stopped.
 */
#include "server_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testing_support {

std::string ServerProcess::binary() { return builtProgram("GLIMMERLY_SERVER_BINARY", "glimmerly-server"); }

ServerProcess::ServerProcess(std::vector<std::string> args, std::filesystem::path dataDir)
    : dataDir_(dataDir.empty() ? dir_.path() / "data" : std::move(dataDir)) {
    int fromChild[2];
    if (pipe(fromChild) != 0) return;
    std::vector<std::string> argv = {binary(), "--data", dataDir_.string(), "--port", "0"};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string logPath = (dir_.path() / "server.log").string();
    pid_ = fork();
    if (pid_ == 0) {
        dup2(fromChild[1], STDOUT_FILENO);
        if (!std::freopen(logPath.c_str(), "w", stderr)) _exit(126);
        close(fromChild[0]);
        std::vector<char*> raw;
        for (auto& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        execv(raw[0], raw.data());
        // Reached only if execv failed; _exit leaves the parent's copied buffers and exit handlers
        // alone.
        _exit(127);
    }
    // While the parent held this end open, a child that died early would never give end of file
    // below.
    close(fromChild[1]);
    // The first line says where it listens, once it does.
    FILE* out = fdopen(fromChild[0], "r");
    std::string line;
    for (int c; (c = std::fgetc(out)) != EOF && c != '\n';) line.push_back(static_cast<char>(c));
    std::fclose(out);
    const auto colon = line.rfind(':');
    if (line.starts_with("listening on ") && colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 1);
}

ServerProcess::~ServerProcess() { stop(); }

std::string ServerProcess::log() const {
    std::ifstream file(dir_.path() / "server.log");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

int ServerProcess::stop() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    // Makes a second stop(), such as the destructor's, return -1 without signalling a process
    // already reaped.
    pid_ = -1;
    port_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_support
