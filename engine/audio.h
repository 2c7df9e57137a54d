#pragma once

// Audio on SDL2_mixer with 32 channels, numbered 1 to 32. When no audio device
// can be opened (headless), the dummy driver is used; every play is recorded.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct SoundData;
using Sound = std::shared_ptr<SoundData>;

struct PlayOptions {
    int channel = 0;      // 0 = the first free channel that is not reserved
    int loops = 0;        // extra repetitions; -1 = forever
    int fadeInMs = 0;
    std::function<void(int channel, bool completed)> onComplete{};
};

struct PlayRecord {
    std::string file;
    int channel = 0;
    float volume = 1;
    bool lowLatency = false;
    double time = 0;
};

class Audio {
public:
    static constexpr int kChannels = 32;

    explicit Audio(bool headless);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // A file that does not load logs one line and gives a null Sound, which plays as silence.
    Sound loadSound(const std::string& path);
    // Loads and decodes sounds ahead of loadSound asking for them (on any thread, while
    // nothing else loads or plays); each is handed out once.
    void loadAhead(const std::vector<std::string>& paths);
    // Lets go of what was loaded ahead and not asked for.
    void forgetLoadedAhead();
    // The files played so far (the first few), each once, in order.
    const std::vector<std::string>& playedFiles() const;
    Sound loadStream(const std::string& path);

    // Returns the channel used, or 0 when nothing played.
    int play(const Sound& sound, const PlayOptions& options = {});
    // Very short effects with the lowest latency the platform offers. They use voices of
    // their own beside the 32 channels; returns such a voice (above kChannels), or 0.
    int playLowLatency(const Sound& sound, float volume = 1);
    void stop(int channel = 0);           // 0 = all
    void pause(int channel = 0);
    void resume(int channel = 0);
    void fadeOut(int channel, int ms);
    // Moves a channel's volume to `volume` over ms without stopping it (0 = all channels).
    void fade(int channel, int ms, float volume);
    // Starts the channel's sound again from its beginning.
    void rewind(int channel);
    void setVolume(float volume, int channel);  // 0 to 1
    float getVolume(int channel) const;
    bool isChannelPlaying(int channel) const;
    int findFreeChannel() const;
    // The first n channels are left out of automatic choice.
    void reserveChannels(int n);

    // Every play since the last takePlays().
    std::vector<PlayRecord> takePlays();
    // Fires channel-finished callbacks on the main thread; called by the runtime.
    void poll();

private:
    Sound readSound(const std::string& path);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
