#pragma once

// A started app for the popups around a level, on a scene of their own: a small catalogue, taps by control id,
// the texts on screen, and recording stand-ins for the leaderboards and friend requests
// so a test sees what the popups asked of them.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "engine/assets.h"
#include "engine/runtime.h"
#include "lib/controls.h"
#include "lib/fonts.h"
#include "lib/popups.h"
#include "lib/screen_texts.h"
#include "lib/sounds.h"
#include "meta/friend_requests.h"
#include "meta/leaderboards.h"
#include "meta/level.h"
#include "started_app.h"

namespace testing_support {

class RecordingStrip : public glimmerly::LeaderboardStrip {
public:
    static std::shared_ptr<RecordingStrip> create(engine::Group& parent) {
        std::shared_ptr<RecordingStrip> strip(new RecordingStrip());
        parent.insert(strip);
        engine::Rect::create(strip.get(), 0, -53, 320, 106);
        return strip;
    }
    void close() override {
        closed = true;
        removeSelf();
    }
    bool closed = false;

private:
    RecordingStrip() = default;
};

struct RecordingLeaderboards : glimmerly::Leaderboards {
    struct Report {
        std::string levelId;
        std::int64_t points;
        double time;
        int stars;
    };
    struct Shown {
        std::string levelId;
        double fetchDelay;
        bool forceFetch;
        std::shared_ptr<RecordingStrip> strip;
    };
    void setLevelId(const std::string& id) override { levelId = id; }
    void vouchForScore(const std::string& id, std::int64_t points) override { vouched.push_back({id, points, 0, 0}); }
    void reportScore(const std::string& id, std::int64_t points, double time, int stars,
                     std::function<void()> onDone) override {
        reports.push_back({id, points, time, stars});
        answer = std::move(onDone);
    }
    std::shared_ptr<glimmerly::LeaderboardStrip> show(engine::Group& parent, double fetchDelay,
                                                      bool forceFetch) override {
        shown.push_back({levelId, fetchDelay, forceFetch, RecordingStrip::create(parent)});
        return shown.back().strip;
    }
    std::string levelId = "test";
    std::vector<Report> vouched, reports;
    std::vector<Shown> shown;
    std::function<void()> answer;  // the last report's onDone, run by the test as the server's answer
};

struct RecordingFriendRequests : glimmerly::FriendRequests {
    void askFriends(engine::Group*, const glimmerly::FriendAsk& ask, std::function<void(int)> onSent) override {
        asks.push_back(ask);
        sent.push_back(std::move(onSent));
    }
    bool getAppRequests(engine::Group*, const glimmerly::InboxOptions& options) override {
        fetches.push_back(options);
        return true;
    }
    std::vector<glimmerly::FriendAsk> asks;
    std::vector<std::function<void(int)>> sent;  // each ask's onSent, run by the test as the dialog's end
    std::vector<glimmerly::InboxOptions> fetches;
};

class PopupTest : public StartedAppTest {
protected:
    void SetUp() override {
        StartedAppTest::SetUp();
        // A bare scene under the popups: the title's own controls, texts and sounds (its
        // lives display, its logo's reveal) stay out of what the tests look at.
        t.runtime->scenes().registerScene("popup_test_scene", [] { return std::make_unique<engine::Scene>(); });
        t.runtime->scenes().gotoScene("popup_test_scene");
        app.sounds->soundsSince();
        auto recordingLeaderboards = std::make_unique<RecordingLeaderboards>();
        leaderboards = recordingLeaderboards.get();
        app.leaderboards = std::move(recordingLeaderboards);
        auto recordingRequests = std::make_unique<RecordingFriendRequests>();
        friendRequests = recordingRequests.get();
        app.friendRequests = std::move(recordingRequests);
    }

    // A 6 by 6 level with the given members on top of the bare minimum.
    static nlohmann::json level(nlohmann::json members) {
        nlohmann::json entry = {{"name", "Meadow"},      {"columns", 6},
                                {"rows", 6},             {"star_thresholds", {100, 200, 300}},
                                {"description", {"Clear the dots."}}};
        if (!members.is_null()) entry.update(members);
        return entry;
    }

    // Builds the catalogue and makes level `current` the current level.
    void catalogue(const std::vector<nlohmann::json>& entries, int current = 1) {
        app.level->buildCatalogue(entries);
        app.currentLevel = app.level->getLevel(current);
    }

    engine::Group* sceneView() { return &t.runtime->scenes().current()->view(); }

    // Taps the control with this id as the driver does, then lets as long again pass.
    bool tap(const std::string& id) {
        if (!tapControl(id)) return false;
        t.step(kTapMs);
        return true;
    }

    std::vector<std::string> popupModules() const {
        std::vector<std::string> modules;
        for (const auto& popup : app.popups->stack()) modules.push_back(popup->module);
        return modules;
    }

    // The first visible text that reads `text`, or null.
    nlohmann::json findText(const std::string& text) {
        for (const auto& shown : glimmerly::textsSnapshot(app))
            if (shown["text"] == text) return shown;
        return nullptr;
    }
    bool shows(const std::string& text) { return !findText(text).is_null(); }

    // The left and right edges of a text the snapshot lists, in content units.
    std::pair<float, float> textEdges(const nlohmann::json& shown) {
        const float width = engine::measureText(app.fonts->ttfFont(app.globals.defaultFont), shown["size"].get<float>(),
                                                shown["text"].get<std::string>())
                                .x;
        const float x = shown["x"].get<float>();
        return {x - width / 2, x + width / 2};
    }

    // How far a shown text's colour stands out from the frame drawn just right of it, as
    // readability guides count contrast (1 to 21; 3 is the least for text at a glance).
    double contrastBeside(const std::string& text) {
        const auto shown = findText(text);
        if (shown.is_null()) return 0;
        const auto shot = t.documents.path() / "contrast.png";
        if (!t.runtime->screenshot(shot)) return 0;
        SDL_Surface* loaded = IMG_Load(shot.c_str());
        if (!loaded) return 0;
        SDL_Surface* frame = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        const auto at = t.runtime->metrics().contentToPixel(textEdges(shown).second + 3, shown["y"].get<float>());
        const Uint32 pixel = static_cast<const Uint32*>(frame->pixels)[int(at.y) * frame->pitch / 4 + int(at.x)];
        SDL_FreeSurface(frame);
        auto luminance = [](double r, double g, double b) {
            auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
            return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
        };
        const auto& colour = shown["color"];
        const double ink = luminance(colour[0].get<double>() / 255, colour[1].get<double>() / 255, colour[2].get<double>() / 255);
        const double ground = luminance((pixel >> 16 & 0xFF) / 255.0, (pixel >> 8 & 0xFF) / 255.0, (pixel & 0xFF) / 255.0);
        return (std::max(ink, ground) + 0.05) / (std::min(ink, ground) + 0.05);
    }

    // Every sound of that key played since the test began.
    std::vector<nlohmann::json> soundsOf(const std::string& key) {
        for (const auto& sound : app.sounds->soundsSince()) played.push_back(sound);
        std::vector<nlohmann::json> found;
        for (const auto& sound : played)
            if (sound["key"] == key) found.push_back(sound);
        return found;
    }

    RecordingLeaderboards* leaderboards = nullptr;
    RecordingFriendRequests* friendRequests = nullptr;
    std::vector<nlohmann::json> played;
};

}  // namespace testing_support
