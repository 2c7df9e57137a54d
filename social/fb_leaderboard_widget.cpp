/*
 * Shows a level's leaderboard as a strip of entries with a global and a friends tab. show builds a
 * Strip, sets the leaderboard's callback and then offers the login, starts a fetch or draws from
 * cache_. An answer comes back through gotLeaderBoardFromServer, which caches it and hands it to
 * the strip if that is still open and shows the same level. The strip keeps a copy of the board
 * and makes a new table for it, and again at a change of tab. The callbacks made in show hold the
 * strip weakly, since it may be closed while a timer, a login or a request is running.
 */
#include "social/fb_leaderboard_widget.h"

#include <algorithm>

#include "engine/runtime.h"
#include "engine/table_view.h"
#include "engine/timer.h"
#include "engine/transition.h"
#include "engine/util.h"
#include "lib/analytics.h"
#include "lib/buttons.h"
#include "lib/colors.h"
#include "lib/fonts.h"
#include "lib/screen.h"
#include "lib/utils.h"
#include "meta/level.h"
#include "social/app_request.h"
#include "social/fb_utils.h"
#include "social/row_text.h"
#include "social/social_context.h"

namespace glimmerly {

namespace {

// show stores its timers under these names, and close finds them by the same names to cancel them.
constexpr const char* kFetchTimer = "leaderboard fetch";
constexpr const char* kCacheTimer = "leaderboard use cache";
// Indexed by kGlobalTab and kFriendsTab, like pictures_ and labels_, so the order here must match
// those two.
constexpr const char* kTabPictures[] = {"images/leaderboard_tab_global.png", "images/leaderboard_tab_friends.png"};

// Where a touch on the pictures picks a tab, by its place on a strip as wide as the
// 320-unit screen standing on the screen's bottom at 480; a wider strip scales them.
constexpr float kGlobalTabLeft = 130, kTabSplit = 235, kTabsBottom = 440;
constexpr float kDesignWidth = 320, kDesignBottom = 480;
// On a wide screen the strip would grow as tall as the popup over it: it is never wider
// than three quarters of the screen's height.
constexpr float kWidestToScreenHeight = 0.75f;

constexpr float kFetchingY = 15, kStripY = 13.5f, kConnectY = 15;
// The labels on the art: the tabs' band is the top seventh of the picture.
constexpr float kLabelBand = 34.0f / 240.0f, kTitleX = 65, kLabelSize = 13;
constexpr engine::Color kWoodText = colors::rgba255(0x4A, 0x2E, 0x14);
constexpr engine::Color kWoodOutline = colors::rgba255(0x5E, 0x3B, 0x1C);
constexpr float kStripInset = 6;
constexpr float kTextSize = 14;
constexpr float kConnectWidth = 200.75f, kConnectHeight = 35;
constexpr float kEntryWidth = 73.5f, kEntryHeight = 76.1f;
constexpr float kPictureScale = 0.75f, kPictureX = 5, kPictureY = -15;
constexpr float kRankX = -30, kRankY = -22;
constexpr float kNameX = 5, kNameY = 12, kNameWidth = 54, kNameMinSize = 10;
constexpr float kPointsX = 5, kPointsY = 26;
constexpr float kHeartWidth = 24, kHeartHeight = 19.6f, kHeartX = -23, kHeartY = 0, kHeartPressed = 1.2f;
constexpr float kCrownWidth = 42.75f, kCrownHeight = 16.5f, kCrownRight = 5, kCrownAbove = 34;

std::string firstWord(const std::string& name) {
    // "  Ann Lee" starts at 2 and its next space is at 5, which gives "Ann". Without a later space
    // the length runs past the end and substr stops there; a name of blanks only starts at its
    // size and gives an empty string.
    const auto start = std::min(name.find_first_not_of(' '), name.size());
    return name.substr(start, name.find(' ', start) - start);
}

}  // namespace

// The strip itself: the two tab pictures, the fetching text or the connect button, and
// the entries of the selected tab.
class FbLeaderboardWidget::Strip final : public LeaderboardStrip {
public:
    static std::shared_ptr<Strip> create(SocialContext& app, FbLeaderboardWidget& widget, engine::Group& parent) {
        // The constructor is private, out of reach for make_shared, hence the plain new.
        std::shared_ptr<Strip> strip(new Strip(app, widget));
        parent.insert(strip);
        strip->build();
        return strip;
    }

