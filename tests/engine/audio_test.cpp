/*
 * Checks sound playback on a clock that the tests move by hand, and the reading of sound lengths
 * from file headers. The fixture takes the Audio of a fresh runtime and loads two silent files,
 * and rt.step(ms) then moves time forward. Sounds run out, fades progress and completion callbacks
 * arrive during such steps, so each expected moment can be hit to the millisecond. Nothing listens
 * to the output: the tests look at channel state, volumes and the plays that takePlays hands over.
 */
#include "engine/audio.h"
#include "engine/sound_header.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/test_app.h"

namespace {

using engine::Audio;
using engine::PlayOptions;
using testing_support::TestRuntime;

// A silent 16-bit mono WAV of the given length.
std::string writeWav(const std::filesystem::path& file, int ms) {
    // For 500 ms this gives 8000 * 500 / 1000 = 4000 frames and 8000 bytes. Multiplying first
    // keeps lengths below a second from becoming 0, but the 32-bit product limits ms to 536870.
    const std::uint32_t rate = 8000, frames = rate * ms / 1000, dataBytes = frames * 2;
    std::ofstream out(file, std::ios::binary);
    // Numbers go out in the machine's own byte order. WAV wants little-endian, so these helpers
    // rely on such a host.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's header make 36.
    u32(36 + dataBytes);
    out << "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(dataBytes);
    out << std::string(dataBytes, '\0');
    return file.string();
}

// The order of the members matters: audio refers into rt, and both sounds are loaded through audio
// from files in rt's documents directory.
struct AudioTest : ::testing::Test {
    TestRuntime rt;
    Audio& audio = rt.runtime->audio();
    engine::Sound halfSecond = audio.loadSound(writeWav(rt.documents.path() / "pop.wav", 500));
    engine::Sound stream = audio.loadStream(writeWav(rt.documents.path() / "music.wav", 2000));
};

TEST_F(AudioTest, AChannelIsBusyUntilItsSoundEndsOnTheEngineClock) {
    ASSERT_TRUE(halfSecond);
    // Starting at 100 rather than 0 shows that the end is counted from the play: 100 + 500 = 600.
    rt.step(100);
    std::vector<std::pair<double, bool>> completions;
    int channel = audio.play(halfSecond, {.onComplete = [&](int ch, bool completed) {
                                 EXPECT_EQ(ch, 1);
                                 completions.push_back({rt.runtime->now(), completed});
                             }});
    ASSERT_EQ(channel, 1);
    EXPECT_EQ(audio.findFreeChannel(), 2);
    rt.step(499);
    EXPECT_TRUE(audio.isChannelPlaying(1));
    EXPECT_TRUE(completions.empty());
    rt.step(1);
    EXPECT_FALSE(audio.isChannelPlaying(1));
    EXPECT_EQ(completions, (std::vector<std::pair<double, bool>>{{600, true}}));
    EXPECT_EQ(audio.findFreeChannel(), 1);
}

TEST_F(AudioTest, LoopsLastTheirRepetitionsOrUntilStopped) {
    // loops counts the repetitions after the first playing, so 2 means three times 500 ms, an end
    // at 1500. With -1 the sound goes on until it is stopped.
    audio.play(halfSecond, {.channel = 4, .loops = 2});
    std::optional<bool> musicCompleted;
    audio.play(stream, {.channel = 32, .loops = -1, .onComplete = [&](int, bool c) { musicCompleted = c; }});
    rt.step(1499);
    EXPECT_TRUE(audio.isChannelPlaying(4));
    rt.step(1);
    EXPECT_FALSE(audio.isChannelPlaying(4));
    // Eight hours in a single step are 14400 rounds of the 2000 ms stream.
    rt.step(8 * 3600 * 1000.0);
    EXPECT_TRUE(audio.isChannelPlaying(32));
    audio.stop(32);
    EXPECT_FALSE(audio.isChannelPlaying(32));
    // This asks whether the optional is still empty; a delivered false would fail it. The step of
    // 0 then lets no time pass but runs the callback.
    EXPECT_FALSE(musicCompleted) << "completion comes from poll";
    rt.step(0);
    EXPECT_EQ(musicCompleted, false);
}

TEST_F(AudioTest, ReservedAndBusyChannelsAreSkipped) {
    audio.reserveChannels(2);
    EXPECT_EQ(audio.play(halfSecond), 3);
    EXPECT_EQ(audio.play(halfSecond), 4);
    // Reserving only keeps a channel out of the automatic choice; naming it still works.
    EXPECT_EQ(audio.play(halfSecond, {.channel = 1}), 1);
    for (int ch = 5; ch <= Audio::kChannels; ++ch) audio.play(halfSecond, {.channel = ch});
    EXPECT_EQ(audio.findFreeChannel(), 0);
    EXPECT_EQ(audio.play(halfSecond), 0);
    // Channels 3, 4 and 1 and then 5 to 32 make 3 + 28 = 31 plays. The refused play, which
    // returned 0, is not recorded.
    EXPECT_EQ(audio.takePlays().size(), 31u);
}

TEST_F(AudioTest, PlaysAreRecordedWithTheChannelVolumeAtPlayTime) {
    audio.setVolume(0.3f, 5);
    audio.setVolume(3, 6);  // louder than full is full
    rt.step(40);
    audio.play(halfSecond, {.channel = 5});
    audio.play(halfSecond, {.channel = 6});
    audio.playLowLatency(halfSecond, 0.5f);
    EXPECT_EQ(audio.play(nullptr), 0);
    auto plays = audio.takePlays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].file, halfSecond ? (rt.documents.path() / "pop.wav").string() : "");
    EXPECT_EQ(plays[0].channel, 5);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.3f);
    EXPECT_FALSE(plays[0].lowLatency);
    EXPECT_EQ(plays[0].time, 40);
    EXPECT_FLOAT_EQ(plays[1].volume, 1.0f);
    EXPECT_TRUE(plays[2].lowLatency);
    EXPECT_FLOAT_EQ(plays[2].volume, 0.5f);
    EXPECT_FALSE(audio.isChannelPlaying(1)) << "low-latency sounds leave the channels alone";
    EXPECT_TRUE(audio.takePlays().empty());
}

