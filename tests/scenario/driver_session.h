#pragma once

// The real game binary in headless mode, driven one command at a time: each call
// writes one JSON line to its input and reads the one-line reply, so a scenario can
// look at the state before it decides on its next move. Or, in process, the game's own
// driver answering the same commands without the binary's start and its pipe.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/driver.h"
#include "core/app_id.h"
#include "test_app.h"

namespace scenario {

class DriverSession {
public:
    // How the binary is started: further options (for instance --server URL), and files to
    // put into its documents directory before it starts.
    struct Launch {
        int seed = 1;
        std::vector<std::string> args{};
        std::function<void(const std::filesystem::path& documents)> prepare{};
    };

    explicit DriverSession(int seed = 1, std::vector<std::string> extra = {})
        : DriverSession(Launch{seed, std::move(extra)}) {}

    explicit DriverSession(const Launch& launch) {
        const std::string binary = testing_support::builtProgram("GLIMMERLY_BINARY", "glimmerly");
        const std::string docs = documents().string();
        if (launch.prepare) {
            std::filesystem::create_directories(docs);
            launch.prepare(docs);
        }
        std::vector<std::string> argv = {binary, "--headless", "--documents", docs, "--seed", std::to_string(launch.seed)};
        argv.insert(argv.end(), launch.args.begin(), launch.args.end());
        std::vector<char*> pointers;
        for (auto& arg : argv) pointers.push_back(arg.data());
        pointers.push_back(nullptr);
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toChild[0], STDIN_FILENO);
            dup2(fromChild[1], STDOUT_FILENO);
            std::freopen("/dev/null", "w", stderr);
            close(toChild[1]);
            close(fromChild[0]);
            execv(binary.c_str(), pointers.data());
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        in_ = fdopen(toChild[1], "w");
        out_ = fdopen(fromChild[0], "r");
    }

    // The driver in this process, on a headless runtime and an app seeded `seed`, as the
    // binary's --headless --seed runs it.
    struct InProcess {
        int seed = 1;
    };
    explicit DriverSession(InProcess launch) {
        engine::RuntimeOptions runtime;
        runtime.appName = glimmerly::Globals::kAppName;
        runtime.appId = glimmerly::kAppId;
        runtime.resourcesDir = testing_support::resourcesDir();
        runtime.documentsDir = documents();
        runtime.useSecretService = false;
        runtime.writeInBackground = true;
        std::filesystem::create_directories(runtime.documentsDir);
        glimmerly::AppOptions app;
        app.seed = static_cast<std::uint32_t>(launch.seed);
        driver_ = std::make_unique<glimmerly::Driver>(glimmerly::DriverOptions{runtime, app});
    }

    std::filesystem::path documents() const { return dir_.path() / "docs"; }

    ~DriverSession() {
        if (in_) std::fclose(in_);
        if (out_) std::fclose(out_);
        if (pid_ > 0) {
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }

    DriverSession(const DriverSession&) = delete;
    DriverSession& operator=(const DriverSession&) = delete;

    // Sends one command and returns its reply; a refused command fails the test.
    nlohmann::json send(const nlohmann::json& command) {
        nlohmann::json reply = trySend(command);
        EXPECT_EQ(reply.value("ok", false), true) << command.dump() << " -> " << reply.dump();
        return reply;
    }

    nlohmann::json trySend(const nlohmann::json& command) {
        if (driver_) {
            auto reply = driver_->handle(command.dump());
            // As the binary answers: once everything saved so far is on disk.
            driver_->runtime().fileWriter().flush();
            return reply;
        }
        if (!in_ || !out_) return {{"ok", false}, {"error", "no binary"}};
        std::fprintf(in_, "%s\n", command.dump().c_str());
        std::fflush(in_);
        std::string line;
        for (int c; (c = std::fgetc(out_)) != EOF && c != '\n';) line.push_back(static_cast<char>(c));
        auto reply = nlohmann::json::parse(line, nullptr, false);
        return reply.is_discarded() ? nlohmann::json{{"ok", false}, {"error", "no reply"}} : reply;
    }

    nlohmann::json step(double ms) { return send({{"cmd", "step"}, {"ms", ms}}); }
    // A step that does not wait in real time for requests in flight: for answers a test's
    // server holds back on purpose.
    nlohmann::json stepPastHeldAnswers(double ms) { return send({{"cmd", "step"}, {"ms", ms}, {"pace", false}}); }
    // A snapshot; its gameEvents and sounds are also kept in `events` and `sounds`.
    nlohmann::json state() {
        auto s = send({{"cmd", "state"}});
        for (const auto& event : s["gameEvents"]) events.push_back(event);
        for (const auto& sound : s["sounds"]) sounds.push_back(sound);
        return s;
    }
    void tap(const std::string& id) { send({{"cmd", "tap"}, {"id", id}}); }
    void drag(const std::vector<int>& cells) { send({{"cmd", "drag"}, {"cells", cells}}); }
    void key(const std::string& name) { send({{"cmd", "key"}, {"key", name}}); }

    // Start-up runs to the title, then this catalogue replaces the game's. A server that
    // answers the settings late holds the title back; a level started before it came would
    // be left for the title.
    void loadCatalogue(const std::vector<nlohmann::json>& levels) {
        stepUntil([](const nlohmann::json& s) { return !s["scene"].is_null(); }, 5000, 50);
        EXPECT_EQ(send({{"cmd", "loadCatalogue"}, {"levels", levels}})["count"], levels.size());
    }

    // Starts catalogue level `index` and steps until it is in play.
    nlohmann::json startAndPlay(int index) {
        send({{"cmd", "startLevel"}, {"index", index}});
        auto s = stepUntil(
            [](const nlohmann::json& s) { return !s["play"].is_null() && s["play"]["inPlay"] == true; }, 20000, 50);
        // The first deal falls into place before it takes a finger.
        step(500);
        return s;
    }

    // Steps `grain` ms at a time until the snapshot satisfies `done` (at most `limitMs`);
    // returns the snapshot that did, or the last one.
    template <class Done>
    nlohmann::json stepUntil(Done done, double limitMs = 20000, double grain = 10) {
        nlohmann::json s = state();
        for (double waited = 0; !done(s) && waited < limitMs; waited += grain) {
            step(grain);
            s = state();
        }
        EXPECT_TRUE(done(s)) << "not reached within " << limitMs << " ms";
        return s;
    }

    // Chain events seen so far.
    std::vector<nlohmann::json> chainEvents() const { return testing_support::chainEventsIn(events); }

    std::vector<double> timesOf(const std::string& key) const {
        std::vector<double> times;
        for (const auto& sound : sounds)
            if (sound["key"] == key) times.push_back(sound["time"]);
        return times;
    }

    nlohmann::json events = nlohmann::json::array();
    nlohmann::json sounds = nlohmann::json::array();

private:
    testing_support::TempDir dir_;
    std::unique_ptr<glimmerly::Driver> driver_;
    pid_t pid_ = -1;
    FILE* in_ = nullptr;
    FILE* out_ = nullptr;
};

}  // namespace scenario
