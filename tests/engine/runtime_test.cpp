/*
 * Drives the engine's runtime by hand: a test builds a TestRuntime, hangs callbacks on it that
 * append to a local vector, advances virtual time with step(), then compares the recorded order.
 * The network test sets that virtual time against a real HTTP answer from a server thread on the
 * loopback address. The last test checks what the runtime's end does to objects that outlive it.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/display.h"
#include "engine/runtime.h"
#include "engine/transition.h"
#include "test_app.h"

namespace {

// A loopback server whose one page answers after a pause.
class SlowServer {
public:
    explicit SlowServer(std::chrono::milliseconds pause) {
        // The pause is captured by value because the handler runs on a server thread after the
        // constructor has returned.
        server_.Get("/slow", [pause](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(pause);
            res.set_content("late", "text/plain");
        });
        // The system picks a free port, and it is stored before the thread starts, so url() is
        // usable as soon as the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // Bound and listening already: connections wait in the backlog until the loop runs.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~SlowServer() {
        // Stopping first makes listen_after_bind() return; without it the join would wait forever,
        // and destroying a thread still joinable would end the program.
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/slow"; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// A request answered after 100 ms of real time races a 2000 ms time-out inside one long step.
std::vector<std::string> raceAnswerAgainstTimeout(bool pace) {
    SlowServer server(std::chrono::milliseconds(100));
    testing_support::TestRuntime rt;
    rt.runtime->paceNetwork = pace;
    std::vector<std::string> order;
    rt.runtime->http().request({.url = server.url()}, [&](const engine::HttpResponse& r) {
        order.push_back("answer " + r.body);
    });
    engine::timer::performWithDelay(2000, [&](int) { order.push_back("time-out"); });
    // One step covers both events: the timer is due at 2000 of its 5000 virtual ms, while the
    // answer needs 100 ms on the real clock.
    rt.step(5000);
    return order;
}

TEST(RuntimeNetwork, VirtualTimeWaitsForRealAnswersSoTimeOutsKeepTheirPlace) {
    EXPECT_EQ(raceAnswerAgainstTimeout(true), (std::vector<std::string>{"answer late", "time-out"}));
    EXPECT_EQ(raceAnswerAgainstTimeout(false), (std::vector<std::string>{"time-out"}))
        << "unpaced, the step runs past the time-out before the answer can come";
}

TEST(RuntimeSystemEvents, LastAddedListenerFirstUntilOneTakesIt) {
    testing_support::TestRuntime rt;
    std::vector<std::string> got;
    rt.runtime->addSystemListener([&](engine::SystemEvent) {
        got.push_back("first");
        return true;
    });
    rt.runtime->addSystemListener([&](engine::SystemEvent e) {
        got.push_back("second");
        return e == engine::SystemEvent::applicationExit;
    });
    // Suspend reaches both, as the later listener returns false and passes it on; exit stops at
    // the later one, which returns true. Hence second, first, second.
    rt.runtime->dispatchSystem(engine::SystemEvent::applicationSuspend);
    rt.runtime->dispatchSystem(engine::SystemEvent::applicationExit);
    EXPECT_EQ(got, (std::vector<std::string>{"second", "first", "second"}));
}

TEST(RuntimeFrames, FrameListenersSeeEachStepsEndStateAndMayRemoveOneAnother) {
    testing_support::TestRuntime rt;
    auto rect = engine::Rect::create(&rt.runtime->stage(), 0, 0, 10, 10);
    engine::transition::to(rect, {.x = 100, .time = 100});
    std::vector<float> seen;
    // Declared before the first listener so that its lambda can refer to it; the real id is filled
    // in below, before any step runs.
    engine::ListenerId second = 0;
    int calls = 0;
    const engine::ListenerId first = rt.runtime->addFrameListener([&] {
        seen.push_back(rect->x);
        // Removal takes effect within the same frame: on the second step this listener records 100
        // and the other, next in turn, no longer adds its -1.
        if (++calls == 2) rt.runtime->removeFrameListener(second);
    });
    second = rt.runtime->addFrameListener([&] { seen.push_back(-1); });
    rt.step(50);
    rt.step(50);
    rt.runtime->removeFrameListener(first);
    rt.step(50);
    EXPECT_EQ(seen, (std::vector<float>{50, -1, 100}));
}

TEST(RuntimeLifetime, OneCurrentRuntimeWhoseEndClearsTheStageAndScenes) {
    EXPECT_FALSE(engine::Runtime::exists());
    std::shared_ptr<engine::Rect> survivor;
    {
        testing_support::TestRuntime rt;
        EXPECT_EQ(&engine::Runtime::current(), rt.runtime.get());
        EXPECT_TRUE(std::filesystem::is_directory(rt.runtime->files().documentsDir()));
        EXPECT_DOUBLE_EQ(rt.runtime->wallTime(), 1'700'000'000);
        EXPECT_FLOAT_EQ(rt.runtime->metrics().scale, 2);
        // The shared pointer keeps the object's memory alive past the runtime, so removed() can
        // still be asked afterwards.
        survivor = engine::Rect::create(nullptr, 0, 0, 10, 10);
    }
    EXPECT_FALSE(engine::Runtime::exists());
    EXPECT_TRUE(survivor->removed());
}

}  // namespace