TEST_F(AudioTest, FadeOutLowersTheVolumeThenStopsAndRestoresIt) {
    audio.setVolume(0.8f, 32);
    std::optional<bool> completed;
    audio.play(stream, {.channel = 32, .loops = -1, .onComplete = [&](int, bool c) { completed = c; }});
    audio.fadeOut(32, 400);
    rt.step(200);
    // Halfway through the 400 ms the volume is half of the 0.8 it started from, not half of full
    // volume.
    EXPECT_NEAR(audio.getVolume(32), 0.4f, 1e-4);
    EXPECT_TRUE(audio.isChannelPlaying(32));
    rt.step(200);
    EXPECT_FALSE(audio.isChannelPlaying(32));
    EXPECT_EQ(completed, false);
    // The channel gets its old volume back after the stop; otherwise the next sound on it would be
    // silent.
    EXPECT_FLOAT_EQ(audio.getVolume(32), 0.8f);
}

TEST_F(AudioTest, VolumeFadesAndPausesFollowTheEngineClock) {
    audio.play(stream, {.channel = 32});  // 2000 ms
    audio.fade(32, 1000, 0.0f);
    rt.step(250);
    EXPECT_NEAR(audio.getVolume(32), 0.75f, 1e-4);
    audio.pause(32);
    // The pause is longer than the whole sound, so both the fade and the playing time must stand
    // still. After resuming, 250 + 750 ends the fade at 1000, and 1000 + 999 + 1 ends the sound at
    // 2000.
    rt.step(5000);
    EXPECT_TRUE(audio.isChannelPlaying(32));
    EXPECT_NEAR(audio.getVolume(32), 0.75f, 1e-4);
    audio.resume(32);
    rt.step(750);
    EXPECT_FLOAT_EQ(audio.getVolume(32), 0.0f);
    EXPECT_TRUE(audio.isChannelPlaying(32)) << "a volume fade does not stop the sound";
    rt.step(999);
    EXPECT_TRUE(audio.isChannelPlaying(32));
    rt.step(1);
    EXPECT_FALSE(audio.isChannelPlaying(32));
}

TEST_F(AudioTest, AMissingFileGivesSilence) {
    EXPECT_FALSE(audio.loadSound((rt.documents.path() / "missing.wav").string()));
    std::ofstream(rt.documents.path() / "bad.wav") << "not a sound";
    EXPECT_FALSE(audio.loadSound((rt.documents.path() / "bad.wav").string()));
}

}  // namespace

namespace {

// Without a sound card ALSA has some ten lines of its own to say; the game says it once.
TEST(AudioDevice, AMachineWithoutASoundCardIsToldOnceAndPlaysSilently) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The body runs in a child process, so the changed environment doesn't reach other tests. The
    // inner braces destroy Audio before std::exit, which would skip the destructor of a local. The
    // matcher reads the child's stderr.
    EXPECT_EXIT(
        {
            unsetenv("SDL_AUDIODRIVER");
            { Audio audio(/*headless=*/false); }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), ::testing::Not(::testing::HasSubstr("ALSA lib")));
}

}  // namespace

// Lengths come from the headers, so a sound that is never played is never decoded.
TEST(SoundFileLength, ReadsPcmWavAndOggVorbisHeadersAndRefusesTheRest) {
    testing_support::TempDir dir;
    auto contents = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    auto file = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir.path() / name, std::ios::binary) << bytes;
        return (dir.path() / name).string();
    };
    const auto music = (testing_support::resourcesDir() / "sounds/music_meadow.ogg").string();
    const std::string wav = contents(writeWav(dir.path() / "half.wav", 500)), ogg = contents(music);
    // value_or(0) turns a missing length into a failed comparison instead of an exception.
    EXPECT_DOUBLE_EQ(engine::soundFileLengthMs(dir.path() / "half.wav").value_or(0), 500);
    EXPECT_NEAR(engine::soundFileLengthMs(music).value_or(0), 24000, 1);
    // A cut-off WAV holds what it holds (2000 bytes of 8 kHz 16-bit mono).
    EXPECT_DOUBLE_EQ(engine::soundFileLengthMs(file("cut.wav", wav.substr(0, 44 + 2000))).value_or(0), 125);
    // Replacing bytes 29 to 34 of the Ogg file overwrites the codec name in its first packet.
    // Cutting the WAV at 36 bytes, 12 + 24, ends it just before the data chunk.
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
             {"empty", ""},
             {"text", "not a sound at all"},
             {"ogg headers only", ogg.substr(0, 40)},
             {"ogg of another codec", ogg.substr(0, 29) + "OPUSxx" + ogg.substr(35, 100)},
             {"wav without data", wav.substr(0, 36)}}) {
        EXPECT_EQ(engine::soundFileLengthMs(file(name, bytes)), std::nullopt) << name;
    }
}
