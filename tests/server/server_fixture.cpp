/*
 * Gives each test a running server and the HTTP calls to reach it. SetUp takes a database from one
 * cluster shared by the whole run, then startServer builds the server and a client aimed at its
 * port. The request helpers end in wrap, which turns an HTTP result into a Reply. Restarts reuse
 * database_, replica_ and dataDir_, so the startServerOn and startServerWithReplica variants set
 * those fields before calling startServer. After stopServer both server_ and client_ are null, so
 * no request may be made until the next start.
 */
#include "server_fixture.h"

#include "core/score_check.h"

#include <cstdio>
#include <cstdlib>

namespace server_test {

namespace {

// Exit code 3 stands for an unset variable and 1 for a pipe that did not open or a script ended by
// a signal. The arguments reach a shell unquoted, so they must hold no spaces or shell characters.
// Trailing newlines are cut so that a printed address can be used as it is.
std::string runScript(const std::string& args, int* exitCode) {
    const char* script = std::getenv("GLIMMERLY_PG_THROWAWAY");
    if (!script) {
        *exitCode = 3;
        return "";
    }
    std::string output;
    FILE* pipe = popen((std::string(script) + " " + args).c_str(), "r");
    if (!pipe) {
        *exitCode = 1;
        return "";
    }
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    // pclose waits for the script to end and gives a wait status, which has to be unpacked before
    // it can be compared with an exit code.
    const int status = pclose(pipe);
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}

// One cluster for the whole run, stopped and removed when the program ends.
class Cluster {
public:
    // The cluster starts at the first call, so a run of SQLite tests alone never starts one.
    static Cluster& instance() {
        static Cluster cluster;
        return cluster;
    }
    bool available() const { return available_; }
    // The counter rises with each call, giving test_1, test_2 and so on, so no test sees another's
    // rows.
    std::string createDatabase() {
        int code = 0;
        auto url = runScript("createdb " + dir_ + " test_" + std::to_string(++databases_), &code);
        if (code != 0) throw std::runtime_error("createdb failed");
        return url;
    }
    ~Cluster() {
        int code = 0;
        if (available_) runScript("stop " + dir_, &code);
    }

private:
    Cluster() {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/glimmerly-pg-XXXXXX";
        if (!mkdtemp(name)) return;
        dir_ = name;
        int code = 0;
        runScript("start " + dir_, &code);
        available_ = code == 0;
        if (!available_) std::filesystem::remove_all(dir_);
    }
    std::string dir_;
    bool available_ = false;
    int databases_ = 0;
};

}  // namespace

// Both checks are computed from the r that is sent, so a test wanting other points must build the
// whole string again rather than edit one field.
std::string score(const std::string& level, std::int64_t points, std::int64_t r) {
    using glimmerly::ScoreCheck;
    return "level_id=" + level + "&scorePoints=" + std::to_string(points) + "&scoreTime=0&stars=0&r=" + std::to_string(r) +
           "&spr=" + std::to_string(ScoreCheck::spr(points, r)) + "&str=" + std::to_string(ScoreCheck::str(0, r));
}

// The empty string for SQLite is still a value, so SetUp's test of the optional is true only when
// PostgreSQL is missing.
std::optional<std::string> freshDatabase(const std::string& backend) {
    if (backend == "sqlite") return std::string();
    if (!Cluster::instance().available()) return std::nullopt;
    return Cluster::instance().createDatabase();
}

void ServerTest::SetUp() {
    auto database = freshDatabase(GetParam());
    // CI must run both back-ends: there a missing PostgreSQL is a failure, not a skip.
    if (!database && std::getenv("GLIMMERLY_REQUIRE_POSTGRESQL")) FAIL() << "PostgreSQL is required but not installed";
    // Skipping leaves SetUp before startServer. TearDown still runs, and stopServer copes with
    // pointers that were never set.
    if (!database) GTEST_SKIP() << "PostgreSQL is not installed";
    database_ = *database;
    startServer();
}

void ServerTest::TearDown() { stopServer(); }

void ServerTest::startServer(bool demo) {
    stopServer();
    glimmerly::server::ServerOptions options;
    options.dataDir = dataDir();
    options.database = database_;
    options.replica = replica_;
    // Port 0 lets the system pick a free port, so the client can be made only after start(), when
    // port() knows the number.
    options.port = 0;
    options.threads = 4;
    options.demo = demo;
    options.resourcesDir = testing_support::resourcesDir();
    // now_ is read at each call, so a test that adds to it moves the running server's time without
    // a restart.
    options.clock = [this] { return now_.load(); };
    server_ = std::make_unique<glimmerly::server::CompanionServer>(options);
    server_->start();
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
}

void ServerTest::startServerOn(const std::string& database, const std::filesystem::path& dataDir) {
    stopServer();
    database_ = database;
    dataDir_ = dataDir;
    startServer();
}

void ServerTest::startServerWithReplica(const std::string& replica) {
    stopServer();
    replica_ = replica;
    startServer();
}

// The client goes first, closing its connection before the server shuts down. Resetting a null
// pointer does nothing, so repeated calls do no harm.
void ServerTest::stopServer() {
    client_.reset();
    server_.reset();
}

// A request that got no answer keeps status 0, which no HTTP reply has. Parsing runs without
// exceptions, and text that is not JSON becomes null.
Reply ServerTest::wrap(const httplib::Result& result) {
    Reply reply;
    if (!result) return reply;
    reply.status = result->status;
    reply.text = result->body;
    reply.body = nlohmann::json::parse(result->body, nullptr, false);
    if (reply.body.is_discarded()) reply.body = nullptr;
    return reply;
}

Reply ServerTest::command(const std::string& name, const std::string& fields) {
    std::string body = "Command=" + name + (fields.empty() ? "" : "&" + fields) + "&" + kCommonParameters;
    return post("/es/s/CP", body);
}

Reply ServerTest::getCommand(const std::string& name, const std::string& fields) {
    return get("/es/s/Ctrl?Command=" + name + (fields.empty() ? "" : "&" + fields) + "&" + kCommonParameters);
}

Reply ServerTest::get(const std::string& path, const httplib::Headers& headers) { return wrap(client_->Get(path.c_str(), headers)); }

Reply ServerTest::post(const std::string& path, const std::string& body, const httplib::Headers& headers) {
    return wrap(client_->Post(path.c_str(), headers, body, "application/x-www-form-urlencoded"));
}

Reply ServerTest::del(const std::string& path, const httplib::Headers& headers) { return wrap(client_->Delete(path.c_str(), headers)); }

std::string ServerTest::appToken() const { return server_->app().appId + "|" + server_->app().appSecret; }

// An ASSERT here leaves only this helper, so the calling test goes on after a failed creation.
void ServerTest::addUser(const std::string& id, const std::string& name, bool installed) {
    auto reply = post("/graph/" + server_->app().appId + "/accounts/test-users",
                      "id=" + id + "&name=" + encode(name) + "&installed=" + (installed ? "true" : "false") +
                          "&access_token=" + encode(appToken()));
    ASSERT_EQ(reply.status, 200) << reply.text;
}

void ServerTest::befriend(const std::string& a, const std::string& b) {
    auto reply = post("/graph/" + a + "/friends/" + b, "access_token=" + encode(appToken()));
    ASSERT_EQ(reply.status, 200) << reply.text;
}

// ASSERT needs a void function, so a failed login is recorded with EXPECT and yields an empty
// token.
std::string ServerTest::login(const std::string& id) {
    auto reply = post("/graph/oauth/access_token", "client_id=" + server_->app().appId + "&user_id=" + id);
    EXPECT_EQ(reply.status, 200) << reply.text;
    return reply.body.is_object() ? reply.body.value("access_token", "") : "";
}

// Each call logs in anew, and the result has no leading "&", so callers add their own.
std::string ServerTest::identity(const std::string& id) {
    return "faid=" + server_->app().appId + "&fid=" + id + "&fn=Someone&ftok=" + login(id);
}

std::string ServerTest::encode(const std::string& text) {
    std::string out;
    // Bytes are taken as unsigned because isalnum is undefined for negative values. The "|" of an
    // application token becomes %7C, which with its end mark fills the four characters of hex.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
            out.push_back(static_cast<char>(c));
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace server_test
