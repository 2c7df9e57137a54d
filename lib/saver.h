#pragma once

// One JSON document per named file, each guarded by a companion digest file
// ("__" + name) holding the MD5 of prefix + text + suffix. A record whose digest
// does not match reads as absent.
//
// A save never leaves the pair unreadable: the new digest is staged under
// "__" + name + ".new" first, then the data file is replaced atomically, then the
// staged digest is renamed into place. Whatever point a save is cut off at, either
// the old pair or the data file with the staged digest verifies, and Load settles
// the survivor back into place.
//
// Saves made through the app go to the runtime's file writer: the text is taken at
// once and written on the writer's thread in the order the saves were made (a save
// still waiting is replaced by a newer one of the same record), so no frame waits for
// the disk. Loading a record waits for the saves asked for before.
//
// A record that does not verify, or that its owner replaces with defaults because
// it has the wrong shape, is kept as the next of up to ten numbered copies
// (name + ".damaged.1", ".2", ...; the oldest go first) before its owner saves
// over it. Temporary files of writes cut off in an earlier run are removed when the
// module loads.

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Files;
class FileWriter;
}

namespace glimmerly {

struct LibContext;

class Saver {
public:
    // The durable steps of one save, in order.
    enum class Step { digestStaged, dataWritten, digestWritten };
    // Called after each step; returning false abandons the save at that point, as
    // if the app had been ended there.
    using StepObserver = std::function<bool(Step step, const std::filesystem::path& directory)>;

    explicit Saver(LibContext& app);
    // Without a writer, every save is written before Save returns.
    Saver(std::filesystem::path documentsDir, std::string digestPrefix, std::string digestSuffix,
          engine::FileWriter* writer = nullptr);
    // Finishes the saves asked for.
    ~Saver();
    Saver(const Saver&) = delete;
    Saver& operator=(const Saver&) = delete;

    void save(const nlohmann::json& value, std::string_view name, bool skipDigest = false,
              const std::optional<std::filesystem::path>& directory = std::nullopt) const;
    std::optional<nlohmann::json> load(std::string_view name, bool skipDigest = false,
                                       const std::optional<std::filesystem::path>& directory = std::nullopt) const;

    // The observer is called on the thread that writes.
    void setStepObserver(StepObserver observer);
    // Returns once every save asked for is on disk.
    void flush() const;

    // Keeps the data file of the record as it is now (when there is one) among its
    // damaged copies, unless the newest copy holds the same text already.
    void keepDamagedCopy(std::string_view name, std::string_view why,
                         const std::optional<std::filesystem::path>& directory = std::nullopt) const;

    static constexpr int kKeptDamagedCopies = 10;
    static std::string digestName(std::string_view name) { return "__" + std::string(name); }
    static std::string stagedDigestName(std::string_view name) { return digestName(name) + ".new"; }
    static std::string damagedName(std::string_view name, int number) {
        return std::string(name) + ".damaged." + std::to_string(number);
    }

private:
    // The durable steps of one save.
    void write(const std::string& text, const std::string& name, const std::filesystem::path& directory,
               bool skipDigest) const;
    std::string digestOf(std::string_view text) const;
    bool proceed(Step step, const std::filesystem::path& directory) const;
    // The verified text of the record, settling an interrupted save on the way.
    std::optional<std::string> verifiedText(std::string_view name, const std::filesystem::path& directory) const;
    // The numbers of the record's damaged copies, lowest first.
    static std::vector<int> damagedCopyNumbers(const engine::Files& files, std::string_view name);
    // A record's trouble is told once, not at every save, until a save of it succeeds.
    void fail(const std::string& key, std::string_view name, std::string_view what) const;
    void recover(const std::string& key) const;

    std::filesystem::path documentsDir_;
    std::string prefix_, suffix_;
    StepObserver stepObserver_;
    engine::FileWriter* writer_ = nullptr;
    mutable std::mutex failingMutex_;  // saves run on the file writer's thread
    mutable std::set<std::string> failing_;
};

}  // namespace glimmerly
