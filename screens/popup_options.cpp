/*
 * Builds the options popup, in which a table of rows drives the checkboxes. A row carries one
 * function that reads its setting and one that changes it, so the loop that builds the rows knows
 * nothing of the settings themselves. A tap flips the setting through the accessibility object and
 * then redraws the box from the stored value. The colour-blind row also shows or hides the symbols
 * of the preview, which is built before the rows because its switch function is captured there.
 */
#include "screens/popup_options.h"

#include <functional>
#include <memory>
#include <vector>

#include "lib/accessibility.h"
#include "lib/buttons.h"
#include "lib/colors.h"
#include "lib/dot_pictures.h"
#include "lib/popup_parts.h"
#include "screens/screens_context.h"

namespace glimmerly {

namespace {

constexpr float kPanelWidth = 280, kPanelHeight = 236, kPanelRadius = 5, kPanelOutline = 3;
constexpr float kCloseInset = 2;
constexpr float kTitleY = -90, kTitleSize = 24;
constexpr float kBoxX = -104, kBoxSize = 30, kLabelX = -82;
constexpr float kLabelSize = 15, kNoteSize = 11, kNoteBelow = 16;
constexpr float kColourBlindY = -46, kPreviewY = -4, kCalmY = 42;
constexpr float kPreviewDot = 22, kPreviewGap = 30;
constexpr engine::Color kTitleHighlight = colors::rgba255(0, 0, 0, 200);
constexpr engine::Color kText = colors::rgba255(0x4a, 0x2e, 0x14);

std::string boxImage(bool on) { return on ? "images/checkbox_checked.png" : "images/checkbox_empty.png"; }

// A row: its checkbox, its label with a note under it, and what a tap does.
struct Row {
    const char* id;
    const char* label;
    const char* note;
    float y;
    // Asked again at every tap, so the row holds no copy of the setting that could fall out of
    // step.
    std::function<bool()> isOn;
    std::function<void(bool)> set;
};

}  // namespace

PopupPtr PopupOptions::show(engine::Group* parent) {
    auto parts = popup_parts::open(app_, kModule, parent);
    auto& body = *parts.body;
    popup_parts::panel(body, kPanelWidth, kPanelHeight, colors::faintyellow, colors::orange, kPanelOutline,
                       kPanelRadius);
    popup_parts::meadow(body, kPanelWidth, kPanelHeight, kPanelOutline);
    popup_parts::embossedText(app_, body, "Options", kTitleSize, colors::lumoOrange, kTitleHighlight, 0, kTitleY);

    // The five dots, with their symbols once colour-blind symbols are on.
    auto preview = std::make_shared<std::vector<std::shared_ptr<engine::Image>>>();
    // Five places 30 apart around the panel's middle: -60, -30, 0, 30 and 60.
    const float firstX = -2 * kPreviewGap;
    for (int colour = 1; colour <= 5; ++colour) {
        const float x = firstX + static_cast<float>(colour - 1) * kPreviewGap;
        auto dot = engine::Image::create(&body, {dotImageFile(colour), engine::BaseDir::resources,
                                                 kPreviewDot, kPreviewDot});
        dot->x = x;
        dot->y = kPreviewY;
        // The symbol gets the same place and size as its dot, so showing it changes nothing else
        // in the row.
        auto symbol = engine::Image::create(&body, {Accessibility::symbolImageFile(colour), engine::BaseDir::resources,
                                                    kPreviewDot, kPreviewDot});
        symbol->x = x;
        symbol->y = kPreviewY;
        preview->push_back(symbol);
    }
    // The function lives on in the checkbox's action after show has returned, so it shares
    // ownership of the list of symbols.
    auto showSymbols = [preview](bool on) {
        for (const auto& symbol : *preview) symbol->isVisible = on;
    };
    auto& access = *app_.accessibility;
    // Sets the preview to the stored choice before any tap.
    showSymbols(access.colorBlind());

    const std::vector<Row> rows{
        {"colorblind_option", "Colour-blind symbols", "a shape of its own on each colour", kColourBlindY,
         [&access] { return access.colorBlind(); },
         [&access, showSymbols](bool on) {
             access.setColorBlind(on);
             showSymbols(on);
         }},
        {"calm_motion_option", "Calm motion", "no endless movement, small bursts", kCalmY,
         [&access] { return access.reducedMotion(); }, [&access](bool on) { access.setReducedMotion(on); }},
    };
    for (const auto& row : rows) {
        ButtonOptions options;
        options.id = row.id;
        options.fixedWidth = options.fixedHeight = kBoxSize;
        options.group = &body;
        // The action reaches its own checkbox weakly: the checkbox holds the action.
        auto self = std::make_shared<std::weak_ptr<Button>>();
        // The box does not exist yet while its action is being made, so the action gets a shared,
        // still empty weak pointer that is filled right after. The row's functions are copied into
        // the action because the table of rows ends with show.
        auto box = app_.buttons->newGraphical(boxImage(row.isOn()),
                                              [self, isOn = row.isOn, set = row.set] {
                                                  set(!isOn());
                                                  // The picture follows what the setting now reads,
                                                  // not what was asked for.
                                                  if (auto shown = self->lock()) shown->setParam("file", boxImage(isOn()));
                                              },
                                              options);
        *self = box;
        box->x = kBoxX;
        box->y = row.y;
        // The label goes a third of kNoteBelow above the row's y and the note two thirds below it,
        // so they stay 16 apart: for the row at -46 they are at about -51.3 and -35.3.
        auto label = popup_parts::text(app_, body, row.label, kLabelSize, kText, kLabelX, row.y - kNoteBelow / 3);
        label->anchorX = 0;
        auto note = popup_parts::text(app_, body, row.note, kNoteSize, colors::darkgray, kLabelX,
                                      row.y + kNoteBelow * 2 / 3);
        note->anchorX = 0;
    }

    const float closeX = kPanelWidth / 2 - kCloseInset - app_.globals.closeDialogButton.width / 2;
    const float closeY = -kPanelHeight / 2 + kCloseInset + app_.globals.closeDialogButton.height / 2;
    popup_parts::closeButton(app_, body, closeX, closeY, popup_parts::closing(parts.popup));
    popup_parts::growIn(parts);
    return parts.popup;
}

}  // namespace glimmerly
