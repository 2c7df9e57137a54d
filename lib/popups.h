#pragma once

// The app-wide popup stack that every modal window goes through, and the generic
// message popup (title, picture, web page, text, one or two buttons).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.h"
#include "lib/colors.h"

namespace glimmerly {

struct LibContext;
class Popups;

// A display group on the popup stack. Popups never hide one another: each brings
// its own full-screen layer that swallows touches, so only the top one is reachable.
class PopupGroup : public engine::Group {
public:
    // A new group in parent (the stage when null). module names the popup's module.
    static std::shared_ptr<PopupGroup> create(Popups& popups, std::string module,
                                              engine::Group* parent = nullptr);

    // What the popup's own close controls call: pops the stack.
    void close();

    // Runs once, after the group left the screen and the stack; true when the back key closed it.
    std::function<void(bool usedHardwareBackButton)> onPopped;
    std::optional<std::string> type;
    std::string module;

private:
    explicit PopupGroup(Popups& popups) : popups_(popups) {}
    Popups& popups_;
};

using PopupPtr = std::shared_ptr<PopupGroup>;

// Empty texts mean "none"; okText "" means no OK button.
struct MessagePopupOptions {
    std::optional<std::string> type;
    std::string title;
    std::optional<float> titleFontSize;  // fontSize
    engine::Color titleColor = colors::white;
    std::string text;
    float textWidth = 200;
    engine::Color textColor = colors::white;
    bool embossed = false;
    std::optional<int> fontNum;          // defaultFont
    float fontSize = 16;
    float lineSpacingAdjust = 2;
    std::string image;                   // shown only together with directory
    std::optional<engine::BaseDir> directory;
    std::optional<float> imageScale;
    std::function<void()> imageCallBackFn;
    std::string url;
    std::string okText = "Ok";
    engine::Color okTextColor = colors::white;
    engine::Color okBtnBgColor = colors::gray;
    bool okBtnFrameless = true;
    float okXOffset = 0;
    std::function<void()> okCallBackFn;
    std::string cancelText;
    engine::Color cancelTextColor = colors::white;
    engine::Color cancelBtnBgColor = colors::gray;
    bool cancelBtnFrameless = true;
    float cancelXOffset = 0;
    std::function<void()> cancelCallBackFn;
    std::optional<float> buttonFontSize;  // fontSize + 2
    bool quiet = false;
    bool dontPop = false;
    float dimAlpha = 0.1f;
    std::optional<engine::Color> bgColor;        // dialogFillColor
    float bgAlpha = 0.9f;
    std::optional<float> bgStrokeWidth;          // dialogStrokeWidth
    std::optional<engine::Color> bgStrokeColor;  // dialogStrokeColor
    float bgCornerRadius = 10;
    float bgMargin = 20;
    std::optional<float> fixedWidth, fixedHeight;
};

class Popups {
public:
    explicit Popups(LibContext& app);

    void push(PopupPtr group);
    void pop(bool usedHardwareBackButton = false);
    int numPopupsShowing() const { return static_cast<int>(popupStack_.size()); }
    PopupPtr getTopPopup() const;
    std::optional<std::string> getTypeOfTopPopup() const;
    void popOffAll(bool usedHardwareBackButton = false);

    // Builds, pushes and returns the generic message popup.
    PopupPtr create(const MessagePopupOptions& options);

    // The stack, bottom first.
    const std::vector<PopupPtr>& stack() const { return popupStack_; }
    // The stack, bottom first: [{"module", "type"}].
    nlohmann::json snapshot() const;

    LibContext& app;

private:
    std::vector<PopupPtr> popupStack_;
};

}  // namespace glimmerly
