#pragma once

// Now and then, asks the player whether they enjoy the game: one who does is sent to
// the game's rating page, one who does not is offered a feedback mail, and either
// answer ends the asking for good. "rating.txt" keeps the count of checks and the
// answers across launches.

#include <cstdint>

#include "engine/timer.h"

namespace glimmerly {

struct MetaContext;

class Rating {
public:
    static constexpr const char* kSaveFile = "rating.txt";
    static constexpr double kSecondAlertDelayMs = 33;

    struct Record {
        std::int64_t numberOfChecks = 0;
        bool optedOut = false;      // "Don't ask again"
        bool saidDontLike = false;  // "No, tell us why"
        bool alreadyRated = false;  // "Rate Now"
    };

    // Loads "rating.txt", fills the defaults and saves.
    explicit Rating(MetaContext& app);
    ~Rating();
    Rating(const Rating&) = delete;
    Rating& operator=(const Rating&) = delete;

    // Counts a check and shows the prompt at every ask_for_rating_freq_mod-th one; true
    // when it showed it. Once the player answered, nothing is counted or shown.
    bool checkforRatingPopup();
    // A lost level holds the question back until a level is won: a player is never asked
    // right after a loss, nor while out of lives.
    void levelEnded(bool won) { heldBack_ = !won; }

    const Record& record() const { return record_; }

private:
    void load();
    void save() const;
    void askEnjoying();
    void askToRate();
    void sendFeedbackMail();
    void openRatingPage();

    MetaContext& app_;
    Record record_;
    bool heldBack_ = false;
    engine::TimerHandle secondAlert_;
    int alert_ = 0;  // the prompt's alert while it is open
};

}  // namespace glimmerly
