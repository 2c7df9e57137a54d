/*
 * Runs the game from a text stream: each line that is not blank is a JSON command and gets one
 * line of JSON in reply. run() reads and writes, handle() looks the command up in a table and
 * calls the matching method, and a thrown error becomes a reply with ok false. The methods work on
 * a runtime and an App that launch() builds and end() takes down, sending touches through the
 * alert guard and moving virtual time themselves. state replies with a snapshot, parts of which
 * hold only what is new since the last one.
 */
#include "app/driver.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <limits>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/game_event.h"
#include "engine/util.h"
#include "lib/controls.h"
#include "lib/log.h"
#include "lib/popups.h"
#include "lib/screen_texts.h"
#include "lib/sounds.h"
#include "lib/toast.h"
#include "meta/catalogue_loader.h"
#include "meta/gamenetwork_utils.h"
#include "meta/progress.h"
#include "meta/settings.h"
#include "meta/level.h"
#include "play/play_snapshot.h"
#include "play/scene_play.h"
#include "screens/scene_map.h"
#include "social/fb_friends.h"
#include "social/fb_utils.h"

namespace glimmerly {

using nlohmann::json;

namespace {

// How long tap() keeps the finger down, in virtual time.
constexpr double kTapMs = 50;
// The wait between two drag points when the command gives no ms, about one frame at 60 a second.
constexpr double kDragStepMs = 16;
// A step jumps from event to event, so a day takes well under a second even with the
// lives clock ticking; a longer wait is several steps (or a wall advance, app closed).
constexpr double kLongestStepMs = 24 * 3600 * 1000;
// A drag is stepped in frames; a finger resting longer between points is a touch command.
constexpr double kLongestDragStepMs = 10'000;
// Two hands' worth: every finger a screen could tell apart.
constexpr int kFingers = 10;
// Content coordinates, far beyond any screen; more would not even fit a float.
constexpr double kFarthestCoordinate = 1'000'000;
constexpr const char* kHidden = "[hidden]";

// A refused command; caught in handle() and turned into {"ok": false, "error"}.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The result refers into the command, so it must not outlive it. A field that is present but null
// passes here and is refused by the caller's type test.
const json& field(const json& command, const char* name) {
    auto it = command.find(name);
    if (it == command.end()) throw CommandError(std::string("missing field '") + name + "'");
    return *it;
}

double number(const json& command, const char* name) {
    const json& value = field(command, name);
    if (!value.is_number()) throw CommandError(std::string("'") + name + "' must be a number");
    return value.get<double>();
}

// The fallback is for an absent field only. One of the wrong type, such as "ms": "5", is still
// refused.
double numberOr(const json& command, const char* name, double fallback) {
    return command.contains(name) ? number(command, name) : fallback;
}

double nonNegative(double value, const char* name) {
    if (value < 0) throw CommandError(std::string("'") + name + "' must not be negative");
    return value;
}

// The limit itself is allowed: for a step 86400000 passes and 86400001 is refused. why is joined
// straight to the number in the message, so it brings its own leading space.
double atMost(double value, double limit, const char* name, const std::string& why) {
    if (nonNegative(value, name) > limit) {
        throw CommandError(std::string("'") + name + "' must be at most " + std::to_string(std::llround(limit)) + why);
    }
    return value;
}

// The range is tested on the double, before the conversion. Within it a float still holds every
// whole number exactly.
float coordinate(double value, const char* name) {
    if (std::abs(value) > kFarthestCoordinate) {
        const std::string limit = std::to_string(std::llround(kFarthestCoordinate));
        throw CommandError(std::string("'") + name + "' must be from -" + limit + " to " + limit);
    }
    return static_cast<float>(value);
}

// Only a JSON true or false counts; 1 or "true" is refused and not converted.
bool flagOr(const json& command, const char* name, bool fallback) {
    if (!command.contains(name)) return fallback;
    const json& value = field(command, name);
    if (!value.is_boolean()) throw CommandError(std::string("'") + name + "' must be true or false");
    return value.get<bool>();
}

std::string text(const json& command, const char* name) {
    const json& value = field(command, name);
    if (!value.is_string()) throw CommandError(std::string("'") + name + "' must be text");
    return value.get<std::string>();
}

// Nothing for a value that is no whole number or does not fit an int: a plain
// conversion would wrap 4294967297 round to 1.
std::optional<int> asInt(const json& value) {
    // The parser stores whole numbers without a minus sign as unsigned, so they are tested first
    // and in their own type. Read as signed, 18446744073709551615 would become -1 and pass the
    // range test below.
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(number);
    }
    // A number written with a fraction, even 2.0, is stored as floating point and gives nothing.
    // What goes on from here is signed: -2147483648 fits, -2147483649 does not.
    if (!value.is_number_integer()) return std::nullopt;
    auto number = value.get<std::int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(number);
}

// Tells two refusals apart: 2.5 is no integer, while 4294967297 is one but out of range.
int integer(const json& command, const char* name) {
    const json& value = field(command, name);
    if (!value.is_number_integer()) throw CommandError(std::string("'") + name + "' must be an integer");
    auto number = asInt(value);
    if (!number) throw CommandError(std::string("'") + name + "' is out of range");
    return *number;
}

engine::TouchPhase touchPhase(const std::string& name) {
    if (name == "began") return engine::TouchPhase::began;
    if (name == "moved") return engine::TouchPhase::moved;
    if (name == "ended") return engine::TouchPhase::ended;
    if (name == "cancelled") return engine::TouchPhase::cancelled;
    throw CommandError("'phase' must be began, moved, ended or cancelled");
}

engine::Point point(const json& value) {
    // The order of the tests matters: the elements are looked at only once the value is known to
    // be an array of exactly two.
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
        throw CommandError("every point must be [x, y]");
    }
    return {coordinate(value[0].get<double>(), "x"), coordinate(value[1].get<double>(), "y")};
}