    void close() override {
        // Cleared first: whatever still reaches the strip later, such as an answer on its way,
        // finds isOpen false and leaves it alone.
        open_ = false;
        for (const char* key : {kFetchTimer, kCacheTimer}) {
            if (auto it = app_.utils->timerStash.find(key); it != app_.utils->timerStash.end()) it->second.cancel();
        }
        removeSelf();
    }

    bool isOpen() const { return open_ && !removed(); }
    const std::string& levelShown() const { return levelShown_; }

    void showConnect(std::function<void()> onPress) {
        // The text and the connect button share one place, 15 below the strip's middle, so one is
        // hidden while the other shows; connected changes them back.
        fetching_->isVisible = false;
        ButtonOptions options;
        options.id = "connect_button";
        options.fixedWidth = kConnectWidth;
        options.fixedHeight = kConnectHeight;
        options.text = "Connect to Facebook";
        options.fontSize = kLabelSize;
        options.emboss = true;
        options.group = this;
        connect_ = app_.buttons->newGraphical("images/button_connect_facebook.png", std::move(onPress), options);
        connect_->y = centreY_ + kConnectY;
    }

    // After the login: the button goes and the fetch's text comes.
    void connected() {
        if (connect_) connect_->removeSelf();
        fetching_->isVisible = true;
    }

    void hideEntries() {
        if (table_) table_->isVisible = false;
    }

    void showEntries(const Leaderboard& board) {
        // A copy, since rows are drawn through entries() after this call has returned and the
        // cached board may be replaced meanwhile.
        board_ = board;
        populateScrollView();
    }

private:
    Strip(SocialContext& app, FbLeaderboardWidget& widget) : app_(app), widget_(widget) {}

    void build() {
        const Screen& screen = *app_.screen;
        // A screen of 320 by 480 would allow 360, so the strip takes the full 320. On 800 by 1000
        // the limit is 750 and the strip stays narrower than the screen.
        width_ = std::min(screen.screenWidth, screen.screenHeight * kWidestToScreenHeight);
        const float w = width_, h = w * kTabArtAspect;
        // The strip's own origin lies at the middle of its bottom edge and y grows downward, so
        // the art reaches from -h up at the top to 0.
        centreY_ = -h / 2;
        // An index of 12 gives "L_12". gotLeaderBoardFromServer compares this with the level of
        // the answer, so it must have the form of the ids that the leaderboard is asked for.
        levelShown_ = app_.currentLevel ? "L_" + std::to_string(app_.currentLevel->index) : "";
        for (int tab : {kGlobalTab, kFriendsTab}) {
            engine::ImageOptions art;
            art.file = kTabPictures[tab];
            art.width = w;
            art.height = h;
            pictures_[tab] = engine::Image::create(this, art);
            pictures_[tab]->y = centreY_;
            pictures_[tab]->setTouchListener([this](const engine::TouchEvent& event) { return onTabTouch(event); });
        }
        // With h at 240 this is -240 + 34 = -206, 34 below the top edge.
        const float labelY = -h + h * kLabelBand;
        auto title = engine::EmbossedText::create(
            this, defaultFontText(app_, "Leaderboard", kLabelSize, colors::white, localX(kTitleX), labelY));
        title->setEmbossColor(kWoodOutline, colors::none);
        for (int tab : {kGlobalTab, kFriendsTab}) {
            // Each label is centred in its tab: at 182.5 and 277.5 on the design strip, which is
            // 22.5 and 117.5 from the middle when the strip is 320 wide.
            const float left = tab == kGlobalTab ? kGlobalTabLeft : kTabSplit;
            const float right = tab == kGlobalTab ? kTabSplit : kDesignWidth;
            labels_[tab] =
                engine::Text::create(this, defaultFontText(app_, tab == kGlobalTab ? "Global" : "Friends", kLabelSize,
                                                           kWoodText, localX((left + right) / 2), labelY));
        }
        // Needs both pictures and both labels, so it comes after the loops that make them.
        showSelectedPicture();

        fetching_ = engine::Text::create(this, defaultFontText(app_, "Fetching leaderboard...", kTextSize,
                                                               colors::orange, 0, centreY_ + kFetchingY));
        tableY_ = centreY_ + kStripY;
        tableWidth_ = w - kStripInset;
        // The tabs as the player sees them, above the strip, for the automation driver's taps.
        const float tabsBottom = std::min(localY(kTabsBottom), tableY_ - kStripHeight / 2);
        // The areas start at the top edge, -h, so their height is the bottom minus the top,
        // tabsBottom + h. tabsBottom is the higher of the tabs' own end and the upper edge of the
        // entries, which keeps the areas clear of the entries.
        makeTabArea("tab_global", localX(kGlobalTabLeft), localX(kTabSplit), -h, tabsBottom + h);
        makeTabArea("tab_friends", localX(kTabSplit), localX(kDesignWidth), -h, tabsBottom + h);
        // The strip lies over the text once shown.
        makeTable(0);
        table_->isVisible = false;
    }

