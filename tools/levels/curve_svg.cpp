/*
 * Draws a simulation report as a standalone SVG chart, written straight to a stream. Two small
 * functions map a level's place and a share of wins to canvas coordinates, and every layer uses
 * them, so shading, grid, lines and markers line up. SVG paints in document order, which makes the
 * order of writing the stacking order: background, bands, grid and stage marks, frame, then each
 * bot's line with its markers and legend entry. A bot is known by its index in
 * report.settings.bots, which picks its colour, its marker shape and its outcome within each
 * level.
 */
#include "tools/levels/curve_svg.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace glimmerly::levels {

namespace {

// With the margins below, the plot area is 1200 - 64 - 24 = 1112 wide and 460 - 56 - 64 = 340
// high.
constexpr double kWidth = 1200, kHeight = 460;
constexpr double kLeft = 64, kRight = 24, kTop = 56, kBottom = 64;
// simulation.cpp has a constant of the same name and value for LevelOutcome::stage. Change both
// together, or the stages drawn here will differ from those in the reports.
constexpr int kLevelsPerStage = 15;

// Okabe and Ito's colours, told apart with every kind of colour blindness.
constexpr const char* kColours[] = {"#E69F00", "#0072B2", "#009E73", "#CC79A7", "#D55E00", "#56B4E9"};

// Fixes coordinates to one decimal, which keeps long point lists short.
std::string num(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Each character is replaced on its own in one pass, so the ampersand of an entity just written is
// not escaped again.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// A marker of the bot's own shape at (x, y).
std::string marker(std::size_t bot, double x, double y, const char* colour) {
    const double r = 3.6;
    // This piece also closes the element, so each shape below has to append it last.
    const std::string fill = std::string(" fill=\"") + colour + "\" stroke=\"#FFFFFF\" stroke-width=\"0.8\"/>";
    // Four shapes against six colours: the fifth bot is a circle again but in another colour, and
    // a pair of shape and colour first repeats at the thirteenth bot.
    switch (bot % 4) {
        case 0: return "<circle cx=\"" + num(x) + "\" cy=\"" + num(y) + "\" r=\"" + num(r) + "\"" + fill;
        case 1:
            return "<rect x=\"" + num(x - r) + "\" y=\"" + num(y - r) + "\" width=\"" + num(2 * r) + "\" height=\"" +
                   num(2 * r) + "\"" + fill;
        case 2:
            return "<polygon points=\"" + num(x) + "," + num(y - r - 0.8) + " " + num(x + r + 0.6) + "," + num(y + r) +
                   " " + num(x - r - 0.6) + "," + num(y + r) + "\"" + fill;
        default:
            return "<polygon points=\"" + num(x) + "," + num(y - r - 1) + " " + num(x + r + 1) + "," + num(y) + " " +
                   num(x) + "," + num(y + r + 1) + " " + num(x - r - 1) + "," + num(y) + "\"" + fill;
    }
}

}  // namespace

void writeCurveSvg(std::ostream& out, const SimulationReport& report, const Bands* bands) {
    const auto& levels = report.levels;
    // At least 1, so that an empty report doesn't make xOf divide by zero; it still gets a frame
    // and one empty stage.
    const int count = std::max<int>(1, static_cast<int>(levels.size()));
    const double plotWidth = kWidth - kLeft - kRight, plotHeight = kHeight - kTop - kBottom;
    // A whole place is the middle of its column and a half place is an edge. With 60 levels a
    // column is about 18.5 wide, so place 1 lies at about 73.3 and place 0.5 at the left edge, 64.
    const auto xOf = [&](double place) { return kLeft + (place - 0.5) / count * plotWidth; };  // place from 1
    // SVG's y grows downwards, hence 1 - share: a share of 1 lies at 56 and a share of 0 at 396.
    const auto yOf = [&](double share) { return kTop + (1 - share) * plotHeight; };

    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight
        << "\" viewBox=\"0 0 " << kWidth << ' ' << kHeight << "\" font-family=\"Comfortaa, sans-serif\">\n";
    out << "<rect width=\"100%\" height=\"100%\" fill=\"#FFF6DF\"/>\n";
    out << "<text x=\"" << kLeft << "\" y=\"28\" font-size=\"18\" fill=\"#4A2E14\">Difficulty curve: share of "
        << report.settings.plays << " plays won, by level and bot</text>\n";

    // Every bot's band, in the bot's colour, shaded behind everything: a level is balanced
    // for the casual player and the skilled one at once.
    if (bands) {
        std::string shaded;
        for (std::size_t b = 0; b < report.settings.bots.size(); ++b) {
            const std::string& bot = report.settings.bots[b];
            // Tracks whether this bot had a band on some level, so the caption names only bots
            // whose shading is in the picture.
            bool any = false;
            for (std::size_t i = 0; i < levels.size(); ++i) {
                auto band = bands->bandOf(levels[i], bot);
                if (!band) continue;
                any = true;
                // The index i counts from 0, so i + 0.5 is the left edge of the column of place i
                // + 1. A band of 0.3 to 0.8 runs from y 124 to y 294, a height of 170.
                out << "<rect x=\"" << num(xOf(i + 0.5)) << "\" y=\"" << num(yOf(band->high)) << "\" width=\""
                    << num(plotWidth / count) << "\" height=\"" << num(yOf(band->low) - yOf(band->high))
                    << "\" fill=\"" << kColours[b % std::size(kColours)] << "\" fill-opacity=\"0.12\"/>\n";
            }
            if (any) shaded += (shaded.empty() ? "" : ", ") + escaped(bot);
        }
        if (!shaded.empty())
            out << "<text x=\"" << kWidth - kRight << "\" y=\"28\" font-size=\"12\" fill=\"#4A2E14\" "
                   "text-anchor=\"end\">shaded: the bands of " << shaded << "</text>\n";
    }

    // Axes and grid.
    for (int tenth = 0; tenth <= 10; tenth += 2) {
        // Dividing by 10.0 keeps the fraction; integer division would put the lines below 100% at
        // 0.
        const double y = yOf(tenth / 10.0);
        out << "<line x1=\"" << kLeft << "\" y1=\"" << num(y) << "\" x2=\"" << kWidth - kRight << "\" y2=\"" << num(y)
            << "\" stroke=\"#EAD9B0\" stroke-width=\"1\"/>\n";
        out << "<text x=\"" << kLeft - 8 << "\" y=\"" << num(y + 4) << "\" font-size=\"11\" fill=\"#4A2E14\" "
               "text-anchor=\"end\">" << tenth * 10 << "%</text>\n";
    }
    // Stage boundaries, each stage named over its levels.
    for (int first = 1; first <= count; first += kLevelsPerStage) {
        // The first stage starts at the frame and needs no line. The second gets one at place
        // 15.5, halfway between the levels on either side.
        if (first > 1)
            out << "<line x1=\"" << num(xOf(first - 0.5)) << "\" y1=\"" << kTop - 6 << "\" x2=\"" << num(xOf(first - 0.5))
                << "\" y2=\"" << kTop + plotHeight << "\" stroke=\"#8B5A2B\" stroke-width=\"1.5\" "
                   "stroke-dasharray=\"5 4\"/>\n";
        // Averages the stage's first and last place, with the last cut to the levels there are:
        // for 20 levels the second stage spans 16 to 20 and its name is centred on 18.
        const double middle = xOf(std::min(first + kLevelsPerStage - 1, count) / 2.0 + first / 2.0);
        out << "<text x=\"" << num(middle) << "\" y=\"" << kTop - 10 << "\" font-size=\"12\" fill=\"#8B5A2B\" "
               "text-anchor=\"middle\">Stage " << (first - 1) / kLevelsPerStage + 1 << "</text>\n";
    }
    for (int level = 1; level <= count; ++level) {
        if (level != 1 && level % 5 != 0) continue;
        out << "<text x=\"" << num(xOf(level)) << "\" y=\"" << kTop + plotHeight + 16 << "\" font-size=\"10\" "
               "fill=\"#4A2E14\" text-anchor=\"middle\">" << level << "</text>\n";
    }
    out << "<text x=\"" << num(kLeft + plotWidth / 2) << "\" y=\"" << kHeight - 30
        << "\" font-size=\"12\" fill=\"#4A2E14\" text-anchor=\"middle\">level</text>\n";
    out << "<rect x=\"" << kLeft << "\" y=\"" << kTop << "\" width=\"" << num(plotWidth) << "\" height=\"" << num(plotHeight)
        << "\" fill=\"none\" stroke=\"#5E3B1C\" stroke-width=\"1.2\"/>\n";

    // One line and one marker shape per bot, with the legend under the plot.
    for (std::size_t b = 0; b < report.settings.bots.size(); ++b) {
        const char* colour = kColours[b % std::size(kColours)];
        std::string points;
        // Outcomes are matched to bots by position. A level with no outcome at this index is
        // skipped, and the line joins its neighbours directly.
        for (std::size_t i = 0; i < levels.size(); ++i)
            if (b < levels[i].bots.size())
                points += num(xOf(i + 1.0)) + "," + num(yOf(levels[i].bots[b].winRate())) + " ";
        out << "<polyline points=\"" << points << "\" fill=\"none\" stroke=\"" << colour
            << "\" stroke-width=\"1.8\" stroke-linejoin=\"round\"/>\n";
        // A second pass after the polyline, so that the markers lie on top of the line.
        for (std::size_t i = 0; i < levels.size(); ++i)
            if (b < levels[i].bots.size()) out << marker(b, xOf(i + 1.0), yOf(levels[i].bots[b].winRate()), colour) << "\n";
        // Legend entries stand 140 units apart whatever the length of the names, so the third
        // bot's starts at 64 + 280 = 344.
        const double legendX = kLeft + 140.0 * static_cast<double>(b), legendY = kHeight - 12;
        out << marker(b, legendX + 6, legendY - 4, colour) << "\n";
        out << "<text x=\"" << num(legendX + 16) << "\" y=\"" << num(legendY) << "\" font-size=\"12\" fill=\"#4A2E14\">"
            << escaped(report.settings.bots[b]) << "</text>\n";
    }
    out << "</svg>\n";
}

}  // namespace glimmerly::levels