// extras must be an object, since ok is added to it as a key. Without extras the reply is just
// {"ok": true}.
json ok(json extras = json::object()) {
    extras["ok"] = true;
    return extras;
}

// Access tokens travel in queries, forms and the Authorization header; the snapshot
// shows that they were sent, never what they are.
std::string withoutSecrets(std::string text) {
    for (std::string_view key : {"ftok=", "access_token="}) {
        for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
            // The key counts only at the start of the text or right after & or ?, so a longer name
            // that merely ends in it, such as xftok=, is left alone.
            if (at != 0 && text[at - 1] != '&' && text[at - 1] != '?') continue;
            auto start = at + key.size();
            // The value runs to the next & or, for the last field, to the end of the text. In
            // a=1&ftok=abc&b=2 the key is found at 4, the value spans 9 to 12, and the result is
            // a=1&ftok=[hidden]&b=2.
            auto end = std::min(text.find('&', start), text.size());
            text.replace(start, end - start, kHidden);
        }
    }
    return text;
}

json sentRequests(std::vector<engine::SentRequest> sent) {
    json list = json::array();
    for (auto& request : sent) {
        json headers = json::object();
        for (auto& [name, value] : request.headers) {
            // The whole Authorization value is replaced, so Bearer is shown whatever scheme was
            // sent.
            headers[name] = name == "Authorization" ? std::string("Bearer ") + kHidden : value;
        }
        list.push_back({{"method", request.method},
                        {"url", withoutSecrets(request.url)},
                        {"headers", std::move(headers)},
                        {"body", withoutSecrets(request.body)},
                        {"time", request.time}});
    }
    return list;
}

// Without the sounds module, what the mixer itself played.
json mixerPlays(std::vector<engine::PlayRecord> plays) {
    json list = json::array();
    for (auto& play : plays) {
        list.push_back({{"key", play.file},
                        {"entry", 0},
                        {"volume", play.volume},
                        {"channel", play.channel},
                        {"fast", play.lowLatency},
                        {"time", play.time}});
    }
    return list;
}

json socialSnapshot(App& app) {
    // Both modules are needed, and start() makes them at different moments; until then the
    // snapshot shows null.
    if (!app.fbUtils || !app.fbFriends) return json();
    json social = app.fbUtils->snapshot();
    social["friends"] = app.fbFriends->snapshot();
    return social;
}

json openAlerts(const std::vector<engine::Alert>& alerts) {
    json list = json::array();
    for (const auto& alert : alerts) {
        list.push_back({{"title", alert.title}, {"message", alert.message}, {"buttons", alert.buttons}});
    }
    return list;
}

}  // namespace

// The game is already started when the constructor returns, so the first command finds a running
// App.
Driver::Driver(DriverOptions options) : options_(std::move(options)) { launch(); }

Driver::~Driver() { end(); }

