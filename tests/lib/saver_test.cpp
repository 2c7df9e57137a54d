#include "lib/saver.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/file_writer.h"

#include "engine/util.h"
#include "support/test_app.h"

using glimmerly::Saver;
using testing_support::TempDir;

namespace {

class SaverTest : public ::testing::Test {
protected:
    std::string read(const std::string& name) const {
        std::ifstream in(dir.path() / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(dir.path() / name, std::ios::binary | std::ios::trunc) << text;
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir.path() / name); }
    std::vector<std::string> damagedCopies() const {
        std::vector<std::string> names;
        for (const auto& file : std::filesystem::directory_iterator(dir.path()))
            if (file.path().filename().string().starts_with("scores.txt.damaged")) names.push_back(file.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    void removeDamagedCopies() const {
        for (const auto& name : damagedCopies()) std::filesystem::remove(dir.path() / name);
    }

    TempDir dir;
    Saver saver{dir.path(), "ab#", "#yz"};
    const nlohmann::json before = {{"lives", 3}, {"levels", {{"1", {{"best", 850}}}}}};
    const nlohmann::json after = {{"lives", 2}, {"levels", {{"1", {{"best", 990}}}}}};
};

// A directory where a record belongs: said once, clearly, at the load and not again at
// every save; once it is moved away the record saves again.
TEST_F(SaverTest, ADirectoryInARecordsPlaceIsToldOnce) {
    std::filesystem::create_directory(dir.path() / "scores.txt");
    testing::internal::CaptureStderr();
    EXPECT_EQ(saver.load("scores.txt"), std::nullopt);
    for (int i = 0; i < 3; ++i) saver.save({{"lives", i}}, "scores.txt");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "saver: scores.txt: is not a file (a directory?): the record can be neither read nor saved, so "
                    "this run keeps it in memory only; move it away to save again\n");

    std::filesystem::remove(dir.path() / "scores.txt");
    saver.save(before, "scores.txt");
    EXPECT_EQ(saver.load("scores.txt"), before);
}

TEST_F(SaverTest, RoundTripWritesTheTextAndItsDigest) {
    saver.save(before, "scores.txt");

    EXPECT_EQ(saver.load("scores.txt"), before);
    const auto text = read("scores.txt");
    EXPECT_EQ(text, before.dump());
    EXPECT_EQ(read("__scores.txt"), engine::md5Hex("ab#" + text + "#yz"));
    EXPECT_EQ(read("__scores.txt").find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(read("__scores.txt").size(), 32u);
    EXPECT_FALSE(exists(Saver::stagedDigestName("scores.txt")));
}

TEST_F(SaverTest, DamagedRecordsReadAsAbsent) {
    struct Damage {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<Damage> damages = {
        {"one character changed", [this] { auto s = read("scores.txt"); s[9] = '7'; write("scores.txt", s); }},
        {"digest deleted", [this] { std::filesystem::remove(dir.path() / "__scores.txt"); }},
        {"data deleted", [this] { std::filesystem::remove(dir.path() / "scores.txt"); }},
        {"digest of another text", [this] { write("__scores.txt", engine::md5Hex("ab#{}#yz")); }},
        {"digest in upper case", [this] {
             auto d = read("__scores.txt");
             for (auto& c : d) c = static_cast<char>(std::toupper(c));
             write("__scores.txt", d);
         }},
        {"not JSON but signed", [this] {
             write("scores.txt", "{lives:");
             write("__scores.txt", engine::md5Hex("ab#{lives:#yz"));
         }},
        {"nested too deep but signed", [this] {
             const auto deep = std::string(200'000, '[') + std::string(200'000, ']');
             write("scores.txt", deep);
             write("__scores.txt", engine::md5Hex("ab#" + deep + "#yz"));
         }},
    };
    const auto kept = Saver::damagedName("scores.txt", 1);
    for (const auto& damage : damages) {
        removeDamagedCopies();
        saver.save(before, "scores.txt");
        damage.apply();
        EXPECT_EQ(saver.load("scores.txt"), std::nullopt) << damage.what;
        // What the file held survives the defaults its owner saves next.
        if (exists("scores.txt")) EXPECT_EQ(read(kept), read("scores.txt")) << damage.what;
        else EXPECT_FALSE(exists(kept)) << damage.what;
        saver.save(after, "scores.txt");
        EXPECT_EQ(saver.load("scores.txt"), after) << damage.what;
    }
}

// A second damage once overwrote the only copy of the player's progress.
TEST_F(SaverTest, EveryDamagedRecordIsKeptUpToTheLastTen) {
    auto damage = [this](int n) {
        saver.save({{"lives", n}}, "scores.txt");
        write("scores.txt", "{\"lives\": " + std::to_string(n) + ", \"edited\": true}");
        EXPECT_EQ(saver.load("scores.txt"), std::nullopt);
    };
    for (int n = 1; n <= 12; ++n) damage(n);
    // The same damage read again (as at every start until it is saved over) is no new copy.
    EXPECT_EQ(saver.load("scores.txt"), std::nullopt);
    std::vector<std::string> expected;
    for (int n = 3; n <= 12; ++n) expected.push_back(Saver::damagedName("scores.txt", n));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(damagedCopies(), expected);
    EXPECT_EQ(read(Saver::damagedName("scores.txt", 3)), R"({"lives": 3, "edited": true})");
    EXPECT_EQ(read(Saver::damagedName("scores.txt", 12)), R"({"lives": 12, "edited": true})");
}

// Writes cut off by the system ending the app leave their temporary files behind;
// hundreds gathered after many kills.
TEST(SaverStartTest, TemporaryFilesOfInterruptedWritesAreRemovedAtStart) {
    testing_support::TestApp t;
    const auto& docs = t.documents.path();
    const std::vector<std::string> leftovers = {".scores.txt.a1B2c3", ".__scores.txt.new.ZZZZZZ", ".language.jsp.000000"};
    const std::vector<std::string> others = {"scores.txt", ".hidden", ".scores.txt.a1B2c", ".x.a1b2c3d", "x.a1b2c3",
                                             ".scores.txt.a1-2c3"};
    for (const auto& name : leftovers) std::ofstream(docs / name) << "{";
    for (const auto& name : others) std::ofstream(docs / name) << "{";
    t.app->start();
    for (const auto& name : leftovers) EXPECT_FALSE(std::filesystem::exists(docs / name)) << name;
    for (const auto& name : others) EXPECT_TRUE(std::filesystem::exists(docs / name)) << name;
}

// Saved again as it stands, a record is left alone; a digest that no longer matches,
// or a data file edited by hand, is written over as before.
TEST_F(SaverTest, ARecordSavedUnchangedIsNotWrittenAgain) {
    saver.save(before, "scores.txt");
    int steps = 0;
    saver.setStepObserver([&](Saver::Step, const std::filesystem::path&) { return ++steps > 0; });
    saver.save(before, "scores.txt");
    saver.save(before, "plain.txt", true);
    saver.save(before, "plain.txt", true);
    EXPECT_EQ(steps, 0);
    write("__scores.txt", "0123");
    saver.save(before, "scores.txt");
    EXPECT_EQ(steps, 3);
    write("scores.txt", R"({"lives": 9})");
    saver.save(before, "scores.txt");
    EXPECT_EQ(steps, 6);
    EXPECT_EQ(saver.load("scores.txt"), before);
}

TEST_F(SaverTest, SkipDigestNeitherWritesNorChecksTheDigest) {
    saver.save(before, "plain.txt", true);
    EXPECT_FALSE(exists("__plain.txt"));
    EXPECT_EQ(saver.load("plain.txt", true), before);
    EXPECT_EQ(saver.load("plain.txt"), std::nullopt);
}

TEST_F(SaverTest, AnotherDirectory) {
    TempDir other;
    saver.save(before, "x.txt", false, other.path());
    EXPECT_FALSE(exists("x.txt"));
    EXPECT_EQ(saver.load("x.txt", false, other.path()), before);
}

// A save cut off after a step, optionally with the file of that step torn in half
// (as a write interrupted in its middle would leave it), reads back as the
// previous record or the new one, never as nothing.
TEST_F(SaverTest, InterruptedSaveLeavesThePreviousOrTheNewRecord) {
    struct Cut {
        Saver::Step step;
        bool torn;
        bool expectNew;
    };
    const std::vector<Cut> cuts = {
        {Saver::Step::digestStaged, false, false},
        {Saver::Step::digestStaged, true, false},
        {Saver::Step::dataWritten, false, true},
        {Saver::Step::digestWritten, false, true},
    };
    for (bool firstEver : {false, true}) {
        for (const auto& cut : cuts) {
            TempDir fresh;
            Saver s{fresh.path(), "ab#", "#yz"};
            if (!firstEver) s.save(before, "scores.txt");
            s.setStepObserver([&](Saver::Step step, const std::filesystem::path& dir) {
                if (step != cut.step) return true;
                if (cut.torn) {
                    auto staged = dir / Saver::stagedDigestName("scores.txt");
                    std::filesystem::resize_file(staged, std::filesystem::file_size(staged) / 2);
                }
                return false;
            });
            s.save(after, "scores.txt");
            s.setStepObserver(nullptr);

            // A later launch loads, or saves again without loading first and is cut off again.
            Saver relaunched{fresh.path(), "ab#", "#yz"};
            auto loaded = relaunched.load("scores.txt");
            if (cut.expectNew) EXPECT_EQ(loaded, after) << static_cast<int>(cut.step);
            else if (firstEver) EXPECT_EQ(loaded, std::nullopt);
            else EXPECT_EQ(loaded, before) << static_cast<int>(cut.step) << " torn " << cut.torn;
            EXPECT_FALSE(std::filesystem::exists(fresh.path() / Saver::damagedName("scores.txt", 1)));
        }
    }
}

TEST_F(SaverTest, SaveAfterAnInterruptedSaveKeepsTheSurvivor) {
    saver.save(before, "scores.txt");
    saver.setStepObserver([](Saver::Step step, const std::filesystem::path&) { return step != Saver::Step::dataWritten; });
    saver.save(after, "scores.txt");  // data replaced, digest still staged
    const nlohmann::json third = {{"lives", 1}};
    saver.setStepObserver([](Saver::Step step, const std::filesystem::path&) { return step != Saver::Step::digestStaged; });
    saver.save(third, "scores.txt");  // cut off again, before its data file
    saver.setStepObserver(nullptr);

    EXPECT_EQ(saver.load("scores.txt"), after);
    saver.save(third, "scores.txt");
    EXPECT_EQ(saver.load("scores.txt"), third);
    EXPECT_FALSE(exists(Saver::stagedDigestName("scores.txt")));
}

TEST_F(SaverTest, EditedRecordWithALeftoverStagedDigestStillReadsAsAbsent) {
    saver.save(before, "scores.txt");
    saver.setStepObserver([](Saver::Step step, const std::filesystem::path&) { return step != Saver::Step::digestStaged; });
    saver.save(after, "scores.txt");
    saver.setStepObserver(nullptr);
    write("scores.txt", R"({"lives":99})");
    EXPECT_EQ(saver.load("scores.txt"), std::nullopt);
}

// Saves through the background writer: the text is the one of the moment of the save,
// and a load sees every save made before it.
TEST(SaverInTheBackground, LoadsWhatWasSavedLast) {
    TempDir dir;
    engine::FileWriter writer(true);
    Saver saver{dir.path(), "ab#", "#yz", &writer};
    nlohmann::json record = {{"lives", 1}};
    for (int lives = 1; lives <= 30; ++lives) {
        record["lives"] = lives;
        saver.save(record, "scores.txt");
    }
    record["lives"] = 99;  // changed after the save: not what was saved
    EXPECT_EQ(saver.load("scores.txt"), (nlohmann::json{{"lives", 30}}));
}

// The child of the kill test: saves numbered records through the background writer,
// telling the parent each number once Save has returned; every few saves it waits for
// the disk, so the kills find writes at every step.
[[noreturn]] void saveUntilKilled(const std::filesystem::path& dir, int first, int tell) {
    engine::FileWriter writer(true);
    Saver saver{dir, "ab#", "#yz", &writer};
    const std::string padding(20000, 'x');  // about the size of a full progress record
    for (int n = first;; ++n) {
        saver.save({{"n", n}, {"padding", padding}}, "scores.txt");
        if (::write(tell, &n, sizeof n) != sizeof n) _exit(0);
        if (n % 3 == 0) saver.flush();
    }
}

// Killed at random moments while it saves, a game always finds the last record that
// reached the disk, never an older one, never nothing.
TEST(SaverKilled, LeavesThePreviousOrTheNewRecordInOrder) {
    TempDir dir;
    std::mt19937 random(16);
    constexpr int kKills = 50;
    int lastFound = 0, lastAsked = 0, losses = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(channel[0]);
            saveUntilKilled(dir.path(), lastAsked + 1, channel[1]);
        }
        close(channel[1]);
        const int saves = std::uniform_int_distribution<int>(1, 25)(random);
        int n = 0;
        for (int seen = 0; seen < saves && read(channel[0], &n, sizeof n) == sizeof n; ++seen) lastAsked = n;
        ::kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        while (read(channel[0], &n, sizeof n) == sizeof n) lastAsked = n;  // told before it died
        close(channel[0]);

        // The save after the last one told may have been asked for just before the kill.
        auto found = Saver{dir.path(), "ab#", "#yz"}.load("scores.txt");
        int number = found ? found->value("n", -1) : 0;
        if ((lastFound > 0 && !found) || number < lastFound || number > lastAsked + 1) ++losses;
        lastFound = std::max(lastFound, number);
        lastAsked = std::max(lastAsked, number);
    }
    EXPECT_EQ(losses, 0);
    EXPECT_GT(lastFound, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / Saver::damagedName("scores.txt", 1)));
}

}  // namespace
