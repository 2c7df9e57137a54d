#pragma once

// What a module of play/ may reach: the layers below and the board and play modules.

#include <memory>
#include <random>

#include "meta/meta_context.h"

namespace glimmerly {

class Board;
class Chain;
class DotModule;
class GameEvents;
class GameplayUtils;
class Gauge;
class LineModule;
class Objective;
class ResultPopup;
class Tips;
class TutorialPointer;

struct PlayContext : MetaContext {
    std::mt19937& random;  // what is dealt
    std::unique_ptr<GameEvents>& gameEvents;
    std::unique_ptr<GameplayUtils>& gameplayUtils;
    std::unique_ptr<Objective>& objective;
    std::unique_ptr<Gauge>& gauge;
    std::unique_ptr<DotModule>& dot;
    std::unique_ptr<LineModule>& line;
    std::unique_ptr<Tips>& tips;
    std::unique_ptr<TutorialPointer>& tutorialPointer;
    std::unique_ptr<Chain>& chain;
    std::unique_ptr<Board>& board;
    std::unique_ptr<ResultPopup>& popupResultQuarn;  // screens/popup_result_quarn
    bool& inPopperMode;
};

}  // namespace glimmerly
