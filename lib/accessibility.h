#pragma once

// Play for everyone: the player's two options, chosen on the title and kept in
// "accessibility.txt". With colour-blind symbols each dot colour carries its own clear
// symbol, on the dots and on the objective icons; with calm motion the endless
// animations stand still and bursts stay small.

#include <string>

namespace glimmerly {

struct LibContext;

class Accessibility {
public:
    // The symbol of each dot colour: 1 blue a ring, 2 green a triangle, 3 purple a
    // square, 4 red a heart, 5 yellow a star.
    static std::string symbolImageFile(int color);

    explicit Accessibility(LibContext& app);

    bool colorBlind() const { return colorBlind_; }
    bool reducedMotion() const { return reducedMotion_; }
    // Each saves the record; calm motion stops or restarts the endless animations at once.
    void setColorBlind(bool on);
    void setReducedMotion(bool on);

private:
    void load();
    void save() const;
    LibContext& app_;
    bool colorBlind_ = false;
    bool reducedMotion_ = false;
};

}  // namespace glimmerly
