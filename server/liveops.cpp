/*
 * Joins the level catalogue, the bands document, the simulation's CSV and the reported statistics
 * into one JSON row per catalogue level, and holds the page that draws them. data() reads the
 * documents independently: one that is missing or unreadable adds a line to the problems list
 * instead of failing the call. The level number, counted from 1 by position in the catalogue, ties
 * the sources together. observed() and predicted() give the two sides of a row the same measures,
 * and the page relies on their field names and on null for an absent value. Nothing is kept
 * between calls.
 */
#include "server/liveops.h"

#include <map>
#include <sstream>

#include "core/json.h"
#include "core/level.h"
#include "tools/levels/bands.h"

namespace glimmerly::server {

using nlohmann::json;

namespace {

struct Predicted {
    double winRate = 0, movesLeftMean = 0, secondsLeftMean = 0;
    double stars[4] = {0, 0, 0, 0};  // plays by stars, 0 a loss
    std::int64_t plays = 0;
};

// Splits one CSV line at the commas outside quotes and drops the quote marks themselves, so
// "a,b",c gives the two cells a,b and c.
std::vector<std::string> splitCsv(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            cells.push_back(cell);
            // Carriage returns are skipped below, so the last column's name and value still match
            // in a file with CRLF line ends.
            cell.clear();
        } else if (c != '\r') {
            cell += c;
        }
    }
    // The last cell has no comma after it. An empty line therefore gives one empty cell rather
    // than none.
    cells.push_back(cell);
    return cells;
}

// The simulation's rows of kBot, by level.
std::map<int, Predicted> predictions(const std::string& csv) {
    std::map<int, Predicted> out;
    std::istringstream lines(csv);
    std::string line;
    // An empty map is the answer for an empty file or an unsuitable header; data() reports it as a
    // missing simulation.
    if (!std::getline(lines, line)) return out;
    std::map<std::string, std::size_t> column;
    const auto names = splitCsv(line);
    // Cells are found by column name, so the simulation may reorder its columns or add others
    // without a change here.
    for (std::size_t i = 0; i < names.size(); ++i) column[names[i]] = i;
    // Looking up an absent name with column[] would insert it with index 0 and read the first
    // cell, so a header lacking one of these names is turned away before any row is read.
    for (const char* needed : {"level", "bot", "plays", "win_rate", "stars_0", "stars_3", "moves_left_mean", "seconds_left_mean"})
        if (!column.count(needed)) return out;
    while (std::getline(lines, line)) {
        const auto cells = splitCsv(line);
        // The size test comes first: it guarantees that each index taken from the header is within
        // this row.
        if (cells.size() != names.size() || cells[column["bot"]] != LiveOps::kBot) continue;
        // std::stod and its kin throw on an empty or non-numeric cell. The map is written only by
        // the last statement, so a row that fails halfway leaves no partial entry; of two good
        // rows for one level, the later wins.
        try {
            Predicted p;
            p.plays = std::stoll(cells[column["plays"]]);
            p.winRate = std::stod(cells[column["win_rate"]]);
            for (int s = 0; s < 4; ++s) p.stars[s] = std::stod(cells[column["stars_" + std::to_string(s)]]);
            p.movesLeftMean = std::stod(cells[column["moves_left_mean"]]);
            p.secondsLeftMean = std::stod(cells[column["seconds_left_mean"]]);
            out[std::stoi(cells[column["level"]])] = p;
        } catch (const std::exception&) {
            // A malformed row predicts nothing for its level.
        }
    }
    return out;
}

// Gives null instead of dividing by zero: 3 of 4 is 0.75, 0 of 0 is null, which the page shows as
// a dash.
json ratio(double part, double whole) { return whole > 0 ? json(part / whole) : json(nullptr); }

json observed(const LevelStatsEntry* e, bool timed) {
    // A level without statistics gets zero counts and null means, so the page can sum plays over
    // all rows without a special case.
    if (!e) return {{"plays", 0}, {"wins", 0}, {"winRate", nullptr}, {"starsMean", nullptr}, {"leftMean", nullptr}};
    // Stars and what was left are averaged over wins, not plays. With 10 wins, of which 2 gave one
    // star, 3 two and 5 three, starsMean is (2 + 6 + 15) / 10 = 2.3.
    const double wins = static_cast<double>(e->numSuccess);
    return {{"plays", e->numPlayed},
            {"wins", e->numSuccess},
            {"winRate", ratio(wins, static_cast<double>(e->numPlayed))},
            {"stars", {e->total1Stars, e->total2Stars, e->total3Stars}},
            {"starsMean", ratio(e->total1Stars + 2.0 * e->total2Stars + 3.0 * e->total3Stars, wins)},
            {"leftMean", ratio(static_cast<double>(timed ? e->totalTimeLeftOnSuccess : e->totalMovesLeftOnSuccess), wins)}};
}