    // The strip's own place of a point given on the 320-unit design strip, and back.
    float localX(float designX) const { return (designX - kDesignWidth / 2) * width_ / kDesignWidth; }
    // The design's bottom, 480, maps to 0. The tabs' end at 440 becomes -40 on a strip 320 wide
    // and -45 on one 360 wide. Both axes scale by the width, so the art keeps its shape.
    float localY(float designY) const { return (designY - kDesignBottom) * width_ / kDesignWidth; }
    // This and designY undo localX and localY; a change to one pair must be made to the other, or
    // touches and drawing part ways.
    float designX(float x) const { return x * kDesignWidth / width_ + kDesignWidth / 2; }
    float designY(float y) const { return y * kDesignWidth / width_ + kDesignBottom; }

    void makeTabArea(const char* id, float left, float right, float top, float height) {
        auto area = engine::Rect::create(this, (left + right) / 2, top + height / 2, right - left, height);
        area->setFillColor(colors::none);
        // The area has no visible fill, so hit testing is asked for explicitly.
        area->isHitTestable = true;
        area->name = id;
        // Both areas and both pictures share this listener, which goes by the place of the touch
        // and not by the object that was hit.
        area->setTouchListener([this](const engine::TouchEvent& event) { return onTabTouch(event); });
    }

    bool onTabTouch(const engine::TouchEvent& event) {
        if (event.phase != engine::TouchPhase::began) return true;
        const auto at = contentToLocal(event.x, event.y);
        // Below the tabs nothing is picked. The touch is turned back into design units first, so
        // the limits hold at any strip width.
        if (designY(at.y) >= kTabsBottom) return true;
        const float x = designX(at.x);
        // Exactly 235 still counts as the global tab, and a touch left of 130, on the title's
        // side, picks nothing.
        if (x > kTabSplit)
            choose(kFriendsTab);
        else if (x >= kGlobalTabLeft)
            choose(kGlobalTab);
        return true;
    }

    void choose(int tab) {
        // A touch on the tab already chosen changes nothing, so the entries keep their scroll
        // place.
        if (tab == widget_.selectedTab_) return;
        // The choice is kept in the widget and not in the strip, so the next strip opens on the
        // same tab.
        widget_.selectedTab_ = tab;
        showSelectedPicture();
        // Before a board has come there is nothing to draw; showEntries later uses the tab chosen
        // by then.
        if (board_) populateScrollView();  // drawn anew, from the start
    }

    void showSelectedPicture() {
        for (int tab : {kGlobalTab, kFriendsTab}) {
            const bool lit = tab == widget_.selectedTab_;
            pictures_[tab]->isVisible = lit;
            labels_[tab]->setFillColor(lit ? kWoodText : colors::white);
        }
    }

    void makeTable(int numEntries) {
        // The number of rows is given when a table is made, so a new list means a new table, and
        // the old one must leave the display first.
        if (table_) table_->removeSelf();
        engine::TableViewOptions list;
        list.horizontal = true;
        list.y = tableY_;
        list.width = tableWidth_;
        list.height = kStripHeight;
        list.rowHeight = kEntrySpacing;
        list.numRows = numEntries;
        // rank is the row's number, counted from 1; drawEntry takes 1 off it to index the list.
        list.onRowRender = [this](engine::Group& row, int rank, float, float) { drawEntry(row, rank); };
        table_ = engine::TableView::create(this, list);
    }

    const std::vector<LeaderboardEntry>& entries() const {
        // board_ must hold a value here. That is so because rows are drawn only for a table filled
        // by populateScrollView, which runs once a board is set; the table from build has no rows.
        return widget_.selectedTab_ == kFriendsTab ? board_->friends : board_->global;
    }

