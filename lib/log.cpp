/*
 * Draws messages as labels on the stage that take turns over a fixed set of rows. show picks the
 * number and row, builds the label, gives it a touch listener and a timed fade, then records it
 * for snapshot. The stage keeps the labels alive while the log holds only weak references, so a
 * label can go without the log being told, and each reader of labels_ has to check for that.
 */
#include "lib/log.h"

#include "engine/runtime.h"
#include "engine/util.h"
#include "lib/fonts.h"
#include "lib/lib_context.h"
#include "lib/screen.h"

namespace glimmerly {

Log::Log(LibContext& app) : app_(app) {}

Log::~Log() {
    for (const auto& label : labels_) {
        if (auto group = label.group.lock()) group->removeSelf();
    }
}

int Log::rows() const { return app_.device.isGear ? kGearRows : kRows; }

void Log::print(const std::string& line) const { engine::consoleLog(line); }

void Log::show(const std::string& text, const LogOptions& options) {
    const int numRows = rows();
    if (options.pos) {
        lastNumber_ = *options.pos;
        // The second modulo keeps the row within 1 to numRows for zero and negative positions too:
        // with 18 rows, 20 gives row 2 and 0 gives row 18, where a single modulo would give row 0.
        lastRow_ = ((*options.pos - 1) % numRows + numRows) % numRows + 1;
    } else {
        ++lastNumber_;
        lastRow_ = lastRow_ % numRows + 1;
    }
    const std::string line = std::to_string(lastNumber_) + ") " + text;
    if (!options.dontPrint) print(line);

    const float size = app_.device.isGear ? options.fontSize * 2 : options.fontSize;
    const Screen& screen = *app_.screen;
    const float y = screen.screenTop + screen.screenHeight * lastRow_ / (numRows + 1);

    auto group = engine::Group::create(&app_.runtime.stage());
    engine::TextOptions textOptions;
    textOptions.text = line;
    textOptions.font = app_.fonts->ttfFont(options.fontNum);
    textOptions.fontSize = size;
    textOptions.color = options.textColor;
    textOptions.y = app_.fonts->ttfFontOffset(options.fontNum) * size;
    auto label = engine::Text::create(nullptr, textOptions);
    auto frame = engine::RoundedRect::create(group.get(), 0, 0, label->width() + 1.5f * size,
                                             label->height() + 0.75f * size, size / 2);
    frame->setFillColor(options.bgColor);
    frame->setStrokeColor(colors::gray);
    frame->strokeWidth = 1;
    group->insert(label);
    group->x = screen.centerX;
    group->y = y;

    // The listener is held inside the group, so a strong pointer here would keep the group alive
    // through itself.
    std::weak_ptr<engine::Group> weakGroup = group;
    frame->setTouchListener([weakGroup](const engine::TouchEvent& event) {
        if (event.phase != engine::TouchPhase::began) return true;
        if (auto touched = weakGroup.lock()) touched->removeSelf();
        return true;
    });
    if (options.time > 0) {
        engine::TransitionOptions fade;
        fade.alpha = 0;
        // The label stays solid for the first fifth of its time and fades over the rest: 10000 ms
        // means 2000 solid, then 8000 fading.
        fade.delay = options.time / 5;
        fade.time = options.time * 4 / 5;
        engine::transition::toThenRemove(group, fade);
    }

    // Entries of vanished labels are dropped whenever a new one is added, which keeps the list
    // from growing with every message.
    std::erase_if(labels_, [](const Label& l) {
        auto shown = l.group.lock();
        return !shown || shown->removed();
    });
    labels_.push_back({lastNumber_, lastRow_, text, group});
}

nlohmann::json Log::snapshot() const {
    auto shown = nlohmann::json::array();
    for (const auto& label : labels_) {
        auto group = label.group.lock();
        if (!group || group->removed()) continue;
        shown.push_back({{"n", label.n}, {"row", label.row}, {"text", label.text}});
    }
    return shown;
}

}  // namespace glimmerly
