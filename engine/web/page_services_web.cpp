/*
 * Passes alerts and back presses between the engine and the page's script through values kept on
 * Module. beforeEvents takes what the page left there, so it runs ahead of the event pump for the
 * queued keys to count in the same frame. afterStep compares the top alert with the one last shown
 * and calls the page only on a change.
 */
#include "engine/web/page_services.h"

#include <emscripten.h>

#include <SDL.h>

#include <nlohmann/json.hpp>

namespace engine::web {

namespace {

EM_JS(int, take_back_presses, (), {
    const presses = Module.glimmerlyBackPresses || 0;
    Module.glimmerlyBackPresses = 0;
    return presses;
});

EM_JS(void, show_dialog, (int id, const char* title, const char* message, const char* buttons), {
    Module.glimmerlyShowDialog(id, UTF8ToString(title), UTF8ToString(message), JSON.parse(UTF8ToString(buttons)));
});

EM_JS(void, close_dialog, (), { Module.glimmerlyCloseDialog(); });

// The dialog's answer, as id * 256 + button (0: dismissed), or -1 while it has none.
EM_JS(int, take_dialog_answer, (), {
    const answer = Module.glimmerlyDialogAnswer;
    Module.glimmerlyDialogAnswer = -1;
    return answer === undefined ? -1 : answer;
});

void pushBackKey(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = SDLK_AC_BACK;
    event.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    SDL_PushEvent(&event);
}

}  // namespace

void PageServices::beforeEvents() {
    for (int presses = take_back_presses(); presses > 0; --presses) {
        pushBackKey(SDL_KEYDOWN);
        pushBackKey(SDL_KEYUP);
    }
    // Taking the answer also clears it. 770 means alert 3, button 2 (770 / 256 and 770 % 256); an
    // answer for an alert no longer on top is dropped.
    int answer = take_dialog_answer();
    if (answer < 0 || native_.alerts().empty() || native_.alerts().back().id != answer / 256) return;
    if (int button = answer % 256; button > 0) native_.pressAlertButton(button);
    else native_.dismissAlert();
}

void PageServices::afterStep() {
    int top = native_.alerts().empty() ? 0 : native_.alerts().back().id;
    if (top == shown_) return;
    shown_ = top;
    if (top == 0) {
        close_dialog();
        return;
    }
    const Alert& alert = native_.alerts().back();
    // The dumped JSON is a temporary that lives until this call ends, which is enough because the
    // script copies the text.
    show_dialog(alert.id, alert.title.c_str(), alert.message.c_str(), nlohmann::json(alert.buttons).dump().c_str());
}

}  // namespace engine::web