    void populateScrollView() {
        // A cached board arrives by timer, so the strip may have been closed in the meantime.
        if (!isOpen()) return;
        showSelectedPicture();
        const auto& shown = entries();
        makeTable(static_cast<int>(shown.size()));
        // The entries stand where the text was; an empty list says so.
        fetching_->setText("No scores yet");
        fetching_->isVisible = shown.empty();
    }

    void drawEntry(engine::Group& row, int rank) {
        const LeaderboardEntry& entry = entries()[static_cast<std::size_t>(rank - 1)];
        auto at = engine::Group::create(&row);
        at->x = kEntryX;
        at->y = kEntryY;
        auto& group = *at;
        engine::ImageOptions background;
        background.file = "images/leaderboard_entry.png";
        background.width = kEntryWidth;
        background.height = kEntryHeight;
        engine::Image::create(&group, background);
        auto picture = app_.fbUtils->getFacebookPicAsDisplayObject(&group, entry.uid);
        picture->xScale = picture->yScale = kPictureScale;
        picture->x = kPictureX;
        picture->y = kPictureY;
        // White with a dark wood outline, so it reads over any picture.
        auto number = engine::EmbossedText::create(
            &group, defaultFontText(app_, std::to_string(rank), kTextSize, colors::white, kRankX, kRankY));
        number->setEmbossColor(kWoodOutline, kWoodOutline);
        // Only the first word of the name is shown, in a size between 14 and 10 that is chosen to
        // fit a width of 54.
        auto name = rowTextThatFits(app_, firstWord(entry.name), kTextSize, kNameMinSize, kNameWidth);
        engine::Text::create(&group,
                             defaultFontText(app_, std::move(name.text), name.size, colors::lumoBrown2, kNameX, kNameY));
        if (entry.scorePoints > 0) {
            engine::Text::create(&group, defaultFontText(app_, std::to_string(entry.scorePoints), kTextSize,
                                                         colors::lumoOrange, kPointsX, kPointsY));
        }
        // The player's own entry gets no heart, as the gift is meant for somebody else.
        if (entry.uid != app_.fbUtils->getUserId()) makeHeart(group, rank, entry.uid);
        // A first place without points gets no crown, just as an entry with 0 points shows no
        // number.
        if (rank == 1 && entry.scorePoints > 0) {
            engine::ImageOptions crown;
            crown.file = "images/leaderboard_crown.png";
            crown.width = kCrownWidth;
            crown.height = kCrownHeight;
            auto picture = engine::Image::create(&group, crown);
            picture->x = kCrownRight;
            picture->y = -kCrownAbove;
        }
    }

    // A heart sends that friend a free life, unless the touch that pressed it scrolled the strip.
    void makeHeart(engine::Group& group, int rank, const std::string& friendId) {
        engine::ImageOptions art;
        art.file = "images/heart_letter.png";
        art.width = kHeartWidth;
        art.height = kHeartHeight;
        auto heart = engine::Image::create(&group, art);
        heart->x = kHeartX;
        heart->y = kHeartY;
        heart->name = "heart_" + std::to_string(rank);
        // The heart holds its own listener, so a strong pointer in there would keep the heart
        // alive for good.
        std::weak_ptr<engine::Image> weak = heart;
        heart->setTouchListener([this, weak, friendId](const engine::TouchEvent& event) {
            auto pressed = weak.lock();
            if (!pressed || event.phase != engine::TouchPhase::began) return false;
            pressed->xScale = pressed->yScale = kHeartPressed;
            engine::TransitionOptions back;
            back.xScale = back.yScale = 1;
            back.time = kHeartBounceMs;
            // The scroll place is noted at the touch and compared when the bounce ends. If it went
            // from 0 to 36 meanwhile, the touch was a drag and no gift is sent.
            const float scrolled = table_->scrollY();
            // Held weakly, because a change of tab during the bounce replaces the table; the gift
            // is then dropped as well.
            std::weak_ptr<engine::TableView> table = table_;
            back.onComplete = [this, table, scrolled, friendId] {
                auto strip = table.lock();
                if (!isOpen() || !strip || strip->scrollY() != scrolled) return;
                app_.fbUtils->requestsDialog(giftDialogParams("life", friendId), nullptr);
                app_.analytics->logEvent("Send Life from Leaderboard");
            };
            engine::transition::to(pressed, back);
            return false;  // the strip may still scroll with it
        });
    }

