/*
 * Builds a ServerOptions from a configuration file, the environment and the command line. One
 * table describes the options and drives all three readers as well as the usage text. Each source
 * is first reduced to text by key and laid over the one before it; only then does the table's
 * apply function parse the winning text and store it. A value that loses to a stronger source is
 * therefore not parsed by apply. Faults are reported as ConfigError.
 */
#include "server/config.h"

#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "server/form.h"

namespace glimmerly::server {

namespace {

// One row of the table. A new option needs a row here and a field in ServerOptions; the readers
// and the usage text pick it up from the row.
struct Option {
    const char* key;       // in the file; "--key" with dashes on the command line
    const char* variable;  // in the environment
    const char* help;
    // Parses the text and stores it, throwing ConfigError when the text does not fit.
    std::function<void(ServerOptions&, const std::string&)> apply;
    bool commandLine = true;  // secrets stay off it: every user of the machine can read it
    // Takes no value on the command line, where its presence means "true". In the file and the
    // environment it still has a value.
    bool flag = false;
};

// Turns the form parser's BadField into ConfigError, so callers have one type to catch. The bounds
// are ints, so a number within them fits the cast.
int whole(const std::string& key, const std::string& value, int min, int max) {
    try {
        return static_cast<int>(Form::parseWhole(key, value, min, max));
    } catch (const BadField& e) {
        throw ConfigError(e.what());
    }
}

double rate(const std::string& key, const std::string& value) {
    try {
        std::size_t used = 0;
        const double number = std::stod(value, &used);
        // The whole text has to be used up: "2.5" passes, while "2/s" stops after one character
        // and is refused. Negative numbers fail, and so does NaN, which compares false.
        if (used == value.size() && number >= 0) return number;
    } catch (const std::exception&) {
    }
    throw ConfigError("\"" + key + "\" is not a number of 0 or more");
}

// An empty text counts as false, so a variable that is set but empty switches the option off. The
// words are matched in lower case only.
bool truth(const std::string& key, const std::string& value) {
    if (value == "true" || value == "1" || value == "yes") return true;
    if (value == "false" || value == "0" || value == "no" || value.empty()) return false;
    throw ConfigError("\"" + key + "\" is neither true nor false");
}

// Empty items are dropped, so "a,,b," gives a and b. Spaces are kept: "a, b" gives "a" and " b".
std::vector<std::string> list(const std::string& value) {
    std::vector<std::string> items;
    std::stringstream text(value);
    for (std::string item; std::getline(text, item, ',');) {
        if (!item.empty()) items.push_back(item);
    }
    return items;
}

// "ADDR:PORT", "[IPV6]:PORT" or "ADDR".
void listen(ServerOptions& options, const std::string& value) {
    std::string address = value, port;
    if (value.starts_with("[")) {
        const auto close = value.find(']');
        if (close == std::string::npos) throw ConfigError("\"listen\": an IPv6 address is closed by ]");
        address = value.substr(1, close - 1);
        // Nothing after the bracket means no port was given, and the one already in the options
        // stays.
        if (close + 1 < value.size()) {
            if (value[close + 1] != ':') throw ConfigError("\"listen\" is ADDR:PORT");
            port = value.substr(close + 2);
        }
    } else if (const auto colon = value.rfind(':'); colon != std::string::npos && value.find(':') == colon) {
        address = value.substr(0, colon);
        port = value.substr(colon + 1);
    }
    if (address.empty()) throw ConfigError("\"listen\" names no address");
    options.address = address;
    if (!port.empty()) options.port = whole("listen", port, 0, 65535);
}

// Built once and not changed afterwards, so the pointers optionNamed gives out stay valid. Row
// order matters: values are applied from top to bottom, and "port" comes after "listen". With
// "listen" at port 9000 and "port" at 7000 the result is 7000, whichever source each came from.
const std::vector<Option>& options() {
    static const std::vector<Option> all = {
        {"data", "GLIMMERLY_SERVER_DATA", "DIR: the server's own directory (required)",
         [](ServerOptions& o, const std::string& v) { o.dataDir = v; }},
        {"site", "GLIMMERLY_SERVER_SITE", "DIR: the web build's page, served under /play/",
         [](ServerOptions& o, const std::string& v) { o.siteDir = v; }},
        {"db", "GLIMMERLY_SERVER_DB", "postgresql://...: PostgreSQL instead of SQLite in DIR",
         [](ServerOptions& o, const std::string& v) {
             // An empty text is let through and means SQLite, so a stronger source can undo a
             // database named in a weaker one.
             if (!v.empty() && !v.starts_with("postgresql://") && !v.starts_with("postgres://")) {
                 throw ConfigError("\"db\" takes a postgresql:// address");
             }
             o.database = v;
         }},
        {"replica", "GLIMMERLY_SERVER_REPLICA", "postgresql://...: a streaming replica of db, for leaderboard reads",
         [](ServerOptions& o, const std::string& v) { o.replica = v; }},
        {"listen", "GLIMMERLY_SERVER_LISTEN", "ADDR:PORT: where to listen (127.0.0.1:8080)", listen},
        {"port", "GLIMMERLY_SERVER_PORT", "N: the port alone (0: any free one)",
         [](ServerOptions& o, const std::string& v) { o.port = whole("port", v, 0, 65535); }},
        {"threads", "GLIMMERLY_SERVER_THREADS", "N: workers and database connections (16)",
         [](ServerOptions& o, const std::string& v) { o.threads = whole("threads", v, 1, 256); }},
        {"demo", "GLIMMERLY_SERVER_DEMO", "the simulated social provider and the demo graph",
         [](ServerOptions& o, const std::string& v) { o.demo = o.seedDemo = truth("demo", v); }, true, true},
        {"tls-certificate", "GLIMMERLY_SERVER_TLS_CERTIFICATE", "FILE: PEM certificate chain; serves https",
         [](ServerOptions& o, const std::string& v) { o.tlsCertificate = v; }},
        {"tls-key", "GLIMMERLY_SERVER_TLS_KEY", "FILE: the certificate's PEM private key",
         [](ServerOptions& o, const std::string& v) { o.tlsKey = v; }},
        {"trusted-proxy", "GLIMMERLY_SERVER_TRUSTED_PROXY", "ADDR,...: proxies whose X-Forwarded-For is believed",
         [](ServerOptions& o, const std::string& v) { o.trustedProxies = list(v); }},
        {"identity-url", "GLIMMERLY_SERVER_IDENTITY_URL", "URL: the provider's Graph, to inspect user tokens",
         [](ServerOptions& o, const std::string& v) { o.identityUrl = v; }},
        {"app-id", "GLIMMERLY_SERVER_APP_ID", "ID: the provider's application id (else DIR/server.json)",
         [](ServerOptions& o, const std::string& v) { o.appId = v; }},
        {"app-secret", "GLIMMERLY_SERVER_APP_SECRET", "the application's secret (file or environment only)",
         [](ServerOptions& o, const std::string& v) { o.appSecret = v; }, false},
        {"player-rate", "GLIMMERLY_SERVER_PLAYER_RATE", "N: writes a second per player (2; 0: no limit)",
         [](ServerOptions& o, const std::string& v) { o.rateLimits.player.perSecond = rate("player-rate", v); }},
        {"player-burst", "GLIMMERLY_SERVER_PLAYER_BURST", "N: writes a player may send at once (60)",
         [](ServerOptions& o, const std::string& v) { o.rateLimits.player.burst = rate("player-burst", v); }},
        {"address-rate", "GLIMMERLY_SERVER_ADDRESS_RATE", "N: writes a second per client address (50; 0: no limit)",
         [](ServerOptions& o, const std::string& v) { o.rateLimits.address.perSecond = rate("address-rate", v); }},
        {"address-burst", "GLIMMERLY_SERVER_ADDRESS_BURST", "N: writes an address may send at once (500)",
         [](ServerOptions& o, const std::string& v) { o.rateLimits.address.burst = rate("address-burst", v); }},
    };
    return all;
}

// Null for an unknown key. Options barred from the command line are found too; the caller checks
// for that.
const Option* optionNamed(const std::string& key) {
    for (const auto& option : options()) {
        if (key == option.key) return &option;
    }
    return nullptr;
}

// Brings a JSON value to the text the command line would have had: 8080 becomes "8080", true
// becomes "true" and ["a","b"] becomes "a,b". Null and objects are refused.
std::string fileValue(const std::string& key, const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_number()) return value.dump();
    if (value.is_array()) {
        std::string joined;
        for (const auto& item : value) {
            if (!item.is_string()) throw ConfigError("\"" + key + "\" lists something other than text");
            joined += (joined.empty() ? "" : ",") + item.get<std::string>();
        }
        return joined;
    }
    throw ConfigError("\"" + key + "\" has a value of the wrong kind");
}

void readFile(const std::string& path, std::map<std::string, std::string>& values) {
    std::ifstream file(path);
    if (!file) throw ConfigError(path + ": the configuration file cannot be read");
    std::stringstream text;
    text << file.rdbuf();
    // Parsing without exceptions gives a discarded value on bad syntax. That is not an object
    // either, so both faults meet in the next test.
    auto document = nlohmann::json::parse(text.str(), nullptr, false);
    if (!document.is_object()) throw ConfigError(path + ": not a JSON object");
    for (const auto& [key, value] : document.items()) {
        // Refused instead of skipped, so a misspelt key is not mistaken for one that took effect.
        if (!optionNamed(key)) throw ConfigError(path + ": unknown option \"" + key + "\"");
        values[key] = fileValue(key, value);
    }
}

}  // namespace

