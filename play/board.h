#pragma once

// The board of the level being played as a whole: its set-up from the level spec, the
// animals and cupcakes brought on while the level's lists last, and the one way
// everything on it is taken away.

namespace engine {
class Group;
}

namespace glimmerly {

class App;

class Board {
public:
    static constexpr double kEndDotsTime = 500;      // dots spin away, animals fade
    static constexpr double kEndObstaclesTime = 400;  // empties and bubbles fade

    explicit Board(App& app);

    // Draws the backdrop of the current level into `group`, makes its empties, bubbles
    // and blocks (a cell named k times gets k layers), deals the first board (with the
    // level's starting colours) and brings on its first animals and cupcakes.
    void setUp(engine::Group& group);

    // While fewer stand on the board than the level allows at once and the level's list
    // lasts, the next ones come on, each taking the place of the dot in its cell.
    void bringOnAnimals(engine::Group& group);
    void bringOnCupcakes(engine::Group& group);

    // The end of a level: dots spin away and animals fade out, cupcakes go at once,
    // empties and bubbles fade out; the chain is dropped. Blocks stay on screen under
    // the result.
    void clearAtEnd();
    // Everything goes at once, blocks too, and the touch on the board is forgotten.
    void removeAll();

private:
    struct Times {
        double dots, animals, obstacles;
    };
    void clear(const Times& times);
    App& app_;
};

}  // namespace glimmerly
