#include "engine/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <mutex>
#include <optional>

#include "engine/runtime.h"
#include "engine/sound_header.h"
#include "engine/util.h"

#ifdef GLIMMERLY_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace engine {

struct SoundData {
    std::string file;
    double lengthMs = 0;
    bool stream = false;
    // Decoded when first played (or read ahead); null until then, and for good when no
    // device plays it (headless, the sound is only recorded) or when it does not decode.
    Mix_Chunk* chunk = nullptr;
    bool decodeTried = false;

    ~SoundData() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

namespace {

// Mixer channels 0..31 are the channels 1..32 of this API; the low-latency voices follow.
constexpr int kLowLatencyVoices = 4;
constexpr int kLowLatencyGroup = 1;
constexpr double kForever = std::numeric_limits<double>::infinity();

// Channel-finished reports come from the mixer's thread; poll() takes them on the main thread.
std::mutex finishedMutex;
std::vector<int> finishedMixerChannels;

// ALSA writes its own lines to stderr, some ten of them on a machine without a sound card;
// the audio's one line says what matters.
#ifdef GLIMMERLY_HAVE_ALSA
void ignoreAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

void hushAlsa() {
#ifdef GLIMMERLY_HAVE_ALSA
    snd_lib_error_set_handler(ignoreAlsa);
#endif
}

// Does no more than note the number, since SDL_mixer functions must not be called from this
// callback. It can also run on the calling thread, when a halt or a new play cuts a sound off.
void SDLCALL onMixerChannelFinished(int mixerChannel) {
    std::lock_guard lock(finishedMutex);
    finishedMixerChannels.push_back(mixerChannel);
}

// Swaps the list out under the lock, so the mixer's thread is not held up while the reports are
// worked through.
std::vector<int> takeFinishedMixerChannels() {
    std::lock_guard lock(finishedMutex);
    return std::exchange(finishedMixerChannels, {});
}

float clampVolume(float volume) { return std::clamp(volume, 0.0f, 1.0f); }

int mixerLevel(float volume) { return static_cast<int>(std::lround(clampVolume(volume) * MIX_MAX_VOLUME)); }

}  // namespace

struct Audio::Impl {
    // A fade in rises to the channel's volume, a fade to moves the channel to a new volume, and a
    // fade out ends the sound when it reaches 0.
    enum class FadeKind { in, to, out };
    struct Fade {
        FadeKind kind;
        double start, end;
        float from, to;
    };
    // The volume belongs to the channel and outlasts the sounds played on it. Times are in
    // milliseconds of the engine clock.
    struct Channel {
        Sound sound;
        int loops = 0;
        bool active = false;  // a play whose completion has not been reported yet
        bool paused = false;
        double endsAt = 0, pausedAt = 0;
        float volume = 1;
        std::optional<Fade> fade;
        std::function<void(int, bool)> onComplete;
        int swallowMixerEvents = 0;  // finished reports of plays already reported here
    };
    // An end waiting for poll() to call back. It holds its own callback, so the channel can take a
    // new play before that.
    struct Finished {
        int channel;
        bool completed;
        std::function<void(int, bool)> onComplete;
    };

    bool sdlAudio = false;
    bool open = false;
    std::map<std::string, Sound> loadedAhead;
    std::vector<std::string> played;  // the first few files played, each once

    void notePlayed(const std::string& file) {
        constexpr std::size_t kMostNoted = 256;
        if (played.size() < kMostNoted && std::find(played.begin(), played.end(), file) == played.end())
            played.push_back(file);
    }
    // With a real device the mixer says when a sound ends; otherwise the engine clock does.
    bool mixerEvents = false;
    std::array<Channel, kChannels> channels;
    int reserved = 0;
    std::vector<Finished> finished;
    std::vector<PlayRecord> plays;

    // Channels count from 1 and the array from 0. There is no range check, so callers test with
    // valid() first.
    Channel& at(int channel) { return channels[static_cast<std::size_t>(channel - 1)]; }
    const Channel& at(int channel) const { return channels[static_cast<std::size_t>(channel - 1)]; }
    static bool valid(int channel) { return channel >= 1 && channel <= kChannels; }

