#include "lib/fonts.h"

#include "app/app.h"

namespace glimmerly {

Fonts::Fonts(App& app) {
    const Platform& platform = app.device.platform;
    if (platform.android) {
        systemOffset_ = -0.04f;
        gameOffset_ = -0.02f;
    } else if (platform.ios) {
        gameOffset_ = -0.02f;
    } else if (platform.mac) {
        systemOffset_ = -0.03f;
        gameOffset_ = -0.19f;
    }
}

const std::string& Fonts::ttf_font(int slot) const { return slot == kGameFont ? gameFont_ : systemFont_; }

float Fonts::ttf_font_offset(int slot) const { return slot == kGameFont ? gameOffset_ : systemOffset_; }

}  // namespace glimmerly
