// glimmerly-levels: checks and balances level catalogues for level designers.
//
//   glimmerly-levels validate FILE
//   glimmerly-levels bounds FILE
//   glimmerly-levels simulate FILE [--plays N] [--bot NAME]... [--jobs J] [--seed S]
//                                  [--out DIR] [--check BANDS]
//
// FILE is a catalogue document (an object with "levels"; what the checks accept is in
// docs/LEVELS.md). validate prints every problem with the level's place and name.
// bounds prints the most points a play of each level can score (the companion server's
// ceiling for a reported score).
// simulate plays every level N times (200) by each bot (random, greedy and objectives,
// or those named) on J threads (every core), prints a table per level, writes
// DIR/simulation.csv, DIR/simulation.json and the difficulty curve DIR/difficulty_curve.svg
// (DIR: the current directory), and with --check holds every level to its band in the
// BANDS document (docs/LEVELS.md). Exit 0 when every level is playable (and keeps to
// its band), 1 otherwise, 2 with the usage on a bad command line or an unreadable file.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/bots.h"
#include "core/json.h"
#include "core/level.h"
#include "core/score_bound.h"
#include "tools/levels/bands.h"
#include "tools/levels/curve_svg.h"
#include "tools/levels/report.h"
#include "tools/levels/simulation.h"