// The runtime comes first because the App and the guard refer to it. Listening begins before
// start(), so events sent during start-up are caught too. The two counters return to 0 because the
// new runtime and App begin new lists. gameEvents_ is not cleared: events heard before a relaunch
// still appear in the next state.
void Driver::launch() {
    runtime_ = std::make_unique<engine::Runtime>(options_.runtime);
    app_ = std::make_unique<App>(*runtime_, options_.app);
    guard_ = std::make_unique<engine::AlertGuard>(*runtime_);
    hearing_ = app_->gameEvents->listen([this](const GameEvent& event) { gameEvents_.push_back(event.toJson()); });
    gameNetworkSeen_ = 0;
    openedSeen_ = 0;
    app_->start();
}

// Takes things down in the reverse order of launch(): the listener before the App whose dispatcher
// it hears, and the App before the runtime, which its destructor still uses. A second call finds
// only null pointers and does nothing.
void Driver::end() {
    hearing_.reset();
    guard_.reset();
    app_.reset();
    runtime_.reset();
}

int Driver::run(std::istream& in, std::ostream& out) {
    std::string line;
    while (std::getline(in, line)) {
        // A blank line gets no reply and is not counted, nor is one that holds only the \r of a
        // Windows line ending.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        json reply = handle(line);
        // Saves are written on the file writer's thread. A reply comes once everything saved
        // so far is on disk, but for the first: the start's fsyncs go on behind it.
        if (answered_++ > 0) runtime_->fileWriter().flush();
        // The reply stays on one line, as the reader expects one line for each command. Bytes that
        // are not valid UTF-8 are replaced; by default dump() would throw, and out here no handler
        // would turn that into a reply.
        out << reply.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
        // Flushed each time, because whoever sends the commands may wait for this reply before
        // sending the next.
        out.flush();
    }
    return 0;
}

// Built at the first call and shared by all drivers, since it holds pointers to methods and no
// object. A new command needs an entry here to be found.
const std::map<std::string, Driver::Command>& Driver::commands() {
    static const std::map<std::string, Command> table = {
        {"step", &Driver::step},
        {"wall", &Driver::wall},
        {"touch", &Driver::touch},
        {"tap", &Driver::tap},
        {"drag", &Driver::drag},
        {"key", &Driver::key},
        {"alert", &Driver::alert},
        {"loadCatalogue", &Driver::loadCatalogue},
        {"startLevel", &Driver::startLevel},
        {"relaunch", &Driver::relaunch},
        {"screenshot", &Driver::screenshot},
        {"state", &Driver::state},
    };
    return table;
}

// Whatever is wrong with a line, the caller gets a reply and the loop goes on. A command that
// fails halfway is not undone, so the methods check their fields before they act.
json Driver::handle(const std::string& line) {
    auto command = engine::parseJson(line);
    if (!command) return {{"ok", false}, {"error", "bad JSON"}};
    if (!command->is_object()) return {{"ok", false}, {"error", "a command must be a JSON object"}};
    try {
        auto name = text(*command, "cmd");
        auto it = commands().find(name);
        if (it == commands().end()) throw CommandError("unknown cmd '" + name + "'");
        return (this->*(it->second))(*command);
    } catch (const CommandError& error) {
        return {{"ok", false}, {"error", error.what()}};
    } catch (const std::exception& error) {
        // Reached by errors that are not the driver's own refusals, so they are logged as well as
        // reported. CommandError has to be caught first, being a std::exception itself.
        engine::consoleLog(std::string("driver: command failed: ") + error.what());
        return {{"ok", false}, {"error", std::string("command failed: ") + error.what()}};
    }
}

json Driver::step(const json& command) {
    const double ms = atMost(number(command, "ms"), kLongestStepMs, "ms", " (a day); step again for longer");
    // Unpaced, virtual time runs on past requests in flight: for answers held back on purpose.
    runtime_->paceNetwork = flagOr(command, "pace", true);
    runtime_->step(ms);
    // Pacing is restored here because tap and drag move time too and do not set it themselves.
    runtime_->paceNetwork = true;
    return ok({{"time", runtime_->now()}, {"wall", runtime_->wallTime()}});
}

json Driver::wall(const json& command) {
    runtime_->advanceWall(nonNegative(number(command, "advance"), "advance"));
    return ok({{"wall", runtime_->wallTime()}});
}