    // Channel 0 stands for all channels of the API; a number out of range is logged and nothing is
    // done.
    template <class F>
    void forChannels(int channel, F&& action) {
        if (channel == 0) {
            for (int c = 1; c <= kChannels; ++c) action(c);
        } else if (valid(channel)) {
            action(channel);
        } else {
            consoleLog("audio: no channel " + std::to_string(channel));
        }
    }

    // The level heard at a time, with a fade worked out linearly: from 1 to 0 between 1000 and
    // 3000, the time 1500 gives a progress of 0.25 and a level of 0.75. A paused channel is held
    // at the moment of its pause, and a fade of no length counts as finished.
    float volumeAt(const Channel& c, double t) const {
        if (!c.fade) return c.volume;
        const Fade& f = *c.fade;
        if (c.paused) t = c.pausedAt;
        double progress = f.end > f.start ? std::clamp((t - f.start) / (f.end - f.start), 0.0, 1.0) : 1.0;
        return f.from + static_cast<float>(progress) * (f.to - f.from);
    }

    // When the sound on the channel stops on its own: its end, or the end of a fade-out.
    double stopsAt(const Channel& c) const {
        double end = c.endsAt;
        if (c.fade && c.fade->kind == FadeKind::out) end = std::min(end, c.fade->end);
        return end;
    }

    // Can be false while the channel is still active: the sound has run out, but its end has not
    // been reported yet. Paused sounds count as playing in both cases, as Mix_Playing does not
    // look at the pause.
    bool playingAt(int channel, double t) const {
        const Channel& c = at(channel);
        if (!c.active) return false;
        if (mixerEvents) return Mix_Playing(channel - 1) != 0;
        return c.paused || t < stopsAt(c);
    }

    void applyVolume(int channel, double t) {
        if (open) Mix_Volume(channel - 1, mixerLevel(volumeAt(at(channel), t)));
    }

    // Ends a fade early: a volume fade keeps the level reached, the others fall away.
    void settleFade(Channel& c, double t) {
        // The level has to be worked out before the fade is dropped. The other kinds leave
        // c.volume as it was, so the channel returns to it.
        if (c.fade && c.fade->kind == FadeKind::to) c.volume = volumeAt(c, t);
        c.fade.reset();
    }

    // Closes a play and queues its callback without calling it, so that user code does not run in
    // the middle of a change. The fade is settled first, while the pause state its level depends
    // on still stands; the last step puts the mixer back at the channel's volume after a fade-out.
    void report(int channel, bool completed, double t) {
        Channel& c = at(channel);
        settleFade(c, t);
        finished.push_back({channel, completed, std::move(c.onComplete)});
        c.onComplete = nullptr;
        c.active = false;
        c.paused = false;
        c.sound.reset();
        applyVolume(channel, t);
    }

    // Stops the mixer's voice of a play whose end this side reports itself; the mixer's own
    // report of that end is then swallowed.
    void haltMixer(int channel) {
        if (!open) return;
        // A mixer play gives one finished report, whether it is cut off here or ran out just
        // before with its report still waiting. Counting one per play therefore keeps a late
        // report from ending the next sound on the channel.
        if (mixerEvents) ++at(channel).swallowMixerEvents;
        Mix_HaltChannel(channel - 1);
    }

    // Ends the play on a channel; it counts as completed when it had already run out.
    void endChannel(int channel, double t) {
        Channel& c = at(channel);
        if (!c.active) return;
        // Worked out before the halt, which would make the sound look run out. A sound due to end
        // at 5000 whose fade-out ends at 3000 stops at 3000 and is not completed; one due at 2000
        // with the same fade-out is, once that time has passed.
        bool completed = !playingAt(channel, t) && c.endsAt <= stopsAt(c);
        haltMixer(channel);
        report(channel, completed, t);
    }

    bool startMixer(int channel, const Channel& c, double t) {
        if (!open) return true;
        Mix_Volume(channel - 1, mixerLevel(volumeAt(c, t)));
        return Mix_PlayChannel(channel - 1, decoded(*c.sound), c.loops) >= 0 || !mixerEvents;
    }