// The band comes from another document than the simulated plays, so it is reported even when p is
// null.
json predicted(const Predicted* p, std::optional<levels::Band> band, bool timed) {
    json out = {{"bot", LiveOps::kBot}, {"band", band ? json::array({band->low, band->high}) : json(nullptr)}};
    if (!p) {
        // The fields must be null and not left out: the plot keeps the levels whose winRate !==
        // null, and an undefined one would pass that test.
        out["winRate"] = out["starsMean"] = out["leftMean"] = nullptr;
        return out;
    }
    // stars[0] counts losses and is left out, which makes the mean comparable with the observed
    // one. For 4, 1, 2 and 3 plays by stars, it is (1 + 4 + 9) / 6, about 2.33. Only proportions
    // matter, so counts and shares give the same result.
    const double wins = p->stars[1] + p->stars[2] + p->stars[3];
    out["winRate"] = p->winRate;
    out["starsMean"] = ratio(p->stars[1] + 2 * p->stars[2] + 3 * p->stars[3], wins);
    out["leftMean"] = timed ? p->secondsLeftMean : p->movesLeftMean;
    return out;
}

}  // namespace

// The catalogue decides which rows exist: statistics or simulated plays for a level it does not
// list are left out, and without a catalogue the list is empty. A listed level with no data from
// the other sources still gets its row.
json LiveOps::data(const std::string* catalogue, const std::string* bandsText, const std::string* simulation,
                   const std::vector<LevelStatsEntry>& stats) {
    json problems = json::array();
    std::optional<levels::Bands> bands;
    if (bandsText) {
        std::string problem;
        auto document = parseJson(*bandsText);
        if (document) bands = levels::Bands::fromJson(*document, problem);
        // The parser's failure and the bands' own complaint are told apart, since problem is
        // filled in only once there is a document to examine.
        if (!bands) problems.push_back("the bands: " + (document ? problem : std::string("not a JSON document")));
    } else {
        problems.push_back("no bands");
    }
    const auto predictedByLevel = simulation ? predictions(*simulation) : std::map<int, Predicted>{};
    if (predictedByLevel.empty()) problems.push_back("no simulated plays of the " + std::string(kBot) + " bot");
    // Points into stats instead of copying, which holds as long as the caller's vector does. If a
    // level occurs twice, its last entry counts.
    std::map<int, const LevelStatsEntry*> statsByLevel;
    for (const auto& e : stats) statsByLevel[e.level] = &e;

    json rows = json::array();
    auto document = catalogue ? parseJson(*catalogue) : std::nullopt;
    // The order of the tests matters: contains() and the array check need an object, and the
    // lookup by name needs the key to be there.
    const bool listed = document && document->is_object() && document->contains("levels") && (*document)["levels"].is_array();
    if (!listed) problems.push_back("no level catalogue in service");
    // The conditional mixes an existing value with a temporary, so it yields a new json value;
    // binding it to the const reference keeps that value alive for the loop.
    const auto& levelsList = listed ? (*document)["levels"] : json::array();
    for (std::size_t i = 0; i < levelsList.size(); ++i) {
        const auto& spec = levelsList[i];
        levels::LevelOutcome outcome;
        outcome.level = static_cast<int>(i) + 1;
        // Whole division on the number less one keeps a stage's last level in its stage: level
        // kLevelsPerStage gives stage 1, and the level after it gives stage 2.
        outcome.stage = (outcome.level - 1) / kLevelsPerStage + 1;
        // spec is const, and looking up a missing key in a const json object is undefined
        // behaviour, so contains() has to come before the brackets. A name that is absent or not a
        // string becomes empty.
        outcome.name = spec.is_object() && spec.contains("name") && spec["name"].is_string() ? spec["name"].get<std::string>() : "";
        outcome.difficulty = spec.is_object() && spec.contains("difficulty") && spec["difficulty"].is_string()
                                 ? spec["difficulty"].get<std::string>()
                                 : "";
        // The key's presence alone decides. The same flag picks seconds or moves for both leftMean
        // values and names the unit in "limit", so the three must keep using it together.
        const bool timed = spec.is_object() && spec.contains("time_limit");
        const auto band = bands ? bands->bandOf(outcome, kBot) : std::nullopt;
        const auto stat = statsByLevel.find(outcome.level);
        const auto guess = predictedByLevel.find(outcome.level);
        json row = {{"level", outcome.level},
                    {"name", outcome.name},
                    {"stage", outcome.stage},
                    {"difficulty", outcome.difficulty},
                    {"limit", timed ? "time" : "moves"},
                    {"observed", observed(stat == statsByLevel.end() ? nullptr : stat->second, timed)},
                    {"predicted", predicted(guess == predictedByLevel.end() ? nullptr : &guess->second, band, timed)}};
        // The reference stays valid while "outsideBand" is added below, because json keeps its
        // objects in a std::map.
        const auto& seen = row["observed"];
        // The play count is tested before the rate, since the rate is null at zero plays and
        // get<double>() would throw. For a band of 0.4 to 0.6, 7 wins in 20 plays (0.35) mark the
        // level; the same rate over fewer plays does not, and a rate exactly on a limit is inside.
        row["outsideBand"] = band && seen["plays"].get<std::int64_t>() >= kMinPlaysToJudge &&
                             (seen["winRate"].get<double>() < band->low || seen["winRate"].get<double>() > band->high);
        rows.push_back(std::move(row));
    }
    // Both constants travel with the rows, so the page draws its stage lines and sizes its dots by
    // the numbers used here.
    return {{"levels", std::move(rows)}, {"levelsPerStage", kLevelsPerStage}, {"minPlaysToJudge", kMinPlaysToJudge},
            {"problems", std::move(problems)}};
}

