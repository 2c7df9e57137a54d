// The desktop's interactive loop; the browser's is engine/web/run_loop_web.cpp.

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/runtime.h"
#include "engine/util.h"
#include "engine/window.h"

namespace engine {

namespace {

// Caps the engine time of a step, so a 3 s stall right after a drawn frame moves timers and
// transitions on by 100 ms, not 3 s.
constexpr double kLongestStepMs = 100;

}  // namespace

void Runtime::run() {
    if (!window_) openWindow();
    if (!window_->isOpen()) {
        consoleLog("run: no window to run in");
        return;
    }
    EventPump events(*this, *window_);
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    double longestStep = kLongestStepMs;
    while (events.pump() && !native_.exitRequested()) {
        Uint64 start = SDL_GetPerformanceCounter();
        double elapsed = double(start - last) * 1000 / frequency;
        last = start;
        step(std::min(elapsed, longestStep));
        double spent = double(SDL_GetPerformanceCounter() - start) * 1000 / frequency;
        double wait = waitBeforeNextStep(spent);
        longestStep = kLongestStepMs;
        if (framePresented_) {
            SDL_Delay(Uint32(wait));
        } else {
            // At rest: nothing to draw until input, a timer or a transition.
            SDL_WaitEventTimeout(nullptr, int(std::ceil(wait)));
            // This sleep was chosen, so the next step may cover it: after an 80 ms wait the cap is
            // 180 ms and no engine time is lost. The null event pointer above leaves the waking
            // event queued for pump().
            longestStep += wait;
        }
    }
}

}  // namespace engine
