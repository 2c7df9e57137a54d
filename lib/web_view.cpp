/*
 * Builds one group from a rounded rectangle, the wrapped address and a button that opens the
 * address, laid out downwards from the group's top edge.
 */
#include "lib/web_view.h"

#include "engine/runtime.h"
#include "lib/buttons.h"
#include "lib/colors.h"
#include "lib/fonts.h"
#include "lib/lib_context.h"
#include "lib/utils.h"

namespace glimmerly {

std::shared_ptr<engine::Group> newWebView(LibContext& app, engine::Group* parent, float x, float top, float w,
                                          float h, const std::string& url) {
    constexpr float kAddressSize = 11;
    auto view = engine::Group::create(parent);
    view->x = x;
    view->y = top;

    // Centred at h / 2, the page has its top edge at the group's y 0: with h 200 its centre is 100
    // and the button sits at 120.
    auto page = engine::RoundedRect::create(view.get(), 0, h / 2, w, h, 6);
    page->fillColor = colors::faintyellow;
    page->strokeWidth = 1;
    page->strokeColor = colors::lightgray;

    int font = app.globals.defaultFont;
    auto address = app.utils->newTextWithWrap(view.get(), url, w - 20, font, kAddressSize, kAddressSize + 3,
                                              colors::pleasantblue, false);
    // The address ends just above the page's middle, where the button begins.
    address->y = h / 2 - 16 - address->localBounds().yMax;

    ButtonOptions open;
    open.fontSize = 14;
    open.group = view.get();
    open.id = "open_url_button";
    // The handler copies url but holds app by reference, so app must outlive the button.
    auto button = app.buttons->newPlainText(
        "Open in browser", [&app, url] { app.runtime.native().openURL(url); }, open);
    button->y = h / 2 + 20;
    return view;
}

}  // namespace glimmerly