    SocialContext& app_;
    FbLeaderboardWidget& widget_;
    // Set to false by close and not set again: a closed strip is not reopened, show makes a new
    // one.
    bool open_ = true;
    std::string levelShown_;
    float width_ = 0, centreY_ = 0, tableY_ = 0, tableWidth_ = 0;
    std::shared_ptr<engine::Image> pictures_[2];
    std::shared_ptr<engine::Text> labels_[2];
    std::shared_ptr<engine::Text> fetching_;
    ButtonPtr connect_;
    engine::TableViewPtr table_;
    // Empty until showEntries runs, which is how choose knows whether there is anything to draw.
    std::optional<Leaderboard> board_;
};

FbLeaderboardWidget::FbLeaderboardWidget(SocialContext& app) : app_(app) {}

FbLeaderboardWidget::~FbLeaderboardWidget() {
    // The callback set in show holds a plain this, so it must go before the widget does, or a late
    // answer would call into a destroyed object.
    if (app_.fbLeaderboard) app_.fbLeaderboard->callbackGetLeaderboard = nullptr;
}

const Leaderboard* FbLeaderboardWidget::cached(const std::string& levelId) const {
    auto it = cache_.find(levelId);
    // The pointer leads into cache_, so it is for use at once; the timer in show looks the board
    // up again and does not keep one.
    return it == cache_.end() ? nullptr : &it->second;
}

std::shared_ptr<LeaderboardStrip> FbLeaderboardWidget::show(engine::Group& parent, double fetchDelay, bool forceFetch) {
    auto strip = Strip::create(app_, *this, parent);
    std::weak_ptr<Strip> weak = strip;
    auto& leaderboard = *app_.fbLeaderboard;
    // Replaces the callback of an earlier strip, so answers go to the strip shown last. It is set
    // ahead of any fetch below.
    leaderboard.callbackGetLeaderboard = [this, weak](const std::optional<Leaderboard>& answer) {
        gotLeaderBoardFromServer(weak, answer);
    };
    auto fetch = [this, weak] {
        // Checked when the fetch is due, not when it is planned: a strip closed during the delay
        // or the login sends no request.
        if (auto shown = weak.lock(); shown && shown->isOpen()) app_.fbLeaderboard->getLeaderboard();
    };
    auto& timers = app_.utils->timerStash;
    if (!app_.fbUtils->isLoggedIn()) {
        // After the login the board is fetched without a delay, even if one is cached.
        strip->showConnect([this, weak, fetch] {
            app_.fbUtils->loginThenRunFunction([weak, fetch] {
                auto shown = weak.lock();
                if (!shown || !shown->isOpen()) return;
                shown->connected();
                fetch();
            });
        });
    } else if (forceFetch || !cached(leaderboard.levelId)) {
        // The entries stay hidden and the fetching text is seen until an answer fills the table.
        strip->hideEntries();
        if (fetchDelay > 0) {
            // Kept in the stash so that close can cancel it before it fires.
            timers[kFetchTimer] = engine::timer::performWithDelay(fetchDelay, [fetch](int) { fetch(); });
        } else {
            fetch();
        }
    } else {
        const std::string levelId = leaderboard.levelId;
        // The delay of 1 lets show return the strip before its entries are drawn. levelId is
        // copied, as the leaderboard may be set to another level before the timer fires.
        timers[kCacheTimer] = engine::timer::performWithDelay(1, [this, weak, levelId](int) {
            auto shown = weak.lock();
            const auto* board = cached(levelId);
            if (shown && board) shown->showEntries(*board);
        });
    }
    return strip;
}

void FbLeaderboardWidget::gotLeaderBoardFromServer(const std::weak_ptr<Strip>& weak,
                                                   const std::optional<Leaderboard>& answer) {
    auto strip = weak.lock();
    // An answer for a closed strip is dropped whole and does not reach the cache.
    if (!strip || !strip->isOpen()) return;
    if (!answer) {
        engine::consoleLog("leaderboard: the fetch brought no leaderboard");
        return;
    }
    // Cached before the level is compared, so an answer for another level than the one shown still
    // saves a fetch later.
    cache_[answer->levelId] = *answer;
    if (answer->levelId != strip->levelShown()) {
        engine::consoleLog("leaderboard: an answer for " + answer->levelId + " while " + strip->levelShown() +
                           " is shown");
        return;
    }
    strip->showEntries(*answer);
}

}  // namespace glimmerly