    // The sound's samples, decoded the first time a device plays it.
    Mix_Chunk* decoded(SoundData& sound) const {
        if (!open || !mixerEvents || sound.decodeTried) return sound.chunk;
        sound.decodeTried = true;
        sound.chunk = Mix_LoadWAV(sound.file.c_str());
        if (!sound.chunk) consoleLog("audio: cannot decode " + sound.file + " (" + Mix_GetError() + "); it plays as silence");
        return sound.chunk;
    }

    // Loops are repeats after the first pass: 500 ms with 2 loops last 1500 ms. A negative count
    // has no end.
    double playLength(const Channel& c) const {
        return c.loops < 0 ? kForever : c.sound->lengthMs * (c.loops + 1);
    }

    void pollClock(double t);
    void pollMixer(double t);
    void settleFades(double t);
};

Audio::Audio(bool headless) : impl_(std::make_unique<Impl>()) {
    if (headless) setenv("SDL_AUDIODRIVER", "dummy", /*overwrite=*/0);
    hushAlsa();
    impl_->sdlAudio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    // The dummy driver's closing waits for a buffer or two, so headless runs keep it tiny.
    int bufferFrames = headless ? 128 : 512;
    if (impl_->sdlAudio && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, bufferFrames) == 0) {
        impl_->open = true;
        Mix_AllocateChannels(kChannels + kLowLatencyVoices);
        Mix_GroupChannels(kChannels, kChannels + kLowLatencyVoices - 1, kLowLatencyGroup);
        impl_->mixerEvents = !headless;
        if (impl_->mixerEvents) Mix_ChannelFinished(onMixerChannelFinished);
    } else {
        consoleLog(std::string("audio: no sound device (") + SDL_GetError() + "); the game plays silently");
    }
}