namespace {

namespace levels = glimmerly::levels;

int usage() {
    std::cerr << "usage: glimmerly-levels validate FILE\n"
                 "       glimmerly-levels bounds FILE\n"
                 "       glimmerly-levels simulate FILE [--plays N] [--bot NAME]... [--jobs J] [--seed S]\n"
                 "                                      [--out DIR] [--check BANDS]\n"
                 "  FILE: a level catalogue document, an object with \"levels\"\n"
                 "  NAME: random, greedy, objectives or lookahead (random, greedy and objectives\n"
                 "        when none is named)\n"
                 "  BANDS: the win-rate bands of the levels (docs/LEVELS.md)\n";
    return 2;
}

// The document at `path`, or none (with the exit status in `status`).
std::optional<nlohmann::json> readDocument(const std::string& path, int& status) {
    std::ifstream file(path, std::ios::binary);
    std::error_code error;
    if (!file || std::filesystem::is_directory(path, error)) {
        std::cerr << path << ": cannot be read\n";
        status = 2;
        return std::nullopt;
    }
    std::stringstream text;
    text << file.rdbuf();
    std::string refusal;
    auto document = glimmerly::parseJson(text.str(), &refusal);
    if (!refusal.empty()) std::cerr << "json: " << refusal << "\n";
    if (!document) {
        std::cout << path << ": not a JSON document\n";
        status = 1;
    }
    return document;
}

// Every problem of the catalogue, printed; true when it has none.
bool playable(const std::string& path, const nlohmann::json& document) {
    auto problems = glimmerly::validateCatalogueDocument(document);
    for (const auto& problem : problems)
        std::cout << (problem.place == 0 ? path + ": " : std::string()) << problem.describe() << "\n";
    return problems.empty();
}

int validate(const std::string& path) {
    int status = 0;
    auto document = readDocument(path, status);
    if (!document) return status;
    if (!playable(path, *document)) return 1;
    std::cout << path << ": " << (*document)["levels"].size() << " levels, all playable\n";
    return 0;
}

int bounds(const std::string& path) {
    int status = 0;
    auto document = readDocument(path, status);
    if (!document) return status;
    if (!playable(path, *document)) return 1;
    for (const auto& level : glimmerly::buildLevelList((*document)["levels"])) {
        const auto bound = glimmerly::scoreBound(*level);
        std::cout << glimmerly::LevelProblem{level->index, level->name, ""}.describe()
                  << (bound ? "at most " + std::to_string(*bound) + " points" : "no bound (no moves limit, no cap on bonus seconds)")
                  << "\n";
    }
    return 0;
}

struct SimulateCommand {
    std::string catalogue;
    levels::SimulationSettings settings;
    std::filesystem::path out = ".";
    std::optional<std::string> bands;
};

bool wholeNumber(const std::string& text, long low, long high, long& value) {
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && value >= low && value <= high;
}

std::optional<SimulateCommand> parseSimulate(int argc, char** argv) {
    SimulateCommand command;
    command.catalogue = argv[2];
    command.settings.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return std::nullopt;
        const std::string value = argv[++i];
        long number = 0;
        if (option == "--plays" && wholeNumber(value, 1, 1'000'000, number)) {
            command.settings.plays = static_cast<int>(number);
        } else if (option == "--jobs" && wholeNumber(value, 1, 256, number)) {
            command.settings.jobs = static_cast<int>(number);
        } else if (option == "--seed" && wholeNumber(value, 0, 4'294'967'295L, number)) {
            command.settings.seed = static_cast<std::uint32_t>(number);
        } else if (option == "--bot" && glimmerly::makeBot(value, 0)) {
            auto& bots = command.settings.bots;
            if (std::find(bots.begin(), bots.end(), value) == bots.end()) bots.push_back(value);  // named twice, played once
        } else if (option == "--out") {
            command.out = value;
        } else if (option == "--check") {
            command.bands = value;
        } else {
            return std::nullopt;
        }
    }
    if (command.settings.bots.empty()) command.settings.bots = {"random", "greedy", "objectives"};
    return command;
}

// A bar on a terminal, a plain line every tenth of the way otherwise.
class ProgressShown {
public:
    ProgressShown() : terminal_(isatty(STDERR_FILENO) != 0) {}
    void operator()(long long done, long long total) {
        const int percent = total > 0 ? static_cast<int>(100 * done / total) : 100;
        if (terminal_) {
            constexpr int kWidth = 40;
            const int filled = percent * kWidth / 100;
            std::cerr << "\r  [" << std::string(static_cast<std::size_t>(filled), '#')
                      << std::string(static_cast<std::size_t>(kWidth - filled), '.') << "] " << percent << "%  " << done
                      << " of " << total << " plays" << std::flush;
            if (done == total) std::cerr << "\n";
        } else if (percent / 10 > lastTenth_) {
            lastTenth_ = percent / 10;
            std::cerr << "simulate: " << percent << "% (" << done << " of " << total << " plays)\n";
        }
    }

private:
    bool terminal_;
    int lastTenth_ = -1;
};

bool writeFile(const std::filesystem::path& path, const std::function<void(std::ostream&)>& write) {
    std::ofstream file(path, std::ios::binary);
    if (file) write(file);
    if (file) return true;
    std::cerr << path.string() << ": cannot be written\n";
    return false;
}

int simulate(const SimulateCommand& command) {
    int status = 0;
    auto document = readDocument(command.catalogue, status);
    if (!document) return status;
    std::optional<levels::Bands> bands;
    if (command.bands) {
        auto bandsDocument = readDocument(*command.bands, status);
        if (!bandsDocument) return status;
        std::string problem;
        bands = levels::Bands::fromJson(*bandsDocument, problem);
        if (!bands) {
            std::cout << *command.bands << ": " << problem << "\n";
            return 1;
        }
    }
    if (!playable(command.catalogue, *document)) return 1;

    const auto catalogue = glimmerly::buildLevelList((*document)["levels"]);
    ProgressShown progress;
    auto report = levels::simulate(catalogue, command.settings, std::ref(progress));
    report.catalogue = command.catalogue;
    levels::writeTable(std::cout, report);

    std::error_code error;
    std::filesystem::create_directories(command.out, error);
    const bool written =
        writeFile(command.out / "simulation.csv", [&](std::ostream& out) { levels::writeCsv(out, report); }) &&
        writeFile(command.out / "simulation.json",
                  [&](std::ostream& out) { out << levels::toJson(report).dump(2) << "\n"; }) &&
        writeFile(command.out / "difficulty_curve.svg",
                  [&](std::ostream& out) { levels::writeCurveSvg(out, report, bands ? &*bands : nullptr); });
    std::printf("simulate: %lld plays of %zu levels by %zu bots in %.1f s on %d threads\n", report.totalPlays,
                report.levels.size(), command.settings.bots.size(), report.wallSeconds, command.settings.jobs);
    if (!written) return 1;

    int spoiled = 0;
    for (const auto& level : report.levels) {
        for (const auto& bot : level.bots) {
            spoiled += bot.illegalMoves;
            // Counted as losses, and a sign of a level that may never end.
            if (bot.unfinished > 0)
                std::cout << "level " << level.level << " \"" << level.name << "\": " << bot.unfinished << " of "
                          << bot.plays << " plays by " << bot.bot
                          << " were cut off before the level ended (a move cap, or no deal gave a move)\n";
        }
    }
    if (spoiled > 0) {
        std::cout << "simulate: " << spoiled << " plays were spoiled by a chain the finger could not draw\n";
        return 1;
    }
    if (!bands) return 0;
    const auto problems = bands->check(report);
    for (const auto& problem : problems) std::cout << problem << "\n";
    if (!problems.empty()) return 1;
    std::cout << "simulate: every level keeps to its band\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "validate") return validate(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "bounds") return bounds(argv[2]);
    if (argc >= 3 && std::string(argv[1]) == "simulate") {
        auto command = parseSimulate(argc, argv);
        return command ? simulate(*command) : usage();
    }
    return usage();
}