// The page fetches "liveops.json" by a relative address, so the two must be served from the same
// directory. A token in the fragment is moved to sessionStorage and removed from the address, then
// sent as a Bearer header; a 401 or 403 forgets it and shows the form again. Names from the
// catalogue are set through textContent, so markup in them appears as plain text.
const char* LiveOps::page() {
    return R"PAGE(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>Glimmerly live ops</title>
<style>
body{font-family:sans-serif;background:#f6f1e7;color:#4a3b2a;margin:1.5em}
h1{color:#d9803a;font-size:1.4em;margin:0 0 .5em}
#status{margin:.5em 0;color:#7a6a55}
table{border-collapse:collapse;font-size:.85em;margin-top:1em}
th,td{padding:.25em .6em;border-bottom:1px solid #e2d8c6;text-align:right;white-space:nowrap}
th{background:#efe6d6;position:sticky;top:0}
td.name,th.name{text-align:left}
tr.outside td{background:#fbe0d6}
tr.stage-start td{border-top:2px solid #c9b89c}
svg{background:#fffaf2;border:1px solid #e2d8c6;max-width:100%}
.legend span{margin-right:1.2em}
form{margin:.5em 0}
</style></head>
<body>
<h1>Glimmerly live ops</h1>
<form id="login" hidden><label>Admin token <input id="token" type="password" autocomplete="off" size="40"></label>
<button>Show</button></form>
<div id="status">Loading...</div>
<div class="legend"><span style="color:#2f7fc1">&#9679; observed win rate</span><span style="color:#d9803a">&#9472; simulated win rate</span>
<span style="color:#9fc79a">&#9632; band</span></div>
<svg id="plot" xmlns="http://www.w3.org/2000/svg" width="960" height="260" viewBox="0 0 960 260" role="img" aria-label="win rate along the map"></svg>
<table id="levels"><thead><tr><th>level</th><th class="name">name</th><th>stage</th><th class="name">difficulty</th>
<th>plays</th><th>win rate</th><th>band</th><th>simulated</th><th>stars</th><th>simulated stars</th>
<th>left on a win</th><th>simulated left</th></tr></thead><tbody></tbody></table>
<script>
"use strict";
const SVG = "http://www.w3.org/2000/svg";
const status = document.getElementById("status");
function percent(v) { return v === null || v === undefined ? "\u2013" : Math.round(v * 100) + "%"; }
function fixed(v, digits) { return v === null || v === undefined ? "\u2013" : v.toFixed(digits); }
function cell(row, text, cls) { const td = row.insertCell(); td.textContent = text; if (cls) td.className = cls; }
function shape(parent, name, attributes) {
  const node = document.createElementNS(SVG, name);
  for (const [k, v] of Object.entries(attributes)) node.setAttribute(k, v);
  parent.appendChild(node);
  return node;
}
function drawRows(data) {
  const body = document.querySelector("#levels tbody");
  body.textContent = "";
  for (const level of data.levels) {
    const row = body.insertRow();
    row.dataset.level = level.level;
    if (level.outsideBand) row.classList.add("outside");
    if ((level.level - 1) % data.levelsPerStage === 0) row.classList.add("stage-start");
    const seen = level.observed, guess = level.predicted, unit = level.limit === "time" ? " s" : " moves";
    cell(row, level.level);
    cell(row, level.name, "name");
    cell(row, level.stage);
    cell(row, level.difficulty, "name");
    cell(row, seen.plays);
    cell(row, percent(seen.winRate));
    cell(row, guess.band ? percent(guess.band[0]) + "\u2013" + percent(guess.band[1]) : "\u2013");
    cell(row, percent(guess.winRate));
    cell(row, fixed(seen.starsMean, 2));
    cell(row, fixed(guess.starsMean, 2));
    cell(row, seen.leftMean === null ? "\u2013" : fixed(seen.leftMean, 1) + unit);
    cell(row, guess.leftMean === null ? "\u2013" : fixed(guess.leftMean, 1) + unit);
  }
}
function drawPlot(data) {
  const svg = document.getElementById("plot");
  svg.textContent = "";
  const n = Math.max(1, data.levels.length), left = 40, right = 950, top = 10, bottom = 230;
  const x = i => left + (right - left) * (n === 1 ? 0.5 : (i - 1) / (n - 1));
  const y = v => bottom - (bottom - top) * v;
  for (const v of [0, 0.25, 0.5, 0.75, 1]) {
    shape(svg, "line", {x1: left, x2: right, y1: y(v), y2: y(v), stroke: "#e2d8c6"});
    shape(svg, "text", {x: 4, y: y(v) + 4, "font-size": 11, fill: "#7a6a55"}).textContent = percent(v);
  }
  for (let s = 1; s * data.levelsPerStage < n; ++s) {
    const at = (x(s * data.levelsPerStage) + x(s * data.levelsPerStage + 1)) / 2;
    shape(svg, "line", {x1: at, x2: at, y1: top, y2: bottom, stroke: "#c9b89c", "stroke-dasharray": "4 3", class: "stage"});
  }
  const banded = data.levels.filter(l => l.predicted.band);
  if (banded.length) {
    const upper = banded.map(l => x(l.level) + "," + y(l.predicted.band[1]));
    const lower = banded.slice().reverse().map(l => x(l.level) + "," + y(l.predicted.band[0]));
    shape(svg, "polygon", {points: upper.concat(lower).join(" "), fill: "#9fc79a", "fill-opacity": 0.45, id: "band"});
  }
  const simulated = data.levels.filter(l => l.predicted.winRate !== null);
  if (simulated.length) {
    shape(svg, "polyline", {points: simulated.map(l => x(l.level) + "," + y(l.predicted.winRate)).join(" "),
                            fill: "none", stroke: "#d9803a", "stroke-width": 1.5, id: "simulated"});
  }
  for (const l of data.levels) {
    if (l.observed.winRate === null) continue;
    const dot = shape(svg, "circle", {cx: x(l.level), cy: y(l.observed.winRate), r: l.observed.plays >= data.minPlaysToJudge ? 4 : 2.5,
                                      fill: l.outsideBand ? "#c0392b" : "#2f7fc1", class: "observed", "data-level": l.level});
    shape(dot, "title", {}).textContent = "level " + l.level + ": " + percent(l.observed.winRate) + " of " + l.observed.plays + " plays";
  }
  for (let level = 1; level <= n; level += data.levelsPerStage) {
    shape(svg, "text", {x: x(level), y: 250, "font-size": 11, fill: "#7a6a55"}).textContent = "L" + level;
  }
}
async function show(token) {
  status.textContent = "Loading...";
  const answer = await fetch("liveops.json", {headers: {Authorization: "Bearer " + token}, cache: "no-store"});
  if (answer.status === 401 || answer.status === 403) {
    sessionStorage.removeItem("glimmerlyAdminToken");
    document.getElementById("login").hidden = false;
    status.textContent = "The admin token was not accepted.";
    return;
  }
  if (!answer.ok) { status.textContent = "The server answered " + answer.status + "."; return; }
  const data = await answer.json();
  drawRows(data);
  drawPlot(data);
  const plays = data.levels.reduce((sum, l) => sum + l.observed.plays, 0);
  const outside = data.levels.filter(l => l.outsideBand).length;
  status.textContent = data.levels.length + " levels, " + plays + " plays reported, " + outside + (outside === 1 ? " level" : " levels") + " outside their band" +
                       (data.problems.length ? " (" + data.problems.join("; ") + ")" : "") + ".";
}
const fromAddress = new URLSearchParams(location.hash.slice(1)).get("token");
if (fromAddress) {
  sessionStorage.setItem("glimmerlyAdminToken", fromAddress);
  history.replaceState(null, "", location.pathname);
}
document.getElementById("login").addEventListener("submit", event => {
  event.preventDefault();
  const token = document.getElementById("token").value;
  sessionStorage.setItem("glimmerlyAdminToken", token);
  document.getElementById("login").hidden = true;
  show(token).catch(e => { status.textContent = "Loading failed: " + e; });
});
const saved = sessionStorage.getItem("glimmerlyAdminToken");
if (saved) show(saved).catch(e => { status.textContent = "Loading failed: " + e; });
else { document.getElementById("login").hidden = false; status.textContent = "Give the admin token."; }
</script>
</body></html>
)PAGE";
}

}  // namespace glimmerly::server
