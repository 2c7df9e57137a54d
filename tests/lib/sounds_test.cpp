/*
 * Checks the choice of channels, the guard against repeats, the two saved switches and the
 * background music. The tests play through the app's sound object, then read its log of played
 * sounds and the state of the audio engine. Reading the log also empties it, so each reading
 * covers the sounds since the one before.
 */
#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "lib/sounds.h"
#include "started_app.h"

namespace {

using testing_support::StartedAppTest;

class SoundsTest : public StartedAppTest {
protected:
    void SetUp() override {
        StartedAppTest::SetUp();
        // The title scene may have left music and logged sounds behind; both are cleared so that
        // tests count their own.
        app.sounds->stopBgMusic();
        app.sounds->soundsSince();
    }
    glimmerly::Sounds& sounds() { return *app.sounds; }
};

TEST_F(SoundsTest, EffectsGoRoundTheRingOfThirtyOneChannels) {
    // The modulo wraps before the step: after channel 31 comes 31 % 31 + 1 = 1.
    const int first = sounds().lastChannel() % glimmerly::Sounds::kEffectChannels + 1;
    // Forced, because the repeat guard would otherwise hold back all but the first.
    for (int i = 0; i < 32; ++i) sounds().play("pop", 1, true);
    auto played = sounds().soundsSince();
    ASSERT_EQ(played.size(), 32u);
    EXPECT_EQ(played[0]["channel"], first);
    EXPECT_EQ(played[31]["channel"], played[0]["channel"]) << "the thirty-second wraps to where the first went";
    for (const auto& sound : played) {
        EXPECT_GE(sound["channel"], 1);
        EXPECT_LE(sound["channel"], 31) << "channel 32 is the music's";
    }
    EXPECT_FLOAT_EQ(t.runtime->audio().getVolume(played[31]["channel"]), 1);
}

TEST_F(SoundsTest, RepeatGuardHoldsBackTheSameSoundForOneHundredMilliseconds) {
    sounds().play("pop");
    t.step(50);
    sounds().play("pop");
    sounds().play("clang", 3);
    t.step(50);
    sounds().play("pop");  // 100 ms after the first: still held back
    t.step(1);
    sounds().play("pop");
    sounds().play("pop", 1, true);
    auto played = sounds().soundsSince();
    // The four are the first pop at 0 ms, clang at 50, pop at 101 and the forced pop, also at 101.
    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(played[0]["key"], "pop");
    EXPECT_EQ(played[1]["key"], "clang");
    // The log keeps the volume asked for, while the channel is capped at 1.
    EXPECT_EQ(played[1]["volume"], 3);
    EXPECT_FLOAT_EQ(t.runtime->audio().getVolume(played[1]["channel"]), 1) << "loud volumes play at full";
    EXPECT_EQ(played[2]["time"].get<double>() - played[0]["time"].get<double>(), 101);
    EXPECT_EQ(played[3]["time"], played[2]["time"]) << "forced";

    // Both paths share the guard's table, and entries of a list are sounds of their own.
    sounds().playFast("_button_click_fast");
    sounds().playFast("_button_click_fast");
    sounds().playEntry("dotBeeps", 3);
    sounds().playEntry("dotBeeps", 40);
    played = sounds().soundsSince();
    // The second button click is held back, but entries 3 and 40 both play because the guard tells
    // them apart.
    ASSERT_EQ(played.size(), 3u);
    EXPECT_TRUE(played[0]["fast"]);
    EXPECT_EQ(played[1]["entry"], 3);
    EXPECT_EQ(played[2]["entry"], 12) << "entries past the list use its last";
}

TEST_F(SoundsTest, MissingSoundsAndSoundOffPlayNothing) {
    sounds().play("no_such_sound");
    sounds().playFast("no_such_sound");
    EXPECT_TRUE(sounds().soundsSince().empty());
    sounds().toggleSoundSetting();
    EXPECT_FALSE(sounds().savedData().soundOn);
    // Forcing gets past the repeat guard, not past the switch.
    sounds().play("pop", 1, true);
    sounds().playFast("_button_click_fast", true);
    EXPECT_TRUE(sounds().soundsSince().empty());
}

TEST_F(SoundsTest, MusicPlaysOnItsOwnChannelAndItsSwitchIsKept) {
    sounds().playBgMusic(std::nullopt, 0.03f);
    EXPECT_TRUE(sounds().musicPlaying());
    EXPECT_FLOAT_EQ(sounds().musicState()["volume"].get<float>(), 0.03f);
    // Music already playing is not started anew.
    sounds().playBgMusic(std::nullopt, 0.2f);
    EXPECT_TRUE(t.runtime->audio().isChannelPlaying(glimmerly::Sounds::kMusicChannel));
    EXPECT_FLOAT_EQ(t.runtime->audio().getVolume(glimmerly::Sounds::kMusicChannel), 0.2f) << "only the volume changes";

    sounds().toggleMusicSetting();
    EXPECT_FALSE(sounds().musicPlaying());
    sounds().playBgMusic(std::nullopt, 0.03f);
    EXPECT_FALSE(sounds().musicPlaying()) << "music off";

    t.relaunch();
    // From here calls go through t.app, since the fixture's app and sounds() were bound before the
    // relaunch.
    ASSERT_TRUE(t.stepUntil([&] { return t.runtime->scenes().currentName() == "scene_title"; }));
    EXPECT_FALSE(t.app->sounds->savedData().musicOn) << "kept in sound.txt";
    EXPECT_TRUE(t.app->sounds->savedData().soundOn);
    t.app->sounds->toggleMusicSetting();
    EXPECT_TRUE(t.app->sounds->musicPlaying());
    // Switching music on starts it at the default volume, not at the one last asked for.
    EXPECT_FLOAT_EQ(t.runtime->audio().getVolume(glimmerly::Sounds::kMusicChannel),
                    t.app->sounds->defaultMusicVolume());
}

TEST_F(SoundsTest, FadeThenRewindKeepsTheMusicUntilTheFadeHasRun) {
    sounds().playBgMusic();
    // With the second argument the music counts as playing until the 300 ms fade is over; without
    // it, as further down, it counts as stopped at once.
    sounds().stopBgMusic(300, true);
    EXPECT_TRUE(sounds().musicPlaying());
    t.step(310);
    EXPECT_FALSE(sounds().musicPlaying());
    sounds().playBgMusic();
    sounds().stopBgMusic(300);
    EXPECT_FALSE(sounds().musicPlaying());
}

TEST_F(SoundsTest, MusicStartedAfterAStopOutlivesAnEarlierFadeThenRewind) {
    sounds().playBgMusic();
    sounds().stopBgMusic(300, true);
    t.step(100);
    sounds().stopBgMusic();
    sounds().playBgMusic();
    // Now 400 ms after the fade began, past its end at 300. Its completion must not stop the music
    // started since.
    t.step(300);
    EXPECT_TRUE(sounds().musicPlaying());
}

}  // namespace
