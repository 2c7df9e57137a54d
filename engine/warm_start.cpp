#include "engine/warm_start.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/file_writer.h"
#include "engine/files.h"
#include "engine/util.h"

namespace engine {
namespace {

// A record is read only this far, so a damaged one cannot hold the start up for long.
constexpr std::size_t kMostNames = 256;
constexpr double kLargestScale = 16;

// The names under `key` that stay inside the package (the record lives among the
// player's documents, so it is not trusted further).
std::vector<std::string> packageNames(const nlohmann::json& record, const char* key) {
    std::vector<std::string> names;
    auto list = record.find(key);
    if (list == record.end() || !list->is_array()) return names;
    for (const auto& name : *list) {
        if (names.size() == kMostNames) break;
        if (name.is_string() && Files::isSafeResourceName(name.get_ref<const std::string&>()))
            names.push_back(name.get<std::string>());
    }
    return names;
}

std::optional<float> recordedScale(const nlohmann::json& record) {
    auto scale = record.find("scale");
    if (scale == record.end() || !scale->is_number()) return std::nullopt;
    double value = scale->get<double>();
    if (!(value > 0 && value <= kLargestScale)) return std::nullopt;
    return float(value);
}

}  // namespace

void WarmStart::begin() {
    auto text = files_.readDocument(kRecordName);
    if (!text) return;  // the first start here: nothing to read ahead
    auto record = parseJson(*text);
    std::optional<float> scale = record && record->is_object() ? recordedScale(*record) : std::nullopt;
    if (!scale) {
        consoleLog(std::string("warm start: ") + kRecordName + " is unreadable; starting without it");
        return;
    }
    std::vector<std::string> sounds;
    for (const std::string& name : packageNames(*record, "sounds")) sounds.push_back(files_.resourcePath(name).string());
    reader_ = std::thread([this, scale = *scale, pictures = packageNames(*record, "pictures"), sounds] {
        auto missing = std::count_if(pictures.begin(), pictures.end(),
                                     [scale](const std::string& picture) { return !readPictureAhead(picture, scale); });
        if (missing > 0)
            consoleLog("warm start: " + std::to_string(missing) + " of the pictures " + kRecordName +
                       " names did not load; they are left to load when asked for");
        audio_.loadAhead(sounds);
    });
}

void WarmStart::finish() {
    if (reader_.joinable()) reader_.join();
}

void WarmStart::firstFramePresented(FileWriter& writer, float scale) {
    forgetPicturesReadAhead();
    audio_.forgetLoadedAhead();
    nlohmann::json sounds = nlohmann::json::array();
    const std::filesystem::path& package = files_.resourcesDir();
    for (const std::string& file : audio_.playedFiles()) {
        std::string name = std::filesystem::path(file).lexically_relative(package).string();
        if (Files::isSafeResourceName(name)) sounds.push_back(name);
    }
    nlohmann::json record{{"scale", scale}, {"pictures", takePackagePicturesUsed()}, {"sounds", sounds}};
    // A name that is not UTF-8 is written mangled (and so not found next time) rather than refused.
    std::string text = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const Files& files = files_;
    writer.write(kRecordName, [&files, text = std::move(text)] { files.writeDocument(kRecordName, text); });
}

}  // namespace engine
