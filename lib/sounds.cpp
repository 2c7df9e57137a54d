/*
 * Loads effects into a table by key and plays them through one sequence: the player's switch, a
 * null check, the repeat guard, the mixer call, then a log entry. The overloads that take a key
 * only look the effect up and hand it on, so the rules sit in the versions that take a SoundRef.
 * Background music runs beside this with its own state, where musicPlaying_ decides whether a call
 * starts a stream or just changes its volume. The constructor reads the saved switches and loads a
 * click, so the app's saver and audio must be ready before it runs.
 */
#include "lib/sounds.h"

#include <algorithm>
#include <random>

#include "engine/runtime.h"
#include "engine/util.h"
#include "lib/analytics.h"
#include "lib/lib_context.h"
#include "lib/saver.h"

namespace glimmerly {

namespace {

constexpr const char* kSaveFile = "sound.txt";

std::string soundPath(LibContext& app, const std::string& file) {
    return app.runtime.files().resourcePath("sounds/" + file).string();
}

}  // namespace

Sounds::Sounds(LibContext& app) : app_(app) {
    load();
    addFast("_button_click_fast", "button_click.wav");
}

// The pending rewind callback captures this, so it must not outlive the object.
Sounds::~Sounds() { rewindTimer_.cancel(); }

void Sounds::addSample(const std::string& key, const std::string& file) {
    auto effect = std::make_shared<SoundEffect>();
    effect->key = key;
    effect->sound = app_.runtime.audio().loadSound(soundPath(app_, file));
    table_[key] = {effect};
}

// Entries count from 1 to match get(); entry 0 is left for single sounds, and record() writes that
// 0 as null. Adding under a key already in use replaces its whole list.
void Sounds::addSampleList(const std::string& key, const std::vector<std::string>& files) {
    std::vector<SoundRef> list;
    for (std::size_t i = 0; i < files.size(); ++i) {
        auto effect = std::make_shared<SoundEffect>();
        effect->key = key;
        effect->entry = static_cast<int>(i) + 1;
        effect->sound = app_.runtime.audio().loadSound(soundPath(app_, files[i]));
        list.push_back(effect);
    }
    table_[key] = std::move(list);
}

void Sounds::addFast(const std::string& key, const std::string& file) {
    auto effect = std::make_shared<SoundEffect>();
    effect->key = key;
    effect->fast = true;
    effect->sound = app_.runtime.audio().loadSound(soundPath(app_, file));
    table_[key] = {effect};
}

void Sounds::addBgMusic(const std::string& file) { bgMusic_.push_back(file); }

SoundRef Sounds::get(const std::string& key, int entry) const {
    auto it = table_.find(key);
    if (it == table_.end() || it->second.empty()) return nullptr;
    const auto& list = it->second;
    // The default entry 0 clamps to 1, and in a list of three entry 9 gives the third.
    int i = std::clamp(entry, 1, static_cast<int>(list.size()));
    return list[i - 1];
}

bool Sounds::guardAllows(const SoundRef& sound, bool force) const {
    if (force) return true;
    auto it = lastPlayed_.find(sound.get());
    // The gap must be more than 100 ms: an effect played at 1000 is refused at 1100 and allowed
    // again at 1101. A refused call is not recorded, so it does not extend the wait.
    return it == lastPlayed_.end() || app_.runtime.now() - it->second > kRepeatGuardMs;
}

void Sounds::record(const SoundRef& sound, float volume, int channel) {
    lastPlayed_[sound.get()] = app_.runtime.now();
    // Drops the oldest entry at 4096 to make room, so the log keeps the latest effects. The volume
    // stored is the one asked for, before clamping.
    if (played_.size() == kMaxRecorded) played_.pop_front();
    played_.push_back({{"key", sound->key},
                       {"entry", sound->entry == 0 ? nlohmann::json() : nlohmann::json(sound->entry)},
                       {"volume", volume},
                       {"channel", channel},
                       {"fast", sound->fast},
                       {"time", app_.runtime.now()}});
}

void Sounds::play(const SoundRef& sound, float volume, bool force) {
    if (!savedData_.soundOn) return;
    if (!sound) {
        engine::consoleLog("sounds.play() - sound not found");
        return;
    }
    if (!guardAllows(sound, force)) return;
    // Steps through channels 1 to 31 and back to 1: 0 gives 1, 30 gives 31, 31 gives 1. Channel 32
    // is never reached, which keeps these effects off the music.
    lastChannel_ = lastChannel_ % kEffectChannels + 1;
    auto& audio = app_.runtime.audio();
    // Callers pass 2 and 3 for louder effects; the mixer tops out at 1.
    audio.setVolume(std::clamp(volume, 0.0f, 1.0f), lastChannel_);
    engine::PlayOptions options;
    options.channel = lastChannel_;
    audio.play(sound->sound, options);
    record(sound, volume, lastChannel_);
}

void Sounds::play(const std::string& key, float volume, bool force) {
    play(get(key), volume, force);
}

void Sounds::playEntry(const std::string& key, int entry, float volume, bool force) {
    play(get(key, entry), volume, force);
}

void Sounds::playFast(const SoundRef& sound, bool force) {
    if (!savedData_.soundOn) return;
    if (!sound) {
        engine::consoleLog("sounds.play() - fast sound not found");
        return;
    }
    if (!guardAllows(sound, force)) return;
    int channel = app_.runtime.audio().playLowLatency(sound->sound);
    record(sound, 1, channel);
}

void Sounds::playFast(const std::string& key, bool force) { playFast(get(key), force); }

std::optional<std::string> Sounds::getRandomBgMusic() {
    if (bgMusic_.empty()) return std::nullopt;
    std::uniform_int_distribution<std::size_t> pick(0, bgMusic_.size() - 1);
    return bgMusic_[pick(app_.cosmeticRandom)];
}

float Sounds::defaultMusicVolume() const {
    return app_.device.platform.android ? 0.08f : 0.05f;
}

void Sounds::playBgMusic(std::optional<std::string> stream, std::optional<float> volume) {
    if (!savedData_.musicOn) return;
    float v = volume.value_or(defaultMusicVolume());
    if (!stream) stream = getRandomBgMusic();
    if (!stream) return;
    auto& audio = app_.runtime.audio();
    // Set before the musicPlaying_ test so that a call during playback still changes the volume;
    // the stream it names is then ignored.
    audio.setVolume(std::clamp(v, 0.0f, 1.0f), kMusicChannel);
    if (musicPlaying_) return;
    auto& loaded = streams_[*stream];
    if (!loaded) loaded = audio.loadStream(soundPath(app_, *stream));
    engine::PlayOptions options;
    options.channel = kMusicChannel;
    options.loops = -1;
    audio.play(loaded, options);
    music_ = loaded;
    musicPlaying_ = true;
}

void Sounds::stopBgMusic(std::optional<double> fadeTime, bool fadeThenRewind) {
    if (!musicPlaying_) return;
    // A new stop replaces a pending rewind, whose callback would otherwise clear the state of
    // music started later.
    rewindTimer_.cancel();
    auto& audio = app_.runtime.audio();
    if (!fadeTime) {
        audio.stop(kMusicChannel);
        musicPlaying_ = false;
        music_.reset();
        return;
    }
    audio.fadeOut(kMusicChannel, static_cast<int>(*fadeTime));
    // Without the rewind the music counts as stopped at once, while the fade is still running, so
    // playBgMusic() may start a stream again straight away.
    if (!fadeThenRewind) {
        musicPlaying_ = false;
        music_.reset();
        return;
    }
    // The handle stays until the fade has run, so a restart meanwhile only sets the volume.
    rewindTimer_ = engine::timer::performWithDelay(*fadeTime, [this](int) {
        app_.runtime.audio().stop(kMusicChannel);
        musicPlaying_ = false;
        music_.reset();
    });
}

void Sounds::toggleSoundSetting() {
    savedData_.soundOn = !savedData_.soundOn;
    save();
    app_.analytics->logEvent(std::string("Toggled Sound to ") + (savedData_.soundOn ? "true" : "false"));
}

void Sounds::toggleMusicSetting() {
    savedData_.musicOn = !savedData_.musicOn;
    if (savedData_.musicOn) {
        playBgMusic();
    } else {
        stopBgMusic();
    }
    save();
    app_.analytics->logEvent(std::string("Toggled Music to ") + (savedData_.musicOn ? "true" : "false"));
}

nlohmann::json Sounds::soundsSince() {
    nlohmann::json out = nlohmann::json::array();
    for (auto& sound : played_) out.push_back(std::move(sound));
    played_.clear();
    return out;
}

nlohmann::json Sounds::musicState() const {
    return {{"playing", musicPlaying_},
            {"volume", app_.runtime.audio().getVolume(kMusicChannel)}};
}

void Sounds::load() {
    auto saved = app_.saver->load(kSaveFile);
    if (!saved) return;
    if (!saved->is_object()) return app_.saver->keepDamagedCopy(kSaveFile, "not an object, the switches start as default");
    bool refused = false;
    // Each switch is judged alone: {"soundOn": false, "musicOn": 1} turns sound off, leaves music
    // at its default true and keeps a copy of the file. A missing key is not counted as damage.
    for (auto [key, field] : {std::pair{"soundOn", &savedData_.soundOn}, std::pair{"musicOn", &savedData_.musicOn}}) {
        auto it = saved->find(key);
        if (it == saved->end()) continue;
        if (it->is_boolean()) *field = *it;
        else refused = true;
    }
    if (refused) app_.saver->keepDamagedCopy(kSaveFile, "switches that are no flags taken as missing");
}

void Sounds::save() const {
    app_.saver->save({{"soundOn", savedData_.soundOn}, {"musicOn", savedData_.musicOn}}, kSaveFile);
}

}  // namespace glimmerly
