// Cold start of the game: from spawning `glimmerly --headless` to its first reply line
// (target: 30 ms), and from spawning it with a window to its first presented frame (target:
// under 150 ms and at most 1.6 times the floor's; needs a display, e.g. under xvfb-run). Each
// beside its floor in the same run: the bare SDL program (bench/floor/bare_sdl), which loads
// the same libraries and answers one line, or opens the same window and presents it once.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench_support.h"

extern char** environ;

namespace {

std::string glimmerlyBinary() {
    if (const char* env = std::getenv("GLIMMERLY_BINARY")) return env;
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "glimmerly").string();
}

std::string floorBinary() { return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "bare_sdl").string(); }

// Spawns the game with pipes on stdin and stdout, sends one command and waits for
// its reply: the seconds that took, or a negative value when the game could not be
// started or said nothing. The game's exit afterwards is not counted.
double secondsToFirstReply(const std::string& binary, const char* option) {
    auto started = std::chrono::steady_clock::now();
    int toGame[2], fromGame[2];
    if (pipe(toGame) != 0) return -1;
    if (pipe(fromGame) != 0) {
        close(toGame[0]);
        close(toGame[1]);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toGame[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromGame[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, toGame[1]);
    posix_spawn_file_actions_addclose(&actions, fromGame[0]);
    char* argv[] = {const_cast<char*>(binary.c_str()), const_cast<char*>(option), nullptr};
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(toGame[0]);
    close(fromGame[1]);

    double elapsed = -1;
    if (spawned == 0) {
        const char command[] = "{\"cmd\":\"state\"}\n";
        if (write(toGame[1], command, sizeof command - 1) == static_cast<ssize_t>(sizeof command - 1)) {
            char c = 0;
            while (read(fromGame[0], &c, 1) == 1) {
                if (c == '\n') {
                    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
                    break;
                }
            }
        }
    }
    close(toGame[1]);  // end of input: the game exits
    close(fromGame[0]);
    if (spawned == 0) waitpid(pid, nullptr, 0);
    return elapsed;
}

void coldStartToFirstReply(benchmark::State& state, const std::string& binary, const char* option) {
    for (auto _ : state) {
        double seconds = secondsToFirstReply(binary, option);
        if (seconds < 0) {
            state.SkipWithError(("no reply from " + binary).c_str());
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_ColdStartToFirstReply(benchmark::State& state) { coldStartToFirstReply(state, glimmerlyBinary(), "--headless"); }
void BM_FloorColdStartToFirstReply(benchmark::State& state) { coldStartToFirstReply(state, floorBinary(), "--reply"); }

// Spawns the game with a window on its own documents directory and reads its console
// until it says it presented its first frame: the seconds that took, or a negative
// value. The game is then told to quit (its exit is not counted).
double secondsToFirstFrame(std::vector<std::string> args) {
    auto started = std::chrono::steady_clock::now();
    int fromGame[2];
    if (pipe(fromGame) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fromGame[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fromGame[0]);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fromGame[1]);
    double elapsed = -1;
    std::string line;
    char c = 0;
    while (spawned == 0 && read(fromGame[0], &c, 1) == 1) {
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line.find("first frame presented") != std::string::npos) {
            elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            break;
        }
        line.clear();
    }
    if (spawned == 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    close(fromGame[0]);
    return elapsed;
}

// The game on its own documents directory, so every start after the first is warm.
double secondsToFirstFrame(const std::string& binary, const std::filesystem::path& documents) {
    return secondsToFirstFrame({binary, "--documents", documents.string()});
}

bool hasDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return true;
    state.SkipWithError("no display (run under xvfb-run)");
    return false;
}

void windowedColdStart(benchmark::State& state, const std::function<double()>& start, const std::string& binary) {
    for (auto _ : state) {
        double seconds = start();
        if (seconds < 0) {
            state.SkipWithError(("no first frame from " + binary).c_str());
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_WindowedColdStartToFirstFrame(benchmark::State& state) {
    if (!hasDisplay(state)) return;
    const std::string binary = glimmerlyBinary();
    bench_support::Documents documents;
    windowedColdStart(state, [&] { return secondsToFirstFrame(binary, documents.path()); }, binary);
}

void BM_FloorWindowedColdStartToFirstFrame(benchmark::State& state) {
    if (!hasDisplay(state)) return;
    const std::string binary = floorBinary();
    windowedColdStart(state, [&] { return secondsToFirstFrame({binary}); }, binary);
}

}  // namespace

// Each figure beside its floor, in turn, so both see the same machine.
BENCHMARK(BM_WindowedColdStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_FloorWindowedColdStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_ColdStartToFirstReply)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FloorColdStartToFirstReply)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
