// glimmerly: the game. With --headless it is driven line by line on a virtual clock
// (see the automation driver); otherwise it opens a window and runs.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include <SDL.h>

#include "app/app.h"
#include "app/driver.h"
#include "engine/runtime.h"

namespace {

constexpr const char* kUsage =
    "usage: glimmerly [--help] [--headless] [--documents DIR] [--seed N] [--wall EPOCH_SECONDS]\n"
    "                 [--server URL] [--social-user ID] [--platform desktop|android|ios] [--screen WxH]\n"
    "                 [--script FILE] [--level N [--level-file FILE]]\n";

// The desktop identity: the documents directory and the secret service's schema.
constexpr const char* kAppOrganisation = "ambervane";
constexpr const char* kAppDirectory = "glimmerly";
constexpr const char* kAppId = "com.ambervane.glimmerly";

// What parse() makes of the arguments. An empty optional means the option was not given, which
// later steps act on: without documents, for instance, a headless run makes a temporary directory
// and a windowed one uses the per-user directory SDL names.
struct CommandLine {
    bool headless = false;
    bool help = false;
    std::optional<std::filesystem::path> documents;
    std::optional<std::filesystem::path> script;
    std::optional<std::filesystem::path> levelFile;
    std::optional<int> level;
    std::optional<std::pair<int, int>> screen;
    double wall = 0;
    glimmerly::AppOptions app;
};

// Thrown for a bad command line and for a temporary directory that cannot be made; main() prints
// the reason and exits with 2.
struct UsageError {
    std::string reason;
};

// The whole value must be a number: "12x" stops after two of its three characters and is refused.
// Integers may not be negative or exceed T, so a 32-bit seed takes 4294967295 but not 4294967296;
// floating-point values may be negative. Every failure ends in the same UsageError.
template <typename T>
T parseNumber(const std::string& option, const std::string& value) {
    try {
        std::size_t used = 0;
        T result;
        if constexpr (std::is_floating_point_v<T>) {
            result = static_cast<T>(std::stod(value, &used));
            // "nan" and "inf" read as numbers, but no clock or count can be one.
            if (!std::isfinite(result)) throw std::out_of_range(value);
        } else {
            long long parsed = std::stoll(value, &used);
            if (parsed < 0 || parsed > static_cast<long long>(std::numeric_limits<T>::max())) throw std::out_of_range(value);
            result = static_cast<T>(parsed);
        }
        if (used != value.size()) throw std::invalid_argument(value);
        return result;
    } catch (const std::exception&) {
        throw UsageError{option + " needs a number, not '" + value + "'"};
    }
}

constexpr int kLargestScreen = 8192;

// Splits at the first x: "640x960" gives 640 and 960, while "640x960x2" leaves "960x2" for the
// height, which parseNumber refuses.
std::pair<int, int> parseScreen(const std::string& value) {
    auto x = value.find('x');
    if (x == std::string::npos) throw UsageError{"--screen needs WxH, not '" + value + "'"};
    int w = parseNumber<int>("--screen", value.substr(0, x));
    int h = parseNumber<int>("--screen", value.substr(x + 1));
    if (w <= 0 || h <= 0) throw UsageError{"--screen needs a positive size"};
    // The art is drawn at the screen's scale: far past any display it would not fit in memory.
    if (w > kLargestScreen || h > kLargestScreen)
        throw UsageError{"--screen is at most " + std::to_string(kLargestScreen) + "x" + std::to_string(kLargestScreen)};
    return {w, h};
}

// --headless and --help stand alone; every other option takes the next argument as its value,
// whatever it looks like, and a repeated option keeps its last value. --help does not end the
// loop, so a mistake elsewhere on the line is still reported instead of the help.
CommandLine parse(int argc, char** argv) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--headless") {
            line.headless = true;
            continue;
        }
        if (option == "--help") {
            line.help = true;
            continue;
        }
        if (i + 1 >= argc) throw UsageError{"unknown option or missing value: " + option};
        std::string value = argv[++i];
        if (option == "--documents") {
            line.documents = value;
        } else if (option == "--seed") {
            line.app.seed = parseNumber<std::uint32_t>(option, value);
        } else if (option == "--wall") {
            line.wall = parseNumber<double>(option, value);
        } else if (option == "--server") {
            line.app.server = value;
        } else if (option == "--social-user") {
            if (value.empty()) throw UsageError{"--social-user needs a user id"};
            line.app.socialUser = value;
        } else if (option == "--platform") {
            if (value != "desktop" && value != "android" && value != "ios") {
                throw UsageError{"--platform must be desktop, android or ios"};
            }
            line.app.platform = value;
        } else if (option == "--screen") {
            line.screen = parseScreen(value);
        } else if (option == "--script") {
            line.script = value;
        } else if (option == "--level-file") {
            line.levelFile = value;
        } else if (option == "--level") {
            line.level = parseNumber<int>(option, value);
            if (*line.level < 1) throw UsageError{"--level counts from 1"};
        } else {
            throw UsageError{"unknown option: " + option};
        }
    }
    // Checked after the loop, so that the paired options may come in either order.
    if (line.levelFile && !line.level) throw UsageError{"--level-file needs --level"};
    if (line.script && !line.headless) throw UsageError{"--script needs --headless"};
    return line;
}

