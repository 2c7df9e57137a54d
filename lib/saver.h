#pragma once

// One JSON document per named file, each guarded by a companion digest file
// ("__" + name) holding the MD5 of prefix + text + suffix. A record whose digest
// does not match reads as absent.
//
// A save never leaves the pair unreadable: the new digest is staged under
// "__" + name + ".new" first, then the data file is replaced atomically, then the
// staged digest is renamed into place. Whatever point a save is cut off at, either
// the old pair or the data file with the staged digest verifies, and Load settles
// the survivor back into place. A record that does not verify is copied to
// name + ".damaged" before it reads as absent, since its owner will save over it.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace glimmerly {

class App;

class Saver {
public:
    // The durable steps of one save, in order.
    enum class Step { digestStaged, dataWritten, digestWritten };
    // Called after each step; returning false abandons the save at that point, as
    // if the app had been ended there.
    using StepObserver = std::function<bool(Step step, const std::filesystem::path& directory)>;

    explicit Saver(App& app);
    Saver(std::filesystem::path documentsDir, std::string digestPrefix, std::string digestSuffix);

    void Save(const nlohmann::json& value, std::string_view name, bool skipDigest = false,
              const std::optional<std::filesystem::path>& directory = std::nullopt) const;
    std::optional<nlohmann::json> Load(std::string_view name, bool skipDigest = false,
                                       const std::optional<std::filesystem::path>& directory = std::nullopt) const;

    void setStepObserver(StepObserver observer) { stepObserver_ = std::move(observer); }

    static std::string digestName(std::string_view name) { return "__" + std::string(name); }
    static std::string stagedDigestName(std::string_view name) { return digestName(name) + ".new"; }
    // Where a record that exists but cannot be read is copied before it reads as absent.
    static std::string damagedName(std::string_view name) { return std::string(name) + ".damaged"; }

private:
    std::string digestOf(std::string_view text) const;
    bool proceed(Step step, const std::filesystem::path& directory) const;
    // The verified text of the record, settling an interrupted save on the way.
    std::optional<std::string> verifiedText(std::string_view name, const std::filesystem::path& directory) const;
    void keepDamagedCopy(std::string_view name, const std::filesystem::path& directory, std::string_view why) const;

    std::filesystem::path documentsDir_;
    std::string prefix_, suffix_;
    StepObserver stepObserver_;
};

}  // namespace glimmerly
