/*
 * Turns key events into one back action per press: the key going down only arms it, and the
 * release acts. The exit question is tracked by its alert id, where 0 means none is open.
 */
#include "lib/android_back_button.h"

#include "engine/runtime.h"
#include "lib/ads.h"
#include "lib/analytics.h"
#include "lib/lib_context.h"
#include "lib/popups.h"

namespace glimmerly {

AndroidBackButton::AndroidBackButton(LibContext& app) : app_(app) {
    listener_ = app_.runtime.addKeyListener([this](const engine::KeyEvent& event) { return onKeyEvent(event); });
}

// Listener and alert callback both capture this, so both must be gone before the object is.
AndroidBackButton::~AndroidBackButton() {
    app_.runtime.removeKeyListener(listener_);
    cancelExitDialog();
}

void AndroidBackButton::cancelExitDialog() {
    if (exitAlert_ == 0) return;
    app_.runtime.native().cancelAlert(exitAlert_);
    exitAlert_ = 0;
}

bool AndroidBackButton::onKeyEvent(const engine::KeyEvent& event) {
    if (event.keyName != "back") return false;
    if (event.down) {
        downSeen_ = true;
        return true;
    }
    // A release whose press was not seen here is left to others.
    if (!downSeen_) return false;
    downSeen_ = false;

    if (app_.popups && app_.popups->numPopupsShowing() > 0) {
        app_.popups->pop(true);
        return true;
    }
    const std::string scene = app_.runtime.scenes().currentName();
    if (app_.globals.onBackButtonPressed(scene, "")) return true;
    if (scene == "scene_title") {
        if (app_.ads) app_.ads->show(AdMoment::exit);
        showExitDialog();
    }
    // Consumed on every scene, even where nothing was done.
    return true;
}

void AndroidBackButton::showExitDialog() {
    // One question at a time: a second alert would also outlive the destructor's cancel.
    if (exitAlert_ != 0) return;
    exitAlert_ = app_.runtime.native().showAlert("Exit Game", "Are you sure?", {"No", "Yes"}, [this](int button) {
        // Cleared first, so an answered alert is not cancelled later and the question can be asked
        // again.
        exitAlert_ = 0;
        // Buttons count from 1 in list order, so 2 is "Yes".
        const bool exiting = button == 2;
        if (app_.analytics) {
            app_.analytics->logEvent(exiting ? "Exit dialog - user exited" : "Exit dialog - user did not exit");
        }
        if (exiting) app_.runtime.native().requestExit();
    });
}

}  // namespace glimmerly