// Sends a single phase and lets no time pass: a press takes a began, a step and an ended. Every
// field is checked before the touch goes out.
json Driver::touch(const json& command) {
    auto phase = touchPhase(text(command, "phase"));
    // Without a finger the touch belongs to finger 0, the one that tap and drag use.
    const int finger = command.contains("finger") ? integer(command, "finger") : 0;
    if (finger < 0 || finger >= kFingers) {
        throw CommandError("'finger' must be from 0 to " + std::to_string(kFingers - 1));
    }
    guard_->touch(phase, coordinate(number(command, "x"), "x"), coordinate(number(command, "y"), "y"), finger);
    return ok();
}

json Driver::tap(const json& command) {
    engine::Point at;
    // An id wins over x and y. The control's centre is read once, so the finger lifts where it
    // went down even if the control moves meanwhile.
    if (command.contains("id")) {
        auto id = text(command, "id");
        auto control = findControl(*app_, id);
        if (!control) throw CommandError("no control '" + id + "' can be reached now");
        at = control->centre();
    } else {
        at = {coordinate(number(command, "x"), "x"), coordinate(number(command, "y"), "y")};
    }
    guard_->touch(engine::TouchPhase::began, at.x, at.y, 0);
    // Time has to pass between the two touches for the game to run frames with the finger down.
    runtime_->stepInFrames(kTapMs);
    guard_->touch(engine::TouchPhase::ended, at.x, at.y, 0);
    return ok();
}

// Every point is worked out before the finger goes down, so a refused drag touches nothing. The
// wait comes between points and once more before the lift: three points at 16 ms take 48 ms. A
// single point is a press and a lift in the same place.
json Driver::drag(const json& command) {
    const double ms = atMost(numberOr(command, "ms", kDragStepMs), kLongestDragStepMs, "ms", " between points");
    std::vector<engine::Point> points;
    if (command.contains("cells")) {
        ScenePlay* play = ScenePlay::onScreen(*app_);
        if (!play) throw CommandError("drag by cells needs the play scene on screen");
        const json& cells = field(command, "cells");
        if (!cells.is_array()) throw CommandError("'cells' must be a list");
        for (const auto& cell : cells) {
            if (!cell.is_number_integer()) throw CommandError("every cell must be a cell index");
            auto index = asInt(cell);
            // An index too large for an int and one off the board end in the same error, which
            // prints the number as it was sent.
            auto centre = index ? play->cellCentre(*index) : std::nullopt;
            if (!centre) throw CommandError("cell " + cell.dump() + " is not on the board");
            points.push_back(*centre);
        }
    } else {
        const json& list = field(command, "points");
        if (!list.is_array()) throw CommandError("'points' must be a list");
        for (const auto& value : list) points.push_back(point(value));
    }
    // The touches below read the first and last point, so the list must not be empty.
    if (points.empty()) throw CommandError("a drag needs at least one point");
    guard_->touch(engine::TouchPhase::began, points.front().x, points.front().y, 0);
    for (std::size_t i = 1; i < points.size(); ++i) {
        runtime_->stepInFrames(ms);
        guard_->touch(engine::TouchPhase::moved, points[i].x, points[i].y, 0);
    }
    runtime_->stepInFrames(ms);
    guard_->touch(engine::TouchPhase::ended, points.back().x, points.back().y, 0);
    return ok();
}

json Driver::key(const json& command) {
    auto name = text(command, "key");
    if (name != "back") throw CommandError("unknown key '" + name + "'");
    // Press and release follow each other with no virtual time between them.
    guard_->backKey(true);
    guard_->backKey(false);
    return ok();
}

json Driver::alert(const json& command) {
    auto& native = runtime_->native();
    if (native.alerts().empty()) throw CommandError("no alert is open");
    if (command.contains("dismiss")) {
        // A dismiss of false does not count as a choice: the command goes on and needs a button.
        if (flagOr(command, "dismiss", false)) {
            native.dismissAlert();
            return ok();
        }
    }
    int button = integer(command, "button");
    if (!native.pressAlertButton(button)) throw CommandError("the alert has no button " + std::to_string(button));
    return ok();
}

json Driver::loadCatalogue(const json& command) {
    const json& levels = field(command, "levels");
    if (!levels.is_array()) throw CommandError("'levels' must be a list");
    // Checked before anything is built, so a refused catalogue leaves the loaded one in place. The
    // message describes the first problem and counts the rest: three problems end in "(and 2
    // more)".
    if (auto problems = validateCatalogue(levels); !problems.empty()) {
        std::string error = "the catalogue cannot be played: " + problems.front().describe();
        if (problems.size() > 1) error += " (and " + std::to_string(problems.size() - 1) + " more)";
        // Returned and not thrown, because a CommandError carries only a text and this reply also
        // lists the problems.
        return {{"ok", false}, {"error", error}, {"problems", reportProblems(problems)}};
    }
    app_->catalogueLoader->buildGiven(levels);
    // The count comes from the level module after the build, not from the list that was sent.
    return ok({{"count", app_->level->levels.size()}});
}

