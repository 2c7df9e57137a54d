/*
 * Writes the game's colours, stroke width, pictures and fonts into the Globals it is given, in
 * place. The values are fixed, so applying them again changes nothing, but it overwrites whatever
 * those fields held before.
 */
#include "app/skin.h"

#include "lib/colors.h"
#include "lib/fonts.h"
#include "lib/globals.h"

namespace glimmerly::skin {

void apply(Globals& globals) {
    using namespace colors;
    globals.rowColors = {glimmerlyRowColor1, glimmerlyRowColor2, glimmerlyRowColorOver,
                         glimmerlyRowColorLine};
    // Over the orange rows: white names with a dark wood edge, the lines in dark wood.
    globals.rowTextColor = {white, rgba255(0x5E, 0x3B, 0x1C), none};
    globals.rowTextColor2 = {rgba255(0x4A, 0x2E, 0x14), none, none};
    globals.rowTextColor3 = {lightgray, black, none};
    globals.dialogStrokeColor = lightgray;
    globals.dialogFillColor = black;
    globals.dialogStrokeWidth = 3;
    globals.closeDialogButton = {"images/button_close.png", 34, 36};
    // The checked picture goes before the empty one; both are plain paths, so the compiler would
    // accept them swapped.
    globals.checkbox = {"images/checkbox_checked.png", "images/checkbox_empty.png", 30, 30};
    globals.toastFontSize = 16;
    globals.toastTextColor = white;
    globals.toastFillColor = black;
    globals.toastStrokeColor = lightgray;
    globals.defaultFont = Fonts::kGameFont;
}

}  // namespace glimmerly::skin
