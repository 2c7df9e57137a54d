/*
 * Moves a hand image along a path of dots by scheduling a whole run up front as delayed
 * transitions on the one image. TutorialPointer::create starts the first run and then a timer that
 * repeats it every period. Each run cancels what is left of the one before, and destroying the
 * hand stops both the timer and the transitions.
 */
#include "play/tutorial_pointer.h"

#include "play/dot.h"
#include "play/play_context.h"

namespace glimmerly {

TutorialHand::TutorialHand(PlayContext& app, engine::Group& boardGroup, std::vector<int> path)
    : app_(app), path_(std::move(path)) {
    // Held as the dot itself, not its cell: once this dot is removed, run does nothing, even if
    // another dot now stands there.
    if (!path_.empty()) firstDot_ = app_.dot->dots.get(path_.front());
    engine::ImageOptions options;
    options.file = "images/tutorial_hand.png";
    options.width = kSize;
    options.height = kSize;
    image_ = engine::Image::create(&boardGroup, options);
    image_->anchorX = 0;
    image_->anchorY = 0;
    image_->alpha = 0;
}

TutorialHand::~TutorialHand() { destroy(); }

double TutorialHand::period() const {
    // A path of 4 cells gives 1600 + 100 + 700 = 2400 ms; the fade-out ends at 1700, which leaves
    // the rest.
    return static_cast<double>(path_.size()) * kMoveTime + kFadeTime + kRestTime;
}

void TutorialHand::placeAt(const Dot& dot) {
    image_->x = dot.x - kOffset;
    image_->y = dot.y - kOffset;
}

void TutorialHand::run() {
    auto first = firstDot_.lock();
    if (!image_ || image_->removed() || !first || first->removed()) return;
    for (auto& move : moves_) move.cancel();
    moves_.clear();

    placeAt(*first);
    image_->alpha = 0;
    engine::TransitionOptions fadeIn;
    fadeIn.alpha = kShownAlpha;
    fadeIn.time = kFadeTime;
    moves_.push_back(engine::transition::to(image_, fadeIn));

    const auto n = path_.size();
    for (std::size_t k = 2; k <= n; ++k) {
        auto dot = app_.dot->dots.get(path_[k - 1]);
        // A cell without a dot only loses its move; later delays depend on k, so the timing holds.
        if (!dot) continue;
        engine::TransitionOptions move;
        move.x = dot->x - kOffset;
        move.y = dot->y - kOffset;
        // Moves follow on without overlap: k = 2 runs from 400 to 800 ms, k = 3 from 800 to 1200.
        move.delay = static_cast<double>(k - 1) * kMoveTime;
        move.time = kMoveTime;
        moves_.push_back(engine::transition::to(image_, move));
    }
    engine::TransitionOptions fadeOut;
    fadeOut.alpha = 0;
    fadeOut.delay = static_cast<double>(n) * kMoveTime;
    fadeOut.time = kFadeTime;
    moves_.push_back(engine::transition::to(image_, fadeOut));
}

void TutorialHand::destroy() {
    repeat_.cancel();
    for (auto& move : moves_) move.cancel();
    moves_.clear();
    if (image_) image_->removeSelf();
}

bool TutorialHand::shown() const { return image_ && !image_->removed(); }

TutorialPointer::TutorialPointer(PlayContext& app) : app_(app) {}

std::shared_ptr<TutorialHand> TutorialPointer::create(engine::Group& boardGroup, std::vector<int> path) {
    std::shared_ptr<TutorialHand> hand(new TutorialHand(app_, boardGroup, std::move(path)));
    hand->run();
    std::weak_ptr<TutorialHand> weakHand = hand;
    hand->repeat_ = engine::timer::performWithDelay(
        hand->period(),
        [weakHand](int) {
            // A strong pointer here would let the timer keep the hand alive.
            if (auto target = weakHand.lock()) target->run();
        },
        0);
    return hand;
}

}  // namespace glimmerly
