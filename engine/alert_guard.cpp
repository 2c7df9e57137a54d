/*
 * Sends touches and the back key to the last alert in the native list while one is open, and to
 * the runtime otherwise. The set of touch ids ties a touch's later phases to its beginning in the
 * game.
 */
#include "engine/alert_guard.h"

#include <utility>

#include "engine/native.h"
#include "engine/render.h"
#include "engine/runtime.h"

namespace engine {

void AlertGuard::touch(TouchPhase phase, float x, float y, int id) {
    Native& native = runtime_.native();
    if (!native.alerts().empty()) {
        // The set is emptied before the dispatches, so each touch is cancelled only once.
        for (int inGame : std::exchange(inGame_, {})) runtime_.dispatchTouch(TouchPhase::cancelled, x, y, inGame);
        if (phase == TouchPhase::ended) {
            int button = alertButtonAt(native.alerts().back(), x, y);
            if (button > 0) native.pressAlertButton(button);
        }
        return;
    }
    if (phase == TouchPhase::began) inGame_.insert(id);
    else if (!inGame_.contains(id)) return;  // began on an alert that has closed since
    if (phase == TouchPhase::ended || phase == TouchPhase::cancelled) inGame_.erase(id);
    runtime_.dispatchTouch(phase, x, y, id);
}

void AlertGuard::backKey(bool down) {
    Native& native = runtime_.native();
    if (!native.alerts().empty()) {
        // The back key closes an open alert, as on the phones.
        if (!down) native.dismissAlert();
        // Press and release are both swallowed.
        return;
    }
    runtime_.dispatchKey({"back", down});
}

}  // namespace engine
