#pragma once

// A fresh headless App on its own runtime and temporary documents directory.

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "engine/runtime.h"

namespace testing_support {

// A temporary directory removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The built resources (art, sounds, fonts, data) the tests run against.
std::filesystem::path resourcesDir();
// A program of the build: the path the test environment names in `variable`, or the
// program of that name beside the running test program.
std::string builtProgram(const char* variable, const char* name);

// A command line run by the shell: what it wrote on standard output (redirect standard
// error in the command to see it too) and its exit status, -1 when it did not exit normally.
struct ProgramRun {
    int status = -1;
    std::string output;
};
ProgramRun runProgram(const std::string& commandLine);

// A headless runtime alone, for engine tests.
struct TestRuntime {
    explicit TestRuntime(int pixelWidth = 640, int pixelHeight = 960, double wallStart = 1'700'000'000);
    TempDir documents;
    std::unique_ptr<engine::Runtime> runtime;
    void step(double ms) { runtime->step(ms); }
};

// A headless App. start() is not called: tests call it when they want start-up.
struct TestApp {
    explicit TestApp(glimmerly::AppOptions options = {}, double wallStart = 1'700'000'000);
    ~TestApp();
    TempDir documents;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<glimmerly::App> app;

    void step(double ms) { runtime->step(ms); }
    // Steps 16 ms at a time until the condition holds or maxMs of engine time passed.
    bool stepUntil(const std::function<bool()>& condition, double maxMs = 10000);
    // Ends the app and builds a new one on the same documents directory and clocks.
    void relaunch();
    // Signs the player in to the game network, as a press of its sign-in alert does.
    void signInToGameNetwork();

private:
    glimmerly::AppOptions options_;
};

// One game started to its title for the whole process, never ended: the fuzz targets feed
// it input after input.
TestApp& startedForTheProcess();

// Taps the reachable control with this id as the automation driver does: down, held
// heldMs, up. False when no such control can be reached.
bool tapControl(TestApp& t, const std::string& id, double heldMs = 50);

// The chain events (those with a `chains` member) among gameEvents as the driver reports them.
template <class Events>
std::vector<nlohmann::json> chainEventsIn(const Events& events) {
    std::vector<nlohmann::json> chains;
    for (const auto& event : events)
        if (event.contains("chains")) chains.push_back(event);
    return chains;
}

}  // namespace testing_support
