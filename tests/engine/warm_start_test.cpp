/*
 * Follows the warm-start record through its round trip: what a first screen asked for is written
 * down when its first frame is presented, and the next start reads those files ahead. A new start
 * is imitated by start(), which rebuilds the runtime, perhaps on another package directory, while
 * the documents directory stays the same and carries the record across. The picture bookkeeping
 * belongs to the process and not to the runtime, so the setup empties it first. Several tests
 * delete the files after reading ahead, so that a later load can succeed only from memory.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "engine/file_writer.h"
#include "engine/runtime.h"
#include "engine/warm_start.h"
#include "test_app.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The assertion returns from this helper alone, so a caller carries on after a failed save.
void writePng(const fs::path& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xFF336699);
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
}

// A package of its own (the pictures' cache is the process's, and keyed by the package),
// with three pictures and two sounds, and a headless runtime on it.
struct WarmStartTest : testing::Test {
    // The directories are declared before the runtime, so they are destroyed after it and still
    // exist while it shuts down.
    testing_support::TempDir package, documents, outside;
    std::unique_ptr<engine::Runtime> runtime;

    void SetUp() override {
        fs::create_directories(package.path() / "images");
        fs::create_directories(package.path() / "sounds");
        for (const char* name : {"a.png", "b.png", "c.png"}) writePng(package.path() / "images" / name);
        fs::copy_file(testing_support::resourcesDir() / "sounds/click2.wav", package.path() / "sounds/click.wav");
        fs::copy_file(testing_support::resourcesDir() / "sounds/pop.wav", package.path() / "sounds/pop.wav");
        writePng(outside.path() / "secret.png");
        start();
        engine::takePackagePicturesUsed();  // what earlier tests in this process asked for
    }

    void start() { start(package.path()); }
    // The old runtime is released before the new one is built; assigning over it would let the two
    // overlap.
    void start(const fs::path& packageDir) {
        runtime.reset();
        engine::RuntimeOptions options;
        options.documentsDir = documents.path();
        options.resourcesDir = packageDir;
        options.wallStart = 1'700'000'000;
        options.useSecretService = false;
        runtime = std::make_unique<engine::Runtime>(options);
    }

    // Resolved through the current runtime, so after start() on another directory the same name
    // gives a path in that package.
    std::string packageSound(const char* name) const {
        return runtime->files().resourcePath(std::string("sounds/") + name).string();
    }

    // The WarmStart dies when this returns, so what it read has to live on in the picture cache
    // and the runtime's audio for a later load to find it.
    void readAhead() {
        engine::WarmStart warm(runtime->files(), runtime->audio());
        warm.begin();
        warm.finish();
    }
    void presentFirstFrame() {
        engine::FileWriter writer(false);
        engine::WarmStart(runtime->files(), runtime->audio()).firstFramePresented(writer, 2);
    }
    // Parsing without exceptions turns an absent or broken record into a discarded value, which
    // fails the is_object() check instead of throwing.
    json record() const {
        std::ifstream file(documents.path() / engine::WarmStart::kRecordName);
        return json::parse(file, nullptr, false);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // readAhead() looks for it.
    void writeRecord(const std::string& text) const {
        std::ofstream(documents.path() / engine::WarmStart::kRecordName) << text;
    }
    // The scale of 2 matches the one given to readPictureAhead() and firstFramePresented().
    bool loads(const std::string& picture) const {
        return engine::loadImage(picture, engine::BaseDir::resources, 2) != nullptr;
    }
};

// Of everything touched here just a.png and click.wav qualify: b.png is read ahead but not loaded,
// pop.wav is loaded but not played, missing.wav has no file and mine.wav lies in the documents
// directory.
TEST_F(WarmStartTest, WritesDownThePackagesPicturesAndSoundsTheFirstScreenAskedFor) {
    ASSERT_TRUE(loads("images/a.png"));
    ASSERT_TRUE(engine::readPictureAhead("images/b.png", 2));  // read ahead, never asked for
    engine::Audio& audio = runtime->audio();
    engine::Sound click = audio.loadSound(packageSound("click.wav"));
    ASSERT_NE(click, nullptr);
    ASSERT_NE(audio.loadSound(packageSound("pop.wav")), nullptr);  // loaded, never played
    audio.play(click);
    audio.playLowLatency(click);
    audio.play(audio.loadSound(packageSound("missing.wav")));
    fs::copy_file(package.path() / "sounds/click.wav", documents.path() / "mine.wav");
    audio.play(audio.loadSound((documents.path() / "mine.wav").string()));
    presentFirstFrame();

    json written = record();
    ASSERT_TRUE(written.is_object());
    EXPECT_EQ(written["scale"], 2);
    EXPECT_EQ(written["pictures"], json::array({"images/a.png"}));
    EXPECT_EQ(written["sounds"], json::array({"sounds/click.wav"})) << "played, in the package, once";
}

TEST_F(WarmStartTest, TheNextStartFindsWhatWasWrittenDownReadyAndLetsGoOfWhatItDidNotAskFor) {
    ASSERT_TRUE(loads("images/a.png"));
    ASSERT_TRUE(loads("images/c.png"));
    runtime->audio().play(runtime->audio().loadSound(packageSound("click.wav")));
    presentFirstFrame();
    ASSERT_EQ(record()["pictures"].size(), 2u);

    // The next start, from a package elsewhere (so nothing is cached for it yet) whose files
    // go once read ahead: what was read ahead is there.
    testing_support::TempDir moved;
    fs::copy(package.path(), moved.path(), fs::copy_options::recursive);
    start(moved.path());
    readAhead();
    // With the files gone, the loads below cannot fall back on the disk.
    fs::remove_all(moved.path() / "images");
    fs::remove_all(moved.path() / "sounds");
    EXPECT_TRUE(loads("images/a.png"));
    EXPECT_NE(runtime->audio().loadSound(packageSound("click.wav")), nullptr);
    EXPECT_EQ(runtime->audio().loadSound(packageSound("click.wav")), nullptr) << "handed out once";

    // c.png was not asked for this time: let go of, and not written down again.
    presentFirstFrame();
    // c.png was in the record and so was read ahead, but nothing loaded it before the first frame;
    // its copy is dropped and no file is left to load.
    EXPECT_FALSE(loads("images/c.png"));
    EXPECT_EQ(record()["pictures"], json::array({"images/a.png"}));
}

TEST_F(WarmStartTest, ABadRecordIsLoggedAndReadsNothingOutsideThePackage) {
    const std::string secret = (outside.path() / "secret.png").string();
    struct Case {
        std::string record;
        const char* logged;  // null: nothing logged
    };
    // The first seven are refused whole; 1e300 is valid JSON but far outside the range of an int.
    // The next two have a usable scale, and their unfit entries or wrongly typed lists are passed
    // over silently. In the last, gone.png fails and a.png does not, hence the count of 1.
    const Case cases[] = {
        {"", "is unreadable"},
        {"{\"scale\": 2, \"pictures\": [", "is unreadable"},
        {"\"not a record\"", "is unreadable"},
        {"{\"pictures\": [\"images/a.png\"]}", "is unreadable"},
        {"{\"scale\": \"big\"}", "is unreadable"},
        {"{\"scale\": -1}", "is unreadable"},
        {"{\"scale\": 1e300}", "is unreadable"},
        {json{{"scale", 2}, {"pictures", {secret, "../secret.png", 7, nullptr}}, {"sounds", {"../../etc/passwd"}}}.dump(),
         nullptr},
        {"{\"scale\": 2, \"pictures\": {\"images/a.png\": 1}, \"sounds\": 3}", nullptr},
        {"{\"scale\": 2, \"pictures\": [\"images/gone.png\", \"images/a.png\"]}", "1 of the pictures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // Restarting before the capture begins keeps the runtime's own start-up output out of the
        // log that is compared with an empty string.
        start();
        writeRecord(c.record);
        testing::internal::CaptureStderr();
        readAhead();
        std::string log = testing::internal::GetCapturedStderr();
        if (c.logged) {
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        } else {
            EXPECT_EQ(log, "");
        }
    }
    // Were the picture in the cache it would still load after this, so deleting it makes the check
    // below tell the two apart.
    fs::remove(secret);
    EXPECT_FALSE(loads(secret)) << "a picture outside the package was read ahead";
}

// An absent record is the normal first start and stays silent, unlike the empty file in the test
// above, which is logged as unreadable.
TEST_F(WarmStartTest, NoRecordReadsNothingAndSaysNothing) {
    testing::internal::CaptureStderr();
    readAhead();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
