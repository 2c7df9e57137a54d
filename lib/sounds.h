#pragma once

// Sound effects on a ring of mixer channels with a guard against rapid repeats,
// a low-latency path for clicks, the background music on a channel of its own,
// and the player's two switches kept in "sound.txt".

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio.h"
#include "engine/timer.h"

namespace glimmerly {

struct LibContext;

// One loaded effect. Its identity keys the repeat guard, so both play paths share it.
struct SoundEffect {
    std::string key;
    int entry = 0;       // place in a list, from 1; 0 for a single sound
    bool fast = false;   // low-latency path
    engine::Sound sound;
};
using SoundRef = std::shared_ptr<const SoundEffect>;

class Sounds {
public:
    static constexpr int kEffectChannels = 31;
    static constexpr int kMusicChannel = 32;
    static constexpr double kRepeatGuardMs = 100;
    static constexpr std::size_t kMaxRecorded = 4096;

    struct SavedData {
        bool soundOn = true;
        bool musicOn = true;
    };

    explicit Sounds(LibContext& app);
    ~Sounds();

    // Filling the table. The library's own click comes with the module; the game's set
    // is added by the app as soon as the module loads (app/sound_table).
    void addSample(const std::string& key, const std::string& file);
    void addSampleList(const std::string& key, const std::vector<std::string>& files);
    void addFast(const std::string& key, const std::string& file);
    void addBgMusic(const std::string& file);

    // The effect under a key (entry from 1 for lists, clamped to the list); null when absent.
    SoundRef get(const std::string& key, int entry = 0) const;

    void play(const SoundRef& sound, float volume = 1, bool force = false);
    void play(const std::string& key, float volume = 1, bool force = false);
    void playEntry(const std::string& key, int entry, float volume = 1, bool force = false);
    void playFast(const SoundRef& sound, bool force = false);
    void playFast(const std::string& key, bool force = false);

    std::optional<std::string> getRandomBgMusic();
    void playBgMusic(std::optional<std::string> stream = std::nullopt,
                     std::optional<float> volume = std::nullopt);
    void stopBgMusic(std::optional<double> fadeTime = std::nullopt, bool fadeThenRewind = false);
    float defaultMusicVolume() const;

    void toggleSoundSetting();
    void toggleMusicSetting();
    const SavedData& savedData() const { return savedData_; }

    // Channel of the last effect played on the ring (0 before any).
    int lastChannel() const { return lastChannel_; }
    bool musicPlaying() const { return musicPlaying_; }

    // For the automation driver: every effect that played since the last call,
    // {"key","entry","volume","channel","fast","time"}, and {"playing","volume"}.
    nlohmann::json soundsSince();
    nlohmann::json musicState() const;

private:
    bool guardAllows(const SoundRef& sound, bool force) const;
    void record(const SoundRef& sound, float volume, int channel);
    void save() const;
    void load();

    LibContext& app_;
    SavedData savedData_;
    std::map<std::string, std::vector<SoundRef>> table_;
    std::vector<std::string> bgMusic_;
    std::map<const SoundEffect*, double> lastPlayed_;
    int lastChannel_ = 0;
    bool musicPlaying_ = false;
    engine::Sound music_;
    // A pending fade-then-rewind; it must not stop music started after a later stop.
    engine::TimerHandle rewindTimer_;
    std::map<std::string, engine::Sound> streams_;
    // Kept for the driver; bounded, since nothing collects it in a normal run.
    std::deque<nlohmann::json> played_;
};

}  // namespace glimmerly
