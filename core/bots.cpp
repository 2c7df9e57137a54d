#include "core/bots.h"

#include <algorithm>
#include <array>

#include "core/objectives.h"

namespace glimmerly {

namespace {

// Orthogonal neighbours of a cell holding a dot of its colour.
int sameColourNeighbours(const BoardState& board, int cell, std::array<int, 4>& out) {
    const int color = board.dotAt(cell);
    const int column = board.columnOf(cell), row = board.rowOf(cell);
    int n = 0;
    constexpr std::array<std::pair<int, int>, 4> steps{{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};
    for (auto [dc, dr] : steps)
        if (board.dotAt(column + dc, row + dr) == color) out[static_cast<std::size_t>(n++)] = board.getMatrixIndex(column + dc, row + dr);
    return n;
}

class ChainSearch {
public:
    ChainSearch(const BoardState& board, const std::function<bool(const ChainCells&, bool)>& consider, int budget)
        : board_(board), consider_(consider), budget_(budget), inPath_(static_cast<std::size_t>(board.cellCount() + 1), 0) {}

    void run() {
        for (int start = 1; start <= board_.cellCount() && !stopped_; ++start) {
            std::array<int, 4> next{};
            if (!board_.dotAt(start) || sameColourNeighbours(board_, start, next) == 0) continue;
            path_ = {start};
            inPath_[static_cast<std::size_t>(start)] = 1;
            extend();
            inPath_[static_cast<std::size_t>(start)] = 0;
        }
    }

private:
    void extend() {
        std::array<int, 4> next{};
        const int n = sameColourNeighbours(board_, path_.back(), next);
        for (int k = 0; k < n && !stopped_; ++k) {
            const int cell = next[static_cast<std::size_t>(k)];
            if (--budget_ < 0) {
                stopped_ = true;
                return;
            }
            if (inPath_[static_cast<std::size_t>(cell)]) {
                // Back along a connector not drawn yet: the chain closes a loop there.
                if (path_.size() >= 4 && cell != path_[path_.size() - 2]) {
                    path_.push_back(cell);
                    stopped_ = !consider_(path_, true);
                    path_.pop_back();
                }
                continue;
            }
            path_.push_back(cell);
            inPath_[static_cast<std::size_t>(cell)] = 1;
            stopped_ = !consider_(path_, false);
            if (!stopped_) extend();
            inPath_[static_cast<std::size_t>(cell)] = 0;
            path_.pop_back();
        }
    }

    const BoardState& board_;
    const std::function<bool(const ChainCells&, bool)>& consider_;
    int budget_;
    std::vector<std::uint8_t> inPath_;
    ChainCells path_;
    bool stopped_ = false;
};

int dotsOfColour(const BoardState& board, int color) {
    int n = 0;
    for (int cell = 1; cell <= board.cellCount(); ++cell) n += board.dotAt(cell) == color;
    return n;
}

// A new player: a random dot that has a neighbour of its colour, then a random walk
// through such neighbours that stops now and then, closing a loop when it stumbles on one.
class RandomBot : public Bot {
public:
    explicit RandomBot(std::uint32_t seed) : random_(seed) {}
    std::string_view name() const override { return "random"; }
    int secondsPerMove() const override { return 3; }

    ChainCells choose(const PlayView& view) override {
        const auto& board = view.board;
        std::vector<int> starts;
        std::array<int, 4> next{};
        for (int cell = 1; cell <= board.cellCount(); ++cell)
            if (board.dotAt(cell) && sameColourNeighbours(board, cell, next) > 0) starts.push_back(cell);
        if (starts.empty()) return {};
        ChainCells chain{pick(starts)};
        std::bernoulli_distribution goOn(0.55);
        do {
            const int n = sameColourNeighbours(board, chain.back(), next);
            std::vector<int> fresh, closing;
            for (int k = 0; k < n; ++k) {
                const int cell = next[static_cast<std::size_t>(k)];
                if (std::find(chain.begin(), chain.end(), cell) == chain.end()) fresh.push_back(cell);
                else if (chain.size() >= 4 && cell != chain[chain.size() - 2]) closing.push_back(cell);
            }
            if (!closing.empty() && goOn(random_)) {
                chain.push_back(pick(closing));
                break;
            }
            if (fresh.empty()) break;
            chain.push_back(pick(fresh));
        } while (chain.size() < 2 || goOn(random_));
        return chain;
    }

private:
    int pick(const std::vector<int>& cells) {
        return cells[std::uniform_int_distribution<std::size_t>(0, cells.size() - 1)(random_)];
    }
    std::mt19937 random_;
};

// The move worth the most points now; among equals, one at random.
class GreedyBot : public Bot {
public:
    explicit GreedyBot(std::uint32_t seed) : random_(seed) {}
    std::string_view name() const override { return "greedy"; }
    int secondsPerMove() const override { return 2; }

    ChainCells choose(const PlayView& view) override {
        const auto& board = view.board;
        std::array<int, 6> ofColour{};
        for (int cell = 1; cell <= board.cellCount(); ++cell) ++ofColour[static_cast<std::size_t>(board.dotAt(cell))];
        ChainCells best;
        int bestPoints = -1, ties = 0;
        forEachCandidateChain(board, [&](const ChainCells& chain, bool loop) {
            const int n = loop ? static_cast<int>(chain.size()) - 1 : static_cast<int>(chain.size());
            const int points =
                (loop ? ofColour[static_cast<std::size_t>(board.dotAt(chain.front()))] : n) + Scoring::lengthBonus(n);
            if (points > bestPoints) {
                bestPoints = points;
                best = chain;
                ties = 1;
            } else if (points == bestPoints && std::uniform_int_distribution<int>(0, ties++)(random_) == 0) {
                best = chain;
            }
            return true;
        });
        return best;
    }

private:
    std::mt19937 random_;
};

// Plays for the objectives: every promising move is tried out on a copy of the board by
// the rules of a chain, and judged by what it does for the objectives and for a win.
// How far an objective player looks and how much it goes for loops. The skilled one
// plays as a person who knows the game: it seeks loops (they clear a whole colour, give
// moves or seconds back and set up the next loop), looks one move further on a wider
// shortlist and trusts what it sees there more.
struct Style {
    const char* name;
    int lookahead;               // moves looked further
    std::size_t shortlist;       // of those, the best few
    double followUpWeight;       // how much of the best move after counts
    double loopWorth;            // a loop's worth beyond its points, in the first guess
    double loopBonus;            // and once tried out
};
constexpr Style kObjectivesStyle{"objectives", 0, 0, 0, 30, 0};
constexpr Style kLookaheadStyle{"lookahead", 1, 5, 0.7, 30, 0};
constexpr Style kSkilledStyle{"skilled", 1, 8, 0.9, 90, 60};

class ObjectivesBot : public Bot {
public:
    ObjectivesBot(std::uint32_t seed, const Style& style) : random_(seed), style_(style) {}
    std::string_view name() const override { return style_.name; }
    int secondsPerMove() const override { return 2; }

    ChainCells choose(const PlayView& view) override {
        struct Judged {
            double value;
            ChainCells chain;
        };
        std::vector<Judged> judged;
        for (auto& candidate : shortlist(view, kShortlist)) {
            const double value = valueOf(view, candidate);
            judged.push_back({value, std::move(candidate)});
        }
        if (judged.empty()) return {};
        auto byValue = [](const Judged& a, const Judged& b) { return a.value > b.value; };
        std::sort(judged.begin(), judged.end(), byValue);
        if (style_.lookahead > 0) {
            // The best few, each with most of the best move that can follow it.
            const auto few = std::min(judged.size(), style_.shortlist);
            for (std::size_t k = 0; k < few; ++k)
                judged[k].value += style_.followUpWeight * bestFollowUp(view, judged[k].chain);
            std::sort(judged.begin(), judged.begin() + static_cast<std::ptrdiff_t>(few), byValue);
        }
        return judged.front().chain;
    }

private:
    static constexpr std::size_t kShortlist = 24;
    static constexpr double kOvershoot = -1e6;   // an "exactly" or "at most" gone over: failed for good
    static constexpr double kLosingEnd = -5e5;   // objectives met short of the score a win needs
    static constexpr double kWinningEnd = 5000;

    // A first guess of a move's worth: its points, more for a loop, for animals it takes
    // and for cells under a cupcake or a bubble.
    double guess(const PlayView& view, const ChainCells& chain, bool loop) const {
        const auto& board = view.board;
        double worth = pointsOf(board, chain, loop);
        if (loop) worth += style_.loopWorth + 60.0 * static_cast<double>(board.animalsInsideLoop(chain).size());
        for (int cell : chain) {
            if (board.bubbleAt(cell)) worth += 10;
            for (int row = board.rowOf(cell) - 1; row >= 1; --row)
                if (board.cupcakeAt(board.getMatrixIndex(board.columnOf(cell), row))) worth += 20;
        }
        return worth;
    }

    // The `size` moves of the best first guess (a little noise keeps equals apart).
    std::vector<ChainCells> shortlist(const PlayView& view, std::size_t size) {
        struct Scored {
            double worth;
            ChainCells chain;
        };
        std::vector<Scored> kept;
        double floor = -1;
        auto better = [](const Scored& a, const Scored& b) { return a.worth > b.worth; };
        forEachCandidateChain(view.board, [&](const ChainCells& chain, bool loop) {
            const double worth = guess(view, chain, loop) + std::uniform_real_distribution<double>(0, 0.5)(random_);
            if (worth <= floor) return true;
            kept.push_back({worth, chain});
            if (kept.size() >= 2 * size) {
                std::nth_element(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(size - 1), kept.end(), better);
                kept.resize(size);
                floor = kept.back().worth;
            }
            return true;
        });
        std::sort(kept.begin(), kept.end(), better);
        if (kept.size() > size) kept.resize(size);
        std::vector<ChainCells> chosen;
        for (auto& scored : kept) chosen.push_back(std::move(scored.chain));
        return chosen;
    }

    // The worth of the best of a few moves after this one, on the board it leaves.
    double bestFollowUp(const PlayView& view, const ChainCells& chain) {
        BoardState trial(view.board, random_);
        auto bonuses = view.bonuses;
        auto round = view.round;
        const auto after = tryOut(trial, chain, bonuses, round);
        if (after.over) return 0;
        PlayView next{trial, round, bonuses};
        double best = 0;
        for (const auto& candidate : shortlist(next, style_.shortlist)) best = std::max(best, valueOf(next, candidate));
        return best;
    }

    // A move played on the trial board and counted by the trial round: what it is worth,
    // and whether the level ends with it.
    struct TriedOut {
        double value = 0;
        bool over = false;
    };
    TriedOut tryOut(BoardState& trial, const ChainCells& chain, Scoring::Bonuses& bonuses, Round& round) {
        const double heightBefore = cupcakeHeight(trial, round.objectives());
        const auto move = Scoring::playChain(trial, chain, bonuses, {});
        TriedOut tried;
        tried.value = move.points + 5 * move.bonusTime + 20 * move.movesBack + (move.loop ? style_.loopBonus : 0);
        // Cupcakes still wanted count for every row they come down.
        tried.value += 40 * (heightBefore - cupcakeHeight(trial, round.objectives()));
        counted_.clear();
        for (const auto& objective : round.objectives()) counted_.push_back(objective.currentValue);
        round.count(GameEvent::ofChain(move));
        for (std::size_t k = 0; k < counted_.size(); ++k) {
            const auto& objective = round.objectives()[k];
            if (!objective.targetValue || *objective.targetValue <= 0) continue;
            const double target = *objective.targetValue, was = counted_[k], now = objective.currentValue;
            if (hasObjectiveFailedPermanently(objective)) {
                tried.value += kOvershoot;
                continue;
            }
            if (objective.targetValueType == ObjectiveSpec::kTargetValueMax) continue;
            if (was < target) tried.value += 1000 * (std::min(now, target) - was) / target + (now >= target ? 300 : 0);
        }
        if (!round.objectives().empty() && round.allObjectivesMet()) {
            // The level ends here: a win only with the score a win needs, frenzy included.
            const auto frenzy = Round::frenzyPlan(round.level(), round.tally());
            const double final = round.score() + (frenzy ? frenzy->units * frenzy->bonusPerUnit : 0);
            tried.value += Round::isWon(round.level(), final, true) ? kWinningEnd : kLosingEnd;
            tried.over = true;
        }
        tried.over = tried.over || (round.movesLeft() && *round.movesLeft() <= 0);
        return tried;
    }

    // The rows the cupcakes an open objective still wants have yet to come down.
    static double cupcakeHeight(const BoardState& board, const std::vector<ObjectiveSpec>& objectives) {
        double height = 0;
        for (int cell = 1; cell <= board.cellCount(); ++cell) {
            const int type = board.cupcakeAt(cell);
            if (!type) continue;
            const bool wanted = std::any_of(objectives.begin(), objectives.end(), [type](const ObjectiveSpec& o) {
                return o.type == ObjectiveSpec::kTypeDrops && o.dropObj == type && !isObjectiveCompleted(o);
            });
            if (wanted) height += board.getBottomRowOfColumn(board.columnOf(cell)).value_or(0) - board.rowOf(cell);
        }
        return height;
    }

    double valueOf(const PlayView& view, const ChainCells& chain) {
        BoardState trial(view.board, random_);
        auto bonuses = view.bonuses;
        auto round = view.round;
        return tryOut(trial, chain, bonuses, round).value;
    }

    std::mt19937 random_;
    Style style_;
    std::vector<double> counted_;  // the objectives' counts before a tried-out move
};

}  // namespace

void forEachCandidateChain(const BoardState& board, const std::function<bool(const ChainCells&, bool)>& consider,
                           int budget) {
    ChainSearch(board, consider, budget).run();
}

int pointsOf(const BoardState& board, const ChainCells& chain, bool loop) {
    const int n = loop ? static_cast<int>(chain.size()) - 1 : static_cast<int>(chain.size());
    return (loop ? dotsOfColour(board, board.dotAt(chain.front())) : n) + Scoring::lengthBonus(n);
}

const std::vector<std::string>& botNames() {
    static const std::vector<std::string> names{"random", "greedy", "objectives", "lookahead", "skilled"};
    return names;
}

std::unique_ptr<Bot> makeBot(std::string_view name, std::uint32_t seed) {
    if (name == "random") return std::make_unique<RandomBot>(seed);
    if (name == "greedy") return std::make_unique<GreedyBot>(seed);
    for (const Style* style : {&kObjectivesStyle, &kLookaheadStyle, &kSkilledStyle})
        if (name == style->name) return std::make_unique<ObjectivesBot>(seed, *style);
    return nullptr;
}

}  // namespace glimmerly
