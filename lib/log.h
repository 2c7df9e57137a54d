#pragma once

// The on-screen log: short numbered labels on top of everything, one per row,
// each also printed to the console. Touching a label removes it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.h"
#include "lib/colors.h"

namespace glimmerly {

struct LibContext;

struct LogOptions {
    engine::Color textColor = colors::white;
    engine::Color bgColor = colors::verydarkblue;
    std::optional<int> pos{};  // sets both the row and the running number
    double time = 10000;     // ms on screen; 0 or less: stays until touched
    float fontSize = 9;
    int fontNum = 0;
    bool dontPrint = false;
};

class Log {
public:
    static constexpr int kRows = 18;
    static constexpr int kGearRows = 8;

    explicit Log(LibContext& app);
    ~Log();

    void show(const std::string& text, const LogOptions& options = {});
    // A console line only.
    void print(const std::string& line) const;

    int rows() const;
    // The labels on screen, {"n","row","text"}, oldest first.
    nlohmann::json snapshot() const;

private:
    struct Label {
        int n = 0;
        int row = 0;
        std::string text;
        std::weak_ptr<engine::Group> group;
    };

    LibContext& app_;
    std::vector<Label> labels_;
    int lastNumber_ = 0;
    int lastRow_ = 0;
};

}  // namespace glimmerly