// Tries GLIMMERLY_RESOURCES first, taken without checking that it exists, then a resources
// directory beside the executable as argv0 names it, then the path built in at compile time.
std::filesystem::path resourcesDir(const char* argv0) {
    if (const char* env = std::getenv("GLIMMERLY_RESOURCES")) return env;
    std::error_code ec;
    auto beside = std::filesystem::absolute(argv0, ec).parent_path() / "resources";
    if (!ec && std::filesystem::is_directory(beside, ec)) return beside;
    return GLIMMERLY_DEFAULT_RESOURCES;
}

// A fresh directory under the system's temporary directory, for a run without --documents.
std::filesystem::path makeTemporaryDocuments() {
    // mkdtemp overwrites the six X's in this buffer, so after the call pattern holds the name of
    // the directory it made.
    std::string pattern = (std::filesystem::temp_directory_path() / "glimmerly-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw UsageError{"cannot make a temporary documents directory"};
    return pattern;
}

int runHeadless(const CommandLine& line, engine::RuntimeOptions runtime) {
    std::optional<std::filesystem::path> temporary;
    // temporary is set only for a directory made here, so that one given with --documents is never
    // deleted below.
    if (!line.documents) temporary = runtime.documentsDir = makeTemporaryDocuments();
    runtime.writeInBackground = true;
    // Carried to the end instead of returned early, so that the temporary directory is removed
    // after an unreadable script too.
    int status = 0;
    {
        // The driver owns the runtime, and both are gone when this block ends, before the
        // directory they use is removed.
        glimmerly::Driver driver({runtime, line.app});
        if (line.script) {
            std::ifstream script(*line.script);
            if (!script) {
                std::cerr << "glimmerly: cannot read " << line.script->string() << "\n";
                status = 2;
            } else {
                status = driver.run(script, std::cout);
            }
        } else {
            status = driver.run(std::cin, std::cout);
        }
    }
    if (temporary) {
        std::error_code ec;
        std::filesystem::remove_all(*temporary, ec);
    }
    return status;
}

int runInteractive(const CommandLine& line, engine::RuntimeOptions runtime) {
    if (!line.documents) {
        // SDL allocates this string and returns null on failure, where the working directory
        // serves instead. SDL_free comes after the path has been copied, and accepts null.
        char* pref = SDL_GetPrefPath(kAppOrganisation, kAppDirectory);
        runtime.documentsDir = pref ? pref : ".";
        SDL_free(pref);
    }
    if (!line.screen) runtime.pixelWidth = runtime.pixelHeight = 0;  // the window fits itself to the display
    runtime.writeInBackground = true;
    engine::Runtime engineRuntime(runtime);
    // Asked before the App is built, so a machine without a display gets this advice and status 1,
    // not the 2 of a usage error.
    if (auto failure = engineRuntime.windowFailure(); !failure.empty()) {
        std::cerr << "glimmerly: cannot show the game: " << failure << ".\n"
                  << "To run it without a display, start it with --headless and drive it through "
                     "standard input or --script (glimmerly --help).\n";
        return 1;
    }
    // Declared after the runtime it is built on, so it is destroyed first.
    glimmerly::App app(engineRuntime, line.app);
    app.start();
    engineRuntime.run();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line;
    try {
        line = parse(argc, argv);
    } catch (const UsageError& error) {
        std::cerr << "glimmerly: " << error.reason << "\n" << kUsage;
        return 2;
    }
    if (line.help) {
        std::cout << kUsage;
        return 0;
    }

    engine::RuntimeOptions runtime;
    runtime.appName = glimmerly::Globals::kAppName;
    runtime.appId = kAppId;
    runtime.headless = line.headless;
    runtime.resourcesDir = resourcesDir(argv[0]);
    if (line.level) {
        // Needs resourcesDir to be set already: without --level-file the level comes from the
        // packaged catalogue there.
        auto catalogue = line.levelFile.value_or(runtime.resourcesDir / "data" / "master.jsp");
        line.app.directLevel = glimmerly::DirectLevel{catalogue, *line.level};
    }
    runtime.wallStart = line.wall;
    if (line.documents) {
        std::error_code ec;
        std::filesystem::create_directories(*line.documents, ec);
        runtime.documentsDir = *line.documents;
    }
    if (line.screen) std::tie(runtime.pixelWidth, runtime.pixelHeight) = *line.screen;

    if (!line.headless) return runInteractive(line, runtime);
    // No sound card or display is needed, or wanted, for a driven run.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The 1 replaces a value already in the environment. Both variables are set before the driver
    // exists, and a windowed run has returned above without them, so it keeps the real drivers.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Parsing is over, but makeTemporaryDocuments() can still throw UsageError; the usage text is
    // left out here, as the arguments were not at fault.
    try {
        return runHeadless(line, runtime);
    } catch (const UsageError& error) {
        std::cerr << "glimmerly: " << error.reason << "\n";
        return 2;
    }
}
