// The browser's interactive loop: one step for each animation frame the page is given, so
// nothing blocks the page; alerts are the page's dialogs and its back gesture is the back key
// (engine/web/page_services).

#include <emscripten.h>

#include <SDL.h>

#include <algorithm>

#include "engine/runtime.h"
#include "engine/util.h"
#include "engine/web/page_services.h"
#include "engine/window.h"

namespace engine {

namespace {

constexpr double kLongestStepMs = 100;

// The page keeps what each frame cost (its step and drawing, ms), the latest few thousand, for
// anyone measuring the game in a browser.
EM_JS(void, note_frame_cost, (double ms), {
    const costs = Module.glimmerlyFrameCosts || (Module.glimmerlyFrameCosts = []);
    costs.push(ms);
    if (costs.length > 4000) costs.splice(0, costs.length - 4000);
});

struct Loop {
    Runtime* runtime = nullptr;
    EventPump* events = nullptr;
    web::PageServices* page = nullptr;
    double last = 0;
};

void frame(void* argument) {
    auto& loop = *static_cast<Loop*>(argument);
    loop.page->beforeEvents();
    if (!loop.events->pump() || loop.runtime->native().exitRequested()) {
        emscripten_cancel_main_loop();
        return;
    }
    double start = emscripten_get_now();
    loop.runtime->step(std::clamp(start - loop.last, 0.0, kLongestStepMs));
    loop.last = start;
    note_frame_cost(emscripten_get_now() - start);
    loop.page->afterStep();
}

}  // namespace

void Runtime::run() {
    if (!window_) openWindow();
    if (!window_->isOpen()) {
        consoleLog("run: no window to run in");
        return;
    }
    // They live as long as the page: the loop never returns to this frame.
    static EventPump events(*this, *window_);
    static web::PageServices page(native_);
    static Loop loop{this, &events, &page, emscripten_get_now()};
    emscripten_set_main_loop_arg(frame, &loop, 0, 1);
}

}  // namespace engine
