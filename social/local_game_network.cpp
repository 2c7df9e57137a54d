/*
 * Holds one local player's sign-in, achievement percentages and best scores in memory and writes
 * them to the save file as a whole. A report changes them only while signed in; a screen, or a
 * login the user asked for, waits on one shared alert while signed out. Answers to a caller go
 * through a short timer or that alert. Screens draw from copies taken when they open, and
 * completion banners take turns through a queue. The timer, alert and banner callbacks check a
 * weak pointer to alive_ before they touch the network.
 */
#include "social/local_game_network.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/runtime.h"
#include "engine/table_view.h"
#include "engine/timer.h"
#include "engine/transition.h"
#include "engine/util.h"
#include "lib/colors.h"
#include "lib/fonts.h"
#include "lib/popup_parts.h"
#include "lib/popups.h"
#include "lib/record_values.h"
#include "lib/saver.h"
#include "lib/screen.h"
#include "social/social_context.h"

namespace glimmerly {

namespace {

// An achievement counts as complete from here; reports are clamped to it and saved percentages
// above it are refused.
constexpr double kFull = 100;

constexpr engine::Color kParchment = colors::rgba255(0xFF, 0xF6, 0xDF);
constexpr engine::Color kParchmentShade = colors::rgba255(0xF6, 0xE9, 0xC8);
constexpr engine::Color kParchmentEdge = colors::rgba255(0xEA, 0xD9, 0xB0);
constexpr engine::Color kWood = colors::rgba255(0x8B, 0x5A, 0x2B);
constexpr engine::Color kWoodDark = colors::rgba255(0x5E, 0x3B, 0x1C);
constexpr engine::Color kInk = colors::rgba255(0x4A, 0x2E, 0x14);
constexpr engine::Color kFadedInk = colors::rgba255(0x8A, 0x6A, 0x48);
constexpr engine::Color kGold = colors::rgba255(0xFF, 0xC6, 0x29);
constexpr engine::Color kLeaf = colors::rgba255(0x4C, 0xB0, 0x50);
constexpr engine::Color kOrange = colors::rgba255(0xFF, 0x7A, 0x1A);

constexpr float kPanelWidth = 300, kPanelHeight = 400, kPanelOutline = 3, kPanelRadius = 8;
constexpr float kRibbonWidth = 210, kRibbonHeight = 36, kRibbonRadius = 8, kTitleSize = 18;
constexpr float kListWidth = 280, kListHeight = 330, kListY = 18;
constexpr float kAchievementRow = 60, kLeaderboardRow = 52;
constexpr float kRowInset = 12, kBarHeight = 6;
constexpr float kNameSize = 14, kDetailSize = 11, kValueSize = 16;
constexpr float kEmptySize = 14;
constexpr float kLockedAlpha = 0.55f;

constexpr float kBannerWidth = 270, kBannerHeight = 46, kBannerTop = 30, kBannerRadius = 10;
constexpr double kBannerSlideMs = 300, kBannerFadeMs = 300;

// Rounds down, so 99.9 reads 99% and only a complete achievement shows 100%.
std::string percentText(double percent) { return std::to_string(static_cast<int>(std::floor(percent))) + "%"; }

// The entries of a saved list that are sound: an id and a number from low to high each.
std::vector<std::pair<std::string, double>> readEntries(const nlohmann::json& list, const char* valueKey, double low,
                                                        double high, bool& refused) {
    std::vector<std::pair<std::string, double>> entries;
    if (!list.is_array()) {
        // load() passes null for a key the file doesn't have, which is an empty list and not
        // damage; a value of some other type is.
        refused = !list.is_null();
        return entries;
    }
    for (const auto& entry : list) {
        auto id = entry.is_object() ? entry.find("id") : entry.end();
        auto value = entry.is_object() ? entry.find(valueKey) : entry.end();
        // The order matters: the iterators are read only once they are known not to be the end.
        // The range tests are negated so that a NaN, which fails both comparisons, is refused as
        // well.
        if (!entry.is_object() || id == entry.end() || value == entry.end() || !id->is_string() ||
            id->get<std::string>().empty() || !value->is_number() || !(value->get<double>() >= low) ||
            !(value->get<double>() <= high)) {
            refused = true;
            continue;
        }
        entries.emplace_back(id->get<std::string>(), value->get<double>());
    }
    return entries;
}

}  // namespace

LocalGameNetwork::LocalGameNetwork(SocialContext& app, GameNetworkTitles titles) : app_(app), titles_(std::move(titles)) {
    load();
}

LocalGameNetwork::~LocalGameNetwork() {
    if (signInAlert_) app_.runtime.native().cancelAlert(signInAlert_);
}

void LocalGameNetwork::load() {
    auto saved = app_.saver->load(kSaveFile);
    if (!saved) return;
    if (!saved->is_object()) return app_.saver->keepDamagedCopy(kSaveFile, "not an object, nobody signed in");
    bool refused = false;
    if (auto it = saved->find("signedIn"); it != saved->end()) {
        if (it->is_boolean())
            signedIn_ = *it;
        else
            refused = true;
    }
    constexpr auto kMaxScore = static_cast<double>(records::kMaxCount);
    for (auto [key, valueKey, low, high, list] :
         {std::tuple{"achievements", "percent", 0.0, kFull, &achievements_},
          std::tuple{"scores", "value", -kMaxScore, kMaxScore, &scores_}}) {
        // An id saved twice keeps its best, at its first place.
        std::unordered_map<std::string, std::size_t> placeOf;
        for (auto& [id, value] : readEntries(saved->value(key, nlohmann::json()), valueKey, low, high, refused)) {
            // With a 10, b 20, a 30 in the file, a gets place 0 and b place 1; the third entry
            // finds place 0 taken and raises it to 30. The map copies the id before it is moved
            // into the list.
            auto [place, first] = placeOf.try_emplace(id, list->size());
            if (first) {
                list->push_back({std::move(id), value});
            } else {
                double& held = (*list)[place->second].value;
                held = std::max(held, value);
            }
        }
    }
    // The next save() writes just the entries that were kept, so the refused ones would be lost
    // without a copy.
    if (refused) app_.saver->keepDamagedCopy(kSaveFile, "entries that are not sound left out");
}

void LocalGameNetwork::save() const {
    auto list = [](const std::vector<Entry>& entries, const char* valueKey) {
        auto out = nlohmann::json::array();
        for (const auto& entry : entries) out.push_back({{"id", entry.id}, {valueKey, entry.value}});
        return out;
    };
    app_.saver->save(
        {{"signedIn", signedIn_}, {"achievements", list(achievements_, "percent")}, {"scores", list(scores_, "value")}},
        kSaveFile);
}

// The iterator is end() for an unknown id and no longer holds after a push_back on the list.
std::vector<LocalGameNetwork::Entry>::iterator LocalGameNetwork::find(std::vector<Entry>& list, const std::string& id) {
    return std::find_if(list.begin(), list.end(), [&](const Entry& entry) { return entry.id == id; });
}

// Runs fn a millisecond on, after the caller has returned, and drops it if the network is
// destroyed first. That check is what lets the callers' lambdas capture this.
void LocalGameNetwork::later(std::function<void()> fn) {
    engine::timer::performWithDelay(1, [alive = std::weak_ptr<char>(alive_), fn = std::move(fn)](int) {
        if (!alive.expired()) fn();
    });
}

void LocalGameNetwork::init(const std::string& provider, engine::GameNetworkListener listener) {
    engine::consoleLog("local game network: initialised as " + provider);
    // Kept beyond this call because a sign-in through the alert reports to it again.
    initListener_ = std::move(listener);
    if (!initListener_) return;
    // signedIn_ is read when the timer fires. Being signed out isn't an error here: the last field
    // stays false, where login() sets it.
    later([this] { initListener_({engine::GameNetworkEvent::Type::init, signedIn_ ? kPlayer : "", false}); });
}

void LocalGameNetwork::login(bool userInitiated, engine::GameNetworkListener listener) {
    // Reads signedIn_ when it runs, so one answer serves every path: a player who pressed Cancel
    // gets an empty name and true in the last field.
    auto answer = [this, listener = std::move(listener)] {
        if (listener) listener({engine::GameNetworkEvent::Type::login, signedIn_ ? kPlayer : "", !signedIn_});
    };
    // A login the game starts by itself never raises the alert; it just reports the present state.
    if (signedIn_ || !userInitiated) return later(answer);
    askToSignIn(answer);
}

void LocalGameNetwork::askToSignIn(std::function<void()> then) {
    // Queued before the test for an open alert, so a second request joins the one on screen and
    // both are answered by the same button.
    waitingForSignIn_.push_back(std::move(then));
    if (signInAlert_) return;
    signInAlert_ = app_.runtime.native().showAlert(
        kSignInTitle, std::string("Sign in as ") + kPlayer + " to keep your achievements and scores on this computer?",
        {"Cancel", "Sign in"}, [this, alive = std::weak_ptr<char>(alive_)](int button) {
            if (alive.expired()) return;
            // Cleared before the callbacks run, so one of them that asks again can open a new
            // alert.
            signInAlert_ = 0;
            // Buttons count from 1: Cancel is 1 and Sign in 2; any other number is a refusal.
            const bool signing = button == 2;
            if (signing && !signedIn_) {
                signedIn_ = true;
                save();
                if (initListener_) initListener_({engine::GameNetworkEvent::Type::init, kPlayer, false});
            }
            // Runs after a refusal too, as each callback checks signedIn_ itself. Taking the list
            // out first means a callback can queue another request without disturbing this loop.
            for (auto& waiting : std::exchange(waitingForSignIn_, {})) waiting();
        });
}

void LocalGameNetwork::setHighScore(const std::string& category, std::int64_t value,
                                    engine::GameNetworkListener listener) {
    if (signedIn_ && !category.empty()) {
        // Kept as a later launch reads it back.
        value = records::clampCount(value);
        // A first score is stored whatever its sign. After that the best stays: with 1200 held,
        // 900 changes nothing and 1500 replaces it.
        auto held = find(scores_, category);
        if (held == scores_.end())
            scores_.push_back({category, static_cast<double>(value)});
        else
            held->value = std::max(held->value, static_cast<double>(value));
        save();
    }
    if (listener) {
        later([this, listener] { listener({engine::GameNetworkEvent::Type::setHighScore, "", !signedIn_}); });
    }
}

void LocalGameNetwork::unlockAchievement(const std::string& identifier, double percentComplete,
                                         bool showsCompletionBanner) {
    // NaN and infinity have to go before the clamp: std::clamp hands a NaN back as it is and would
    // turn infinity into 100.
    if (!signedIn_ || identifier.empty() || !std::isfinite(percentComplete)) return;
    const double percent = std::clamp(percentComplete, 0.0, kFull);
    auto held = find(achievements_, identifier);
    const bool wasComplete = held != achievements_.end() && held->value >= kFull;
    // A first report is stored even at 0. After that only a higher one counts: with 40 held, 25
    // returns unsaved, and a second 100 returns too, so no banner repeats.
    if (held == achievements_.end())
        achievements_.push_back({identifier, percent});
    else if (percent > held->value)
        held->value = percent;
    else
        return;
    save();
    if (showsCompletionBanner && percent >= kFull && !wasComplete) queueBanner(identifier);
}

std::optional<double> LocalGameNetwork::achievementPercent(const std::string& identifier) const {
    auto held = std::find_if(achievements_.begin(), achievements_.end(),
                             [&](const Entry& entry) { return entry.id == identifier; });
    if (held == achievements_.end()) return std::nullopt;
    return held->value;
}

std::optional<std::int64_t> LocalGameNetwork::highScore(const std::string& category) const {
    auto held = std::find_if(scores_.begin(), scores_.end(), [&](const Entry& entry) { return entry.id == category; });
    if (held == scores_.end()) return std::nullopt;
    // Scores are held as doubles; a fraction read from the file is cut off toward zero.
    return static_cast<std::int64_t>(held->value);
}

// Points into titles_, which nothing changes after construction. Null means the game set up no
// such id, and callers then show the id itself.
const GameNetworkTitles::Achievement* LocalGameNetwork::titleOf(const std::string& id) const {
    auto it = std::find_if(titles_.achievements.begin(), titles_.achievements.end(),
                           [&](const auto& achievement) { return achievement.id == id; });
    return it == titles_.achievements.end() ? nullptr : &*it;
}

// Screens ---------------------------------------------------------------------

namespace {

// What sets the two screens apart; openScreen() supplies the rest. drawRow's index counts from 1.
struct ScreenLook {
    std::string type, title, emptyText;
    float rowHeight = 0;
    int numRows = 0;
    std::function<void(engine::Group& row, int index, float width, float height)> drawRow;
};

std::shared_ptr<engine::Text> rowText(const SocialContext& app, engine::Group& row, const std::string& text, float size,
                                      engine::Color color, float x, float y, float anchorX) {
    auto line = engine::Text::create(&row, defaultFontText(app, text, size, color, x, y));
    line->anchorX = anchorX;
    return line;
}

void openScreen(SocialContext& app, const ScreenLook& look) {
    auto parts = popup_parts::open(app, "local_game_network", nullptr);
    parts.popup->type = look.type;
    auto& body = *parts.body;
    popup_parts::panel(body, kPanelWidth, kPanelHeight, kParchment, kWood, kPanelOutline, kPanelRadius);
    const float top = -kPanelHeight / 2;
    auto ribbon = engine::RoundedRect::create(&body, 0, top, kRibbonWidth, kRibbonHeight, kRibbonRadius);
    ribbon->fillColor = kWood;
    ribbon->strokeColor = kWoodDark;
    ribbon->strokeWidth = 2;
    popup_parts::embossedText(app, body, look.title, kTitleSize, colors::white, kWoodDark, 0, top);
    if (look.numRows == 0) {
        popup_parts::text(app, body, look.emptyText, kEmptySize, kFadedInk, 0, kListY);
    } else {
        engine::TableViewOptions list;
        list.y = kListY;
        list.width = kListWidth;
        list.height = kListHeight;
        list.rowHeight = look.rowHeight;
        list.numRows = look.numRows;
        list.rowColors = {kParchment, kParchmentShade};
        list.onRowRender = look.drawRow;
        engine::TableView::create(&body, list);
        // Created after the list so that it lies over the list's edge, 2 beyond it on each side;
        // with no fill the rows show through.
        auto frame = engine::RoundedRect::create(&body, 0, kListY, kListWidth + 4, kListHeight + 4, 4);
        frame->fillColor = colors::none;
        frame->strokeColor = kParchmentEdge;
        frame->strokeWidth = 2;
    }
    popup_parts::closeButton(app, body, kPanelWidth / 2 - 9, top + 1, popup_parts::closing(parts.popup));
    popup_parts::growIn(parts);
}

}  // namespace

void LocalGameNetwork::show(const std::string& screen) {
    // Checked before the sign-in so that a wrong name never raises the alert.
    if (screen != "achievements" && screen != "leaderboards") {
        engine::consoleLog("local game network: no screen called " + screen);
        return;
    }
    // Runs at once or after the alert, perhaps after Cancel, hence its own test of signedIn_. The
    // name is copied since the caller's string may be gone by then.
    auto open = [this, screen] {
        if (!signedIn_) return;
        if (screen == "achievements")
            showAchievements();
        else
            showLeaderboards();
    };
    if (signedIn_) return open();
    askToSignIn(open);
}

void LocalGameNetwork::showAchievements() {
    // Every achievement the game set up, then any other the game reported.
    struct Line {
        std::string title, description;
        double percent = 0;
    };
    std::vector<Line> lines;
    for (const auto& achievement : titles_.achievements) {
        lines.push_back({achievement.title, achievement.description, achievementPercent(achievement.id).value_or(0)});
    }
    for (const auto& entry : achievements_) {
        if (!titleOf(entry.id)) lines.push_back({entry.id, "", entry.value});
    }
    ScreenLook look;
    look.type = "achievements";
    look.title = "Achievements";
    look.emptyText = "No achievements yet";
    look.rowHeight = kAchievementRow;
    look.numRows = static_cast<int>(lines.size());
    // Rows are drawn by the table's callback, so the lines are copied into it; a report made while
    // the screen is open doesn't change them.
    look.drawRow = [this, lines](engine::Group& row, int index, float width, float height) {
        const Line& line = lines[static_cast<std::size_t>(index - 1)];
        const bool complete = line.percent >= kFull;
        auto title = rowText(app_, row, line.title, kNameSize, kInk, kRowInset, 16, 0);
        rowText(app_, row, line.description, kDetailSize, kFadedInk, kRowInset, 34, 0);
        rowText(app_, row, percentText(line.percent), kNameSize, complete ? kLeaf : kFadedInk, width - kRowInset, 16,
                1);
        const float barWidth = width - 2 * kRowInset, barY = height - 10;
        auto track = engine::RoundedRect::create(&row, width / 2, barY, barWidth, kBarHeight, kBarHeight / 2);
        track->fillColor = kParchmentEdge;
        if (line.percent > 0) {
            // In a row 280 wide the bar is 256: 50 percent fills 128, centred at 76 so that it
            // starts at the inset of 12. One percent would be 2.56, narrower than the rounded
            // ends, so it is raised to 6.
            const float filled = std::max(kBarHeight, barWidth * static_cast<float>(line.percent / kFull));
            auto fill =
                engine::RoundedRect::create(&row, kRowInset + filled / 2, barY, filled, kBarHeight, kBarHeight / 2);
            fill->fillColor = complete ? kLeaf : kGold;
        } else {
            title->alpha = kLockedAlpha;
        }
    };
    openScreen(app_, look);
}

void LocalGameNetwork::showLeaderboards() {
    ScreenLook look;
    look.type = "leaderboards";
    look.title = "Leaderboards";
    look.emptyText = "No scores yet";
    look.rowHeight = kLeaderboardRow;
    look.numRows = static_cast<int>(scores_.size());
    look.drawRow = [this, scores = scores_](engine::Group& row, int index, float width, float height) {
        const Entry& entry = scores[static_cast<std::size_t>(index - 1)];
        // The id stands in when no title function is set, and below when it gives an empty title.
        const std::string title = titles_.leaderboardTitle ? titles_.leaderboardTitle(entry.id) : entry.id;
        rowText(app_, row, title.empty() ? entry.id : title, kNameSize, kInk, kRowInset, 18, 0);
        rowText(app_, row, std::string("1. ") + kPlayer, kDetailSize, kFadedInk, kRowInset, 36, 0);
        rowText(app_, row, std::to_string(static_cast<std::int64_t>(entry.value)), kValueSize, kOrange,
                width - kRowInset, height / 2, 1);
    };
    openScreen(app_, look);
}

// The completion banner -------------------------------------------------------

void LocalGameNetwork::queueBanner(const std::string& id) {
    banners_.push_back(id);
    // While a banner is up, the id just waits; the end of its fade calls showNextBanner() for it.
    if (!bannerShowing_) showNextBanner();
}

void LocalGameNetwork::showNextBanner() {
    if (banners_.empty()) {
        bannerShowing_ = false;
        return;
    }
    bannerShowing_ = true;
    const std::string id = banners_.front();
    banners_.pop_front();
    const auto* title = titleOf(id);
    const Screen& screen = *app_.screen;
    auto banner = engine::Group::create(&app_.runtime.stage());
    banner->x = screen.centerX;
    // Starts out of sight: with its centre 46 above the screen's top, its lower edge is still 23
    // above it.
    banner->y = screen.screenTop - kBannerHeight;
    auto plate = engine::RoundedRect::create(banner.get(), 0, 0, kBannerWidth, kBannerHeight, kBannerRadius);
    plate->fillColor = kWood;
    plate->strokeColor = kGold;
    plate->strokeWidth = 2;
    engine::Text::create(banner.get(), defaultFontText(app_, "Achievement unlocked", kDetailSize, kGold, 0, -10));
    engine::Text::create(banner.get(),
                         defaultFontText(app_, title ? title->title : id, kNameSize, colors::white, 0, 9));

    engine::TransitionOptions slide;
    slide.y = screen.screenTop + kBannerTop;
    slide.time = kBannerSlideMs;
    slide.easing = engine::Easing::outBack;
    engine::transition::to(banner, slide);
    engine::TransitionOptions fade;
    fade.alpha = 0;
    // Counted from the same start as the slide: 300 to slide in and 2500 at rest, so the fade
    // begins at 2800 ms and ends at 3100.
    fade.delay = kBannerSlideMs + kBannerMs;
    fade.time = kBannerFadeMs;
    std::weak_ptr<engine::Group> weak = banner;
    fade.onComplete = [this, weak, alive = std::weak_ptr<char>(alive_)] {
        // The banner goes even if the network has been destroyed; the next one is shown only while
        // it lives. The weak pointer keeps this callback from owning the banner it is attached to.
        if (auto shown = weak.lock()) shown->removeSelf();
        if (!alive.expired()) showNextBanner();
    };
    engine::transition::to(banner, fade);
}

}  // namespace glimmerly
