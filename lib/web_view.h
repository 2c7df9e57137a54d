#pragma once

// The engine has no web view on desktops. This stands in for one: a page that
// shows the address and opens it in the browser when pressed. Whatever wants a
// web page inside the game asks here, so a real view replaces it in one place.

#include <memory>
#include <string>

#include "engine/display.h"

namespace glimmerly {

struct LibContext;

// A view w by h in parent, its top edge centred on (x, top).
std::shared_ptr<engine::Group> newWebView(LibContext& app, engine::Group* parent, float x, float top, float w,
                                          float h, const std::string& url);

}  // namespace glimmerly
