#include "lib/saver.h"

#include <algorithm>
#include <cctype>

#include "engine/file_writer.h"
#include "engine/files.h"
#include "engine/runtime.h"
#include "engine/util.h"
#include "lib/lib_context.h"

namespace glimmerly {

namespace {

// A record's writes are queued under its path, so a load waits for its own writes only.
std::string writeKey(const std::filesystem::path& dir, std::string_view name) { return (dir / std::string(name)).string(); }

void note(std::string_view name, std::string_view what) {
    engine::consoleLog("saver: " + std::string(name) + ": " + std::string(what));
}

// Something other than a file stands where the record belongs (a directory, say): it can
// be neither read nor replaced.
bool blocked(const engine::Files& files, std::string_view name) {
    std::error_code ec;
    const auto status = std::filesystem::status(files.documentPath(name), ec);
    return !ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

constexpr std::string_view kBlocked =
    "is not a file (a directory?): the record can be neither read nor saved, so this run keeps it in memory only; "
    "move it away to save again";

}  // namespace

Saver::Saver(LibContext& app)
    : Saver(app.runtime.files().documentsDir(), app.config.saveDigestPrefix, app.config.saveDigestSuffix,
            &app.runtime.fileWriter()) {
    // Nothing is written yet in this run, so every temporary file is a leftover.
    if (int removed = app.runtime.files().removeInterruptedWrites())
        engine::consoleLog("saver: removed " + std::to_string(removed) + " temporary files of interrupted writes");
}

Saver::Saver(std::filesystem::path documentsDir, std::string digestPrefix, std::string digestSuffix,
             engine::FileWriter* writer)
    : documentsDir_(std::move(documentsDir)),
      prefix_(std::move(digestPrefix)),
      suffix_(std::move(digestSuffix)),
      writer_(writer) {}

Saver::~Saver() { flush(); }

void Saver::flush() const {
    if (writer_) writer_->flush();
}

void Saver::setStepObserver(StepObserver observer) {
    flush();
    stepObserver_ = std::move(observer);
}

std::string Saver::digestOf(std::string_view text) const {
    std::string whole;
    whole.reserve(prefix_.size() + text.size() + suffix_.size());
    whole.append(prefix_).append(text).append(suffix_);
    return engine::md5Hex(whole);
}

bool Saver::proceed(Step step, const std::filesystem::path& directory) const {
    return !stepObserver_ || stepObserver_(step, directory);
}

void Saver::save(const nlohmann::json& value, std::string_view name, bool skipDigest,
                 const std::optional<std::filesystem::path>& directory) const {
    const auto& dir = directory ? *directory : documentsDir_;
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    auto work = [this, text = std::move(text), name = std::string(name), dir, skipDigest] {
        write(text, name, dir, skipDigest);
    };
    if (writer_) writer_->write(writeKey(dir, name), std::move(work));
    else work();
}

void Saver::write(const std::string& text, const std::string& name, const std::filesystem::path& dir,
                  bool skipDigest) const {
    engine::Files files(dir, {});
    const auto key = writeKey(dir, name);
    if (blocked(files, name)) return fail(key, name, kBlocked);
    // A record saved as it already stands is not written again: a start saves most of
    // its records unchanged, and each durable write costs two fsyncs or four.
    const bool unchanged = files.readDocument(name) == text;
    if (skipDigest) {
        if (!unchanged && !files.writeDocument(name, text)) return fail(key, name, "could not be written");
        return recover(key);
    }
    const auto staged = stagedDigestName(name);
    if (unchanged && !files.documentExists(staged) && files.readDocument(digestName(name)) == digestOf(text)) return;
    // A digest left staged by a save that was cut off may be the only one that
    // matches the data file: put it in place before it is overwritten.
    if (files.documentExists(staged)) verifiedText(name, dir);

    if (!files.writeDocument(staged, digestOf(text))) return fail(key, name, "digest could not be written");
    if (!proceed(Step::digestStaged, dir)) return;
    if (!files.writeDocument(name, text)) return fail(key, name, "could not be written");
    if (!proceed(Step::dataWritten, dir)) return;
    // Not synced: should this rename be lost, the staged digest still verifies the data,
    // and the next save's first sync makes it last.
    if (!files.renameDocument(staged, digestName(name), engine::Files::Sync::later))
        return fail(key, name, "digest could not be put in place");
    recover(key);
    proceed(Step::digestWritten, dir);
}

void Saver::fail(const std::string& key, std::string_view name, std::string_view what) const {
    std::lock_guard lock(failingMutex_);
    if (failing_.insert(key).second) note(name, what);
}

void Saver::recover(const std::string& key) const {
    std::lock_guard lock(failingMutex_);
    failing_.erase(key);
}

std::optional<std::string> Saver::verifiedText(std::string_view name, const std::filesystem::path& directory) const {
    engine::Files files(directory, {});
    auto text = files.readDocument(name);
    if (!text) return std::nullopt;
    const auto digest = digestOf(*text);
    if (files.readDocument(digestName(name)) == digest) return text;
    // Cut off after the data file was replaced: the staged digest is the one.
    const auto staged = stagedDigestName(name);
    if (files.readDocument(staged) == digest) {
        files.renameDocument(staged, digestName(name));
        note(name, "recovered the record of an interrupted save");
        return text;
    }
    return std::nullopt;
}

std::optional<nlohmann::json> Saver::load(std::string_view name, bool skipDigest,
                                          const std::optional<std::filesystem::path>& directory) const {
    const auto& dir = directory ? *directory : documentsDir_;
    if (writer_) writer_->flush(writeKey(dir, name));
    engine::Files files(dir, {});
    if (blocked(files, name)) {
        fail(writeKey(dir, name), name, kBlocked);
        return std::nullopt;
    }
    std::optional<std::string> text;
    if (skipDigest) {
        text = files.readDocument(name);
    } else {
        text = verifiedText(name, dir);
        if (!text && files.documentExists(name)) {
            keepDamagedCopy(name, "digest does not match, the record reads as absent", dir);
            return std::nullopt;
        }
    }
    if (!text) {
        note(name, "no saved record");
        return std::nullopt;
    }
    auto value = engine::parseJson(*text);
    if (!value) keepDamagedCopy(name, "not valid JSON, the record reads as absent", dir);
    return value;
}

void Saver::keepDamagedCopy(std::string_view name, std::string_view why,
                            const std::optional<std::filesystem::path>& directory) const {
    // The owner starts again from its defaults and saves them over this file, so what
    // the player had is kept aside first rather than lost for good.
    flush();
    engine::Files files(directory ? *directory : documentsDir_, {});
    auto numbers = damagedCopyNumbers(files, name);
    const int newest = numbers.empty() ? 0 : numbers.back();
    const auto text = files.readDocument(name);
    std::string kept;
    if (text && (newest == 0 || files.readDocument(damagedName(name, newest)) != text) &&
        files.writeDocument(damagedName(name, newest + 1), *text)) {
        kept = "; kept a copy as " + damagedName(name, newest + 1);
        numbers.push_back(newest + 1);
    }
    for (std::size_t i = 0; i + kKeptDamagedCopies < numbers.size(); ++i) files.removeDocument(damagedName(name, numbers[i]));
    note(name, std::string(why) + kept);
}

std::vector<int> Saver::damagedCopyNumbers(const engine::Files& files, std::string_view name) {
    const auto stem = damagedName(name, 0).substr(0, damagedName(name, 0).size() - 1);
    std::vector<int> numbers;
    for (const auto& file : files.documentNames()) {
        if (!file.starts_with(stem)) continue;
        const auto number = std::string_view(file).substr(stem.size());
        if (!number.empty() && number.size() < 10 &&
            std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
            numbers.push_back(std::stoi(std::string(number)));
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

}  // namespace glimmerly