// The arguments come without the program's name, which would be refused for lacking the dashes.
ServerOptions loadOptions(const std::vector<std::string>& args, const Environment& environment) {
    std::map<std::string, std::string> fromLine;
    std::optional<std::string> configFile;
    if (const char* path = environment("GLIMMERLY_SERVER_CONFIG")) configFile = path;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!arg.starts_with("--")) throw ConfigError("unexpected argument " + arg);
        const std::string key = arg.substr(2);
        const bool hasNext = i + 1 < args.size();
        // Not a row of the table, so a configuration file cannot name another one. The argument
        // replaces the path from the environment.
        if (key == "config") {
            if (!hasNext) throw ConfigError("--config needs a file");
            configFile = args[++i];
            continue;
        }
        const Option* option = optionNamed(key);
        if (!option || !option->commandLine) {
            throw ConfigError(option ? "--" + key + " is read from the environment or the configuration file only" : "unknown option " + arg);
        }
        // The next argument is left alone: "--demo false" sets the flag and then fails on "false"
        // as an unexpected argument.
        if (option->flag) {
            fromLine[key] = "true";
            continue;
        }
        if (!hasNext) throw ConfigError(arg + " needs a value");
        // The next argument is taken as it stands, even one that starts with dashes. When an
        // option is repeated, the last value wins.
        fromLine[key] = args[++i];
    }

    std::map<std::string, std::string> values;
    // Weakest source first: the file, then the environment, then the command line, each writing
    // over the keys it shares with the earlier ones.
    if (configFile) readFile(*configFile, values);
    for (const auto& option : options()) {
        // A variable set to an empty text still counts as given and hides the file's value.
        if (const char* value = environment(option.variable)) values[option.key] = value;
    }
    for (const auto& [key, value] : fromLine) values[key] = value;

    ServerOptions result;
    for (const auto& option : options()) {
        // Options that no source named are not applied and keep the defaults of ServerOptions.
        if (auto it = values.find(option.key); it != values.end()) option.apply(result, it->second);
    }
    if (result.dataDir.empty()) throw ConfigError("--data DIR is required");
    // Checked after the merge, since "db" and "replica" may come from different sources. A replica
    // without a database has nothing to follow.
    if (!result.replica.empty() && (result.database.empty() || !result.replica.starts_with("postgres"))) {
        throw ConfigError("\"replica\" takes a postgresql:// address of a replica of \"db\"");
    }
    return result;
}

std::string usage() {
    std::string text = "usage: glimmerly-server [--config FILE] --data DIR [options]\n";
    for (const auto& option : options()) {
        // Options kept off the command line are listed without dashes, indented to the same
        // column.
        text += "  " + std::string(option.commandLine ? "--" : "  ") + option.key + "  " + option.help + "  [" + option.variable + "]\n";
    }
    text += "A configuration file (--config or GLIMMERLY_SERVER_CONFIG) is a JSON object of these keys.\n";
    return text;
}

}  // namespace glimmerly::server
