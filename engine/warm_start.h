#pragma once

// A window's start made shorter by what the last start showed first: the pictures asked
// for and the sounds played before its first frame are written down then, and at the next start
// read again on a thread of their own while the window and its renderer open (the
// longest wait of a start), so the first screen finds them ready. What the last start
// used and this one does not is let go once the first frame is shown, and is not written
// down again.

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class Audio;
class Files;
class FileWriter;

class WarmStart {
public:
    WarmStart(const Files& files, Audio& audio) : files_(files), audio_(audio) {}
    ~WarmStart() { finish(); }
    WarmStart(const WarmStart&) = delete;
    WarmStart& operator=(const WarmStart&) = delete;

    // Starts reading what the last start's first screen used. Nothing else may load
    // pictures or sounds until finish(). A missing record reads nothing; a damaged one
    // logs a line and reads nothing.
    void begin();
    // Waits until the reading is done.
    void finish();
    // The first frame is presented: writes down what it took, for the next start.
    void firstFramePresented(FileWriter& writer, float scale);

    static constexpr const char* kRecordName = "first_screen.json";

private:
    const Files& files_;
    Audio& audio_;
    std::thread reader_;
};

}  // namespace engine
