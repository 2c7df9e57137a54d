/*
 * Defines named colours as compile-time constants, converted once from 0-255 to the 0 to 1 range
 * the engine's colour type holds. Being inline, they are shared by all files that include them.
 * Two helpers derive shades from a colour without changing the constant.
 */
#pragma once

// The game's palette. Components are 0 to 1; the table below is written in 0-255.

#include <array>

#include "engine/geometry.h"

namespace glimmerly::colors {

// Leaving out the alpha gives a solid colour. Inputs are not limited, so values must already lie
// in 0 to 255.
constexpr engine::Color rgba255(int r, int g, int b, int a = 255) {
    // The float divisor matters: with integers, 128 / 255 would be 0 instead of about 0.5.
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// Same red, green and blue as black; only the zero alpha makes it invisible.
inline constexpr engine::Color none = rgba255(0, 0, 0, 0);
inline constexpr engine::Color red = rgba255(255, 96, 96);
inline constexpr engine::Color green = rgba255(128, 255, 128);
inline constexpr engine::Color blue = rgba255(100, 128, 255);
inline constexpr engine::Color yellow = rgba255(255, 255, 0);
inline constexpr engine::Color purple = rgba255(200, 142, 255);
inline constexpr engine::Color cyan = rgba255(160, 235, 225);
inline constexpr engine::Color orange = rgba255(255, 167, 0);
// Also the default picture tint of buttons, where it stands for the unchanged picture.
inline constexpr engine::Color white = rgba255(255, 255, 255);
inline constexpr engine::Color lightgray = rgba255(200, 200, 200);
// Buttons use this as their pressed fill, so changing it changes the press feedback.
inline constexpr engine::Color gray = rgba255(128, 128, 128);
// A pressed text button takes this for its label and stroke.
inline constexpr engine::Color darkgray = rgba255(64, 64, 64);
inline constexpr engine::Color verydarkgray = rgba255(32, 32, 32);
inline constexpr engine::Color black = rgba255(0, 0, 0);
inline constexpr engine::Color darkgreen = rgba255(33, 99, 33);
inline constexpr engine::Color mediumgreen = rgba255(78, 165, 78);
inline constexpr engine::Color verydarkblue = rgba255(0, 0, 50);
inline constexpr engine::Color darkred = rgba255(255, 0, 0);  // pure red, whatever the name says
inline constexpr engine::Color pleasantblue = rgba255(81, 140, 253);
inline constexpr engine::Color paleyellow = rgba255(226, 224, 204);
inline constexpr engine::Color faintyellow = rgba255(255, 248, 235);
inline constexpr engine::Color brown = rgba255(116, 70, 21);
// Default background of text buttons.
inline constexpr engine::Color buttonOrange = rgba255(255, 83, 0);
inline constexpr engine::Color lumoLightbrown = rgba255(183, 176, 145);
inline constexpr engine::Color lumoDarkgreen = rgba255(102, 140, 35);
inline constexpr engine::Color lumoLightblue = rgba255(0, 155, 220);
inline constexpr engine::Color lumoTan = rgba255(211, 204, 175);
inline constexpr engine::Color lumoTanLighter = rgba255(229, 222, 190);
inline constexpr engine::Color lumoGray = rgba255(105, 102, 87);
inline constexpr engine::Color lumoGold = rgba255(166, 120, 0);
inline constexpr engine::Color lumoOrange = rgba255(247, 102, 3);
inline constexpr engine::Color lumoBrown = rgba255(80, 78, 28);
inline constexpr engine::Color lumoBrown2 = rgba255(79, 63, 40);
inline constexpr engine::Color tambloBluegreen = rgba255(66, 199, 135);
inline constexpr engine::Color glimmerlyRowColor1 = rgba255(237, 156, 99);
inline constexpr engine::Color glimmerlyRowColor2 = rgba255(229, 127, 76);
// The same shade as lightgray but partly see-through, with an alpha of 200 / 255, about 0.78.
inline constexpr engine::Color glimmerlyRowColorOver = rgba255(200, 200, 200, 200);
inline constexpr engine::Color glimmerlyRowColorLine = rgba255(150, 50, 25);

// Red, green and blue divided (darker) or multiplied (lighter) by f; alpha unchanged.
constexpr engine::Color getDarker(engine::Color c, float f) { return {c.r / f, c.g / f, c.b / f, c.a}; }
// The result is not capped: a component of 0.8 with f 1.5 becomes 1.2. An f below 1 darkens
// instead.
constexpr engine::Color getLighter(engine::Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// Red, green and blue rounded to 0-255, as the automation driver reports colours.
std::array<int, 3> to255(engine::Color c);

}  // namespace glimmerly::colors