// The callback is unhooked before the halt, so stopping the voices adds no new reports. The sounds
// held here are released while the mixer is still open, because their chunks are freed through it.
Audio::~Audio() {
    if (impl_->open) {
        Mix_ChannelFinished(nullptr);
        Mix_HaltChannel(-1);
        takeFinishedMixerChannels();
    }
    for (auto& c : impl_->channels) c.sound.reset();
    impl_->loadedAhead.clear();
    if (impl_->open) Mix_CloseAudio();
    if (impl_->sdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Sound Audio::loadSound(const std::string& path) {
    auto ahead = impl_->loadedAhead.extract(path);
    return ahead ? std::move(ahead.mapped()) : readSound(path);
}

void Audio::loadAhead(const std::vector<std::string>& paths) {
    for (const std::string& path : paths)
        if (!impl_->loadedAhead.contains(path))
            if (Sound sound = readSound(path)) {
                impl_->decoded(*sound);
                impl_->loadedAhead[path] = std::move(sound);
            }
}

void Audio::forgetLoadedAhead() { impl_->loadedAhead.clear(); }

const std::vector<std::string>& Audio::playedFiles() const { return impl_->played; }

// Only the header is read here: the length is the same with or without a device, and the
// samples are decoded once, when a device first plays them.
Sound Audio::readSound(const std::string& path) {
    std::optional<double> length = soundFileLengthMs(path);
    if (!length) {
        consoleLog("audio: cannot load " + path + " (not a PCM WAV or Ogg Vorbis file that can be read)");
        return nullptr;
    }
    auto sound = std::make_shared<SoundData>();
    sound->file = path;
    sound->lengthMs = *length;
    return sound;
}

// Music plays as a looping chunk on a reserved channel, which gives it the channel's
// volume and fades like any effect.
Sound Audio::loadStream(const std::string& path) {
    Sound sound = loadSound(path);
    if (sound) sound->stream = true;
    return sound;
}

int Audio::play(const Sound& sound, const PlayOptions& options) {
    if (!sound) return 0;
    int channel = options.channel != 0 ? options.channel : findFreeChannel();
    if (!Impl::valid(channel)) {
        if (options.channel != 0) consoleLog("audio: no channel " + std::to_string(options.channel));
        return 0;
    }
    double t = Runtime::nowIfAny();
    impl_->endChannel(channel, t);
    Impl::Channel& c = impl_->at(channel);
    impl_->settleFade(c, t);
    c.sound = sound;
    c.loops = options.loops;
    c.active = true;
    c.endsAt = t + impl_->playLength(c);
    if (options.fadeInMs > 0) c.fade = Impl::Fade{Impl::FadeKind::in, t, t + options.fadeInMs, 0, c.volume};
    if (!impl_->startMixer(channel, c, t)) {
        consoleLog("audio: cannot play " + sound->file + " (" + Mix_GetError() + ")");
        c.active = false;
        c.sound.reset();
        c.fade.reset();
        return 0;
    }
    c.onComplete = options.onComplete;
    impl_->plays.push_back({sound->file, channel, c.volume, false, t});
    impl_->notePlayed(sound->file);
    return channel;
}

int Audio::playLowLatency(const Sound& sound, float volume) {
    if (!sound) return 0;
    int voice = kChannels;
    if (impl_->open && impl_->decoded(*sound)) {
        voice = Mix_GroupAvailable(kLowLatencyGroup);
        if (voice < 0) voice = Mix_GroupOldest(kLowLatencyGroup);
        if (voice < 0) voice = kChannels;
        Mix_Volume(voice, mixerLevel(volume));
        if (Mix_PlayChannel(voice, sound->chunk, 0) < 0) return 0;
    }
    impl_->plays.push_back({sound->file, 0, clampVolume(volume), true, Runtime::nowIfAny()});
    impl_->notePlayed(sound->file);
    return voice + 1;
}

void Audio::stop(int channel) {
    double t = Runtime::nowIfAny();
    impl_->forChannels(channel, [&](int c) { impl_->endChannel(c, t); });
    if (channel == 0 && impl_->open) Mix_HaltGroup(kLowLatencyGroup);
}

void Audio::pause(int channel) {
    double t = Runtime::nowIfAny();
    impl_->forChannels(channel, [&](int ch) {
        Impl::Channel& c = impl_->at(ch);
        if (c.paused || !impl_->playingAt(ch, t)) return;
        c.paused = true;
        c.pausedAt = t;
        if (impl_->open) Mix_Pause(ch - 1);
    });
}

void Audio::resume(int channel) {
    double t = Runtime::nowIfAny();
    impl_->forChannels(channel, [&](int ch) {
        Impl::Channel& c = impl_->at(ch);
        if (!c.active || !c.paused) return;
        double pausedFor = t - c.pausedAt;
        c.endsAt += pausedFor;
        if (c.fade) {
            c.fade->start += pausedFor;
            c.fade->end += pausedFor;
        }
        c.paused = false;
        if (impl_->open) Mix_Resume(ch - 1);
    });
}

void Audio::fadeOut(int channel, int ms) {
    double t = Runtime::nowIfAny();
    impl_->forChannels(channel, [&](int ch) {
        if (!impl_->playingAt(ch, t)) return;
        if (ms <= 0) return impl_->endChannel(ch, t);
        Impl::Channel& c = impl_->at(ch);
        float from = impl_->volumeAt(c, t);
        impl_->settleFade(c, t);
        c.fade = Impl::Fade{Impl::FadeKind::out, t, t + ms, from, 0};
    });
}

void Audio::fade(int channel, int ms, float volume) {
    double t = Runtime::nowIfAny();
    volume = clampVolume(volume);
    impl_->forChannels(channel, [&](int ch) {
        Impl::Channel& c = impl_->at(ch);
        float from = impl_->volumeAt(c, t);
        impl_->settleFade(c, t);
        c.volume = from;
        if (ms > 0)
            c.fade = Impl::Fade{Impl::FadeKind::to, t, t + ms, from, volume};
        else
            c.volume = volume;
        impl_->applyVolume(ch, t);
    });
}

void Audio::rewind(int channel) {
    if (!Impl::valid(channel)) return;
    double t = Runtime::nowIfAny();
    Impl::Channel& c = impl_->at(channel);
    if (!impl_->playingAt(channel, t)) return;
    c.endsAt = t + impl_->playLength(c);
    if (c.paused) c.pausedAt = t;
    if (impl_->open) {
        if (impl_->mixerEvents) ++c.swallowMixerEvents;
        Mix_PlayChannel(channel - 1, impl_->decoded(*c.sound), c.loops);
        if (c.paused) Mix_Pause(channel - 1);
    }
}

void Audio::setVolume(float volume, int channel) {
    double t = Runtime::nowIfAny();
    volume = clampVolume(volume);
    impl_->forChannels(channel, [&](int ch) {
        Impl::Channel& c = impl_->at(ch);
        // A fade-out still ends the sound; any other fade gives way to the new level.
        if (c.fade && c.fade->kind != Impl::FadeKind::out) c.fade.reset();
        c.volume = volume;
        impl_->applyVolume(ch, t);
    });
}

float Audio::getVolume(int channel) const {
    double t = Runtime::nowIfAny();
    if (channel == 0) {
        float sum = 0;
        for (int ch = 1; ch <= kChannels; ++ch) sum += impl_->volumeAt(impl_->at(ch), t);
        return sum / kChannels;
    }
    return Impl::valid(channel) ? impl_->volumeAt(impl_->at(channel), t) : 0;
}

bool Audio::isChannelPlaying(int channel) const {
    return Impl::valid(channel) && impl_->playingAt(channel, Runtime::nowIfAny());
}

int Audio::findFreeChannel() const {
    double t = Runtime::nowIfAny();
    for (int ch = impl_->reserved + 1; ch <= kChannels; ++ch)
        if (!impl_->playingAt(ch, t)) return ch;
    return 0;
}

void Audio::reserveChannels(int n) { impl_->reserved = std::clamp(n, 0, kChannels); }

std::vector<PlayRecord> Audio::takePlays() { return std::exchange(impl_->plays, {}); }

// The channels are collected and sorted before any is ended, because ending one clears the fade
// its stopping time depends on. Callbacks so come in the order the sounds stopped, with ties by
// channel number.
void Audio::Impl::pollClock(double t) {
    std::vector<int> ended;
    for (int ch = 1; ch <= kChannels; ++ch) {
        const Channel& c = at(ch);
        if (c.active && !c.paused && t >= stopsAt(c)) ended.push_back(ch);
    }
    std::stable_sort(ended.begin(), ended.end(),
                     [&](int a, int b) { return stopsAt(at(a)) < stopsAt(at(b)); });
    for (int ch : ended) endChannel(ch, t);
}

// A report that is not swallowed means that the sound ran out by itself, hence completed.
// Low-latency voices report too, but their numbers fall outside valid().
void Audio::Impl::pollMixer(double t) {
    for (int mixerChannel : takeFinishedMixerChannels()) {
        int ch = mixerChannel + 1;
        if (!valid(ch)) continue;
        Channel& c = at(ch);
        if (c.swallowMixerEvents > 0)
            --c.swallowMixerEvents;
        else if (c.active)
            report(ch, true, t);
    }
    // The mixer knows nothing of the fades, so a sound whose fade-out has finished is halted here.
    for (int ch = 1; ch <= kChannels; ++ch) {
        const Channel& c = at(ch);
        if (c.active && !c.paused && c.fade && c.fade->kind == FadeKind::out && t >= c.fade->end)
            endChannel(ch, t);
    }
}

// Fades that reached their end settle; the mixer follows every fade still running.
void Audio::Impl::settleFades(double t) {
    for (int ch = 1; ch <= kChannels; ++ch) {
        Channel& c = at(ch);
        if (!c.fade) continue;
        // Fade-outs are left to the poll functions, which end the sound with them. A fade in needs
        // no new volume, as it was heading for c.volume.
        if (!c.paused && t >= c.fade->end && c.fade->kind != FadeKind::out) {
            if (c.fade->kind == FadeKind::to) c.volume = c.fade->to;
            c.fade.reset();
        }
        applyVolume(ch, t);
    }
}

void Audio::poll() {
    double t = Runtime::nowIfAny();
    if (impl_->mixerEvents)
        impl_->pollMixer(t);
    else
        impl_->pollClock(t);
    impl_->settleFades(t);

    // Callbacks may play, stop or fade, so they run from this private copy.
    auto batch = std::exchange(impl_->finished, {});
    for (auto& done : batch)
        if (done.onComplete) done.onComplete(done.channel, done.completed);
}

}  // namespace engine