json Driver::startLevel(const json& command) {
    int index = integer(command, "index");
    if (!ScenePlay::startLevel(*app_, index)) {
        throw CommandError("the catalogue has no level " + std::to_string(index));
    }
    return ok();
}

json Driver::relaunch(const json& command) {
    // Read before end() destroys the runtime, so the next run's wall clock goes on from where this
    // one stopped. The other options stay as they were: a nonzero seed starts its draws afresh,
    // and a direct level is opened again.
    options_.runtime.wallStart = runtime_->wallTime();
    end();
    launch();
    return ok();
}

json Driver::screenshot(const json& command) {
    auto path = text(command, "path");
    if (!runtime_->screenshot(path)) throw CommandError("could not write " + path);
    return ok();
}

json Driver::state(const json& command) { return ok(snapshot()); }

// gameNetworkSeen_ marks how far the list has been told. With 1 seen and 3 reports, this gives the
// last two and leaves the mark at 3, so the next call gives none. It counts on the list only
// growing while the App lives.
json Driver::gameNetworkSince() {
    auto list = json::array();
    if (!app_->gamenetworkUtils) return list;
    const auto& reports = app_->gamenetworkUtils->reports();
    for (; gameNetworkSeen_ < reports.size(); ++gameNetworkSeen_) {
        const auto& report = reports[gameNetworkSeen_];
        const bool achievement = report.kind == GamenetworkUtils::Report::Kind::achievement;
        list.push_back({{"kind", achievement ? "achievement" : "score"}, {"id", report.id}, {"value", report.value}});
    }
    return list;
}

// Works like gameNetworkSince(), with its own mark in the runtime's list of opened entries.
json Driver::openedSince() {
    auto list = json::array();
    const auto& opened = runtime_->native().opened();
    for (; openedSeen_ < opened.size(); ++openedSeen_) {
        const auto& entry = opened[openedSeen_];
        list.push_back({{"kind", entry.kind}, {"address", entry.address}, {"time", entry.time}});
    }
    return list;
}

// Not a pure read: it moves both marks and empties gameEvents_, so two states in a row differ in
// those parts. A module that is not made yet is mostly shown as null, which keeps every key
// present.
json Driver::snapshot() {
    App& app = *app_;
    const std::string& scene = runtime_->scenes().currentName();
    json s;
    s["time"] = runtime_->now();
    s["wall"] = runtime_->wallTime();
    s["scene"] = scene.empty() ? json() : json(scene);
    s["popups"] = app.popups ? app.popups->snapshot() : json();
    s["toast"] = app.toast ? app.toast->snapshot() : json();
    s["alerts"] = openAlerts(runtime_->native().alerts());
    s["log"] = app.log ? app.log->snapshot() : json::array();
    s["controls"] = controlsSnapshot(app);
    s["texts"] = textsSnapshot(app);
    ScenePlay* play = ScenePlay::onScreen(app);
    s["play"] = play ? playSnapshot(app, *play) : json();
    SceneMap* map = SceneMap::onScreen(app);
    s["map"] = map ? map->snapshot() : json();
    s["catalogue"] = app.catalogueLoader ? app.catalogueLoader->snapshot() : json();
    // Hands over the events heard so far and leaves an empty list, so each event is told once and
    // a quiet stretch shows [] and not null.
    s["gameEvents"] = std::exchange(gameEvents_, json::array());
    s["sounds"] = app.sounds ? app.sounds->soundsSince() : mixerPlays(runtime_->audio().takePlays());
    s["music"] = app.sounds ? app.sounds->musicState() : json();
    s["http"] = sentRequests(runtime_->http().takeSent());
    s["gameNetwork"] = gameNetworkSince();
    s["opened"] = openedSince();
    s["progress"] = app.progress ? app.progress->snapshot() : json();
    s["settings"] = app.settings ? app.settings->snapshot() : json();
    s["social"] = socialSnapshot(app);
    s["exitRequested"] = runtime_->native().exitRequested();
    return s;
}

}  // namespace glimmerly
