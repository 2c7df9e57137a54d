/*
 * Gives tests a headless engine or whole app of their own, plus helpers to tap controls and run
 * other programs. A TestApp makes its temporary documents directory first, then the runtime that
 * writes there, then the app that runs on that runtime; teardown and relaunch go the other way
 * round. Time passes only when a test steps the runtime, so waiting means stepping until a
 * condition holds. The options and the documents directory outlive a relaunch, which lets a test
 * see what a second launch finds.
 */
#include "test_app.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "lib/controls.h"
#include "meta/gamenetwork_utils.h"

namespace testing_support {

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    // create_directory returns false when the name is already taken, so another number is drawn;
    // other failures throw and end the loop.
    for (;;) {
        auto candidate = base / ("glimmerly-test-" + std::to_string(rd()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            break;
        }
    }
}

TempDir::~TempDir() {
    // With an error code remove_all reports a failure instead of throwing, which would end the
    // process from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path resourcesDir() {
    if (const char* env = std::getenv("GLIMMERLY_RESOURCES")) return env;
    return GLIMMERLY_DEFAULT_RESOURCES;
}

std::string builtProgram(const char* variable, const char* name) {
    if (const char* env = std::getenv(variable)) return env;
    std::error_code error;
    return (std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / name).string();
}

bool tapControl(TestApp& t, const std::string& id, double heldMs) {
    auto control = glimmerly::findControl(*t.app, id);
    if (!control) return false;
    // The point is taken once, before the press, so the finger lifts where it went down even if
    // the control moves or goes away during the step.
    const auto at = control->centre();
    t.runtime->dispatchTouch(engine::TouchPhase::began, at.x, at.y);
    t.step(heldMs);
    t.runtime->dispatchTouch(engine::TouchPhase::ended, at.x, at.y);
    return true;
}

ProgramRun runProgram(const std::string& commandLine) {
    ProgramRun run;
    FILE* pipe = popen(commandLine.c_str(), "r");
    if (!pipe) return run;
    char buffer[1 << 16];
    // The output is read to its end before pclose waits, since a program blocked on a full pipe
    // would never exit.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

static engine::RuntimeOptions headlessOptions(const std::filesystem::path& documents, int w, int h,
                                              double wall) {
    engine::RuntimeOptions options;
    options.headless = true;
    options.pixelWidth = w;
    options.pixelHeight = h;
    options.documentsDir = documents;
    options.resourcesDir = resourcesDir();
    options.wallStart = wall;
    options.useSecretService = false;
    return options;
}

TestRuntime::TestRuntime(int pixelWidth, int pixelHeight, double wallStart)
    : runtime(std::make_unique<engine::Runtime>(
          headlessOptions(documents.path(), pixelWidth, pixelHeight, wallStart))) {}

TestApp::TestApp(glimmerly::AppOptions options, double wallStart)
    : runtime(std::make_unique<engine::Runtime>(headlessOptions(documents.path(), 640, 960, wallStart))),
      options_(options) {
    // Seed 0 counts as not set and becomes 12345. It is kept in options_, so relaunch() builds its
    // app with the same seed.
    if (options_.seed == 0) options_.seed = 12345;
    app = std::make_unique<glimmerly::App>(*runtime, options_);
}

TestApp::~TestApp() {
    app.reset();
    runtime.reset();
}

bool TestApp::stepUntil(const std::function<bool()>& condition, double maxMs) {
    for (double t = 0; t < maxMs; t += 16) {
        if (condition()) return true;
        runtime->step(16);
    }
    // One last look after the final step: with maxMs 32 the condition is checked at 0, 16 and 32
    // ms.
    return condition();
}

void TestApp::relaunch() {
    // Read before the runtime goes, so the new one starts at the time the old one had reached.
    double wall = runtime->wallTime();
    app.reset();
    runtime.reset();
    runtime = std::make_unique<engine::Runtime>(headlessOptions(documents.path(), 640, 960, wall));
    app = std::make_unique<glimmerly::App>(*runtime, options_);
    app->start();
}

void TestApp::signInToGameNetwork() {
    app->gamenetworkUtils->loginGPGS();
    runtime->step(5);
    runtime->native().pressAlertButton(2);
    runtime->step(5);
}

TestApp& startedForTheProcess() {
    static TestApp* started = [] {
        auto* t = new TestApp;
        t->app->start();
        t->step(100);
        return t;
    }();
    return *started;
}

}  // namespace testing_support
