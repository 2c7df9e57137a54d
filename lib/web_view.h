#pragma once

// The engine has no web view on desktops. This stands in for one: a panel that
// shows the page's address and opens it in the browser when pressed. Whatever
// wants a web page inside the game asks here, so a real view replaces it in one place.

#include <memory>
#include <string>

#include "engine/display.h"

namespace glimmerly {

class App;

// A view w by h whose top edge is centred on (x, top) in parent; the address is
// opened through the native browser.
std::shared_ptr<engine::Group> newWebView(App& app, engine::Group* parent, float x, float top, float w, float h,
                                          const std::string& url);

}  // namespace glimmerly
