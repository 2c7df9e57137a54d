/*
 * Reads and writes documents in one directory and reads resources from another, after checking
 * each name. A document name is a single path component, while a resource name may lead through
 * subdirectories. A refused name turns into an empty path, which the callers test before they
 * touch the disk. A file's contents are replaced through a temporary sibling that is written,
 * synced and then renamed over the target, so a reader finds either the old contents or the new,
 * not a mixture.
 */
#include "engine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/util.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

void logFailure(const std::string& what, const fs::path& file, int error) {
    consoleLog("files: " + what + " " + file.string() + ": " + std::strerror(error));
}

std::optional<std::string> readWholeFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream contents;
    // An empty file inserts no characters, which sets failbit on contents but not on in, so the
    // result is an empty string and not nullopt.
    contents << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(contents).str();
}

// One write may take only part of the data: if 4 of 10 bytes go out, the view shrinks to the last
// 6 and the loop goes on. On failure errno is left for the caller to read.
bool writeAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A rename is only durable once the directory entry itself reached the disk.
bool syncDirectory(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

// Compares whole path components, so "images/a..b.png" passes while "images/../b.png" is refused.
// An embedded NUL is refused because C calls would end the path there.
bool Files::isSafeResourceName(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) return false;
    fs::path path{std::string(name)};
    if (path.is_absolute()) return false;
    for (const auto& part : path)
        if (part == "..") return false;
    return true;
}

Files::Files(fs::path documentsDir, fs::path resourcesDir)
    : documents_(std::move(documentsDir)), resources_(std::move(resourcesDir)) {}

bool Files::isSafeName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The explicit length 3 keeps the NUL in the searched set; as a plain C string the literal
    // would end before it.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

fs::path Files::documentPath(std::string_view name) const {
    if (!isSafeName(name)) return {};
    return documents_ / std::string(name);
}

std::optional<std::string> Files::readDocument(std::string_view name) const {
    fs::path file = documentPath(name);
    if (file.empty()) {
        consoleLog("files: refused document name \"" + std::string(name) + "\"");
        return std::nullopt;
    }
    return readWholeFile(file);
}

bool Files::writeDocument(std::string_view name, std::string_view contents) const {
    fs::path file = documentPath(name);
    if (file.empty()) {
        consoleLog("files: refused document name \"" + std::string(name) + "\"");
        return false;
    }
    return writeFileDurably(file, contents);
}

bool Files::writeFileDurably(const fs::path& file, std::string_view contents, unsigned mode) {
    fs::path dir = file.parent_path();
    // The temporary file lies in the target's own directory because rename cannot cross file
    // systems. mkostemp writes the real name into this string, which the rename and unlink below
    // then use.
    std::string temp = temporaryTemplate(file);
    // mkstemp creates the file owner-only and exclusively, so a secret is never readable by others.
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        logFailure("cannot create a temporary file for", file, errno);
        return false;
    }
    // The order matters: the data must be synced before the rename, or a crash could leave the
    // final name on incomplete contents. fchmod sets the mode exactly, without the umask.
    bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0 && writeAll(fd, contents) && ::fsync(fd) == 0;
    // Saved at once, since close and unlink may change errno. A failing close counts as a failed
    // write too, but does not hide an earlier error.
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        logFailure("cannot write", file, error);
        return false;
    }
    // The new contents are already in place here, so a failed directory sync is logged and the
    // write still counts as done.
    if (!syncDirectory(dir)) logFailure("cannot sync the directory of", file, errno);
    return true;
}

constexpr std::string_view kTemporarySuffix = ".XXXXXX";

// For "save.json" this gives ".save.json.XXXXXX" in the same directory; isTemporaryName must keep
// matching this shape.
std::string Files::temporaryTemplate(const fs::path& file) {
    return (file.parent_path() / ("." + file.filename().string() + std::string(kTemporarySuffix))).string();
}

bool Files::isTemporaryName(std::string_view name) {
    // "." + a name + "." + the six letters or digits mkstemp puts in place of the X's.
    const auto random = kTemporarySuffix.size() - 1;
    // The suffix has 7 characters, so the shortest match has 9: ".a.Ab12Cd" passes, with its
    // second dot at index 9 - 7 = 2.
    if (name.size() < 2 + kTemporarySuffix.size() || name.front() != '.') return false;
    if (name[name.size() - kTemporarySuffix.size()] != '.') return false;
    return std::all_of(name.end() - static_cast<long>(random), name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

// Lists regular files only, in no particular order. A directory that cannot be opened gives an
// empty list, and an error on the way ends the list early, without an exception.
std::vector<std::string> Files::documentNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(documents_, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
    return names;
}

// Call this only while no write is under way: the temporary file of a running write matches too,
// and its rename would then fail. The names are gathered first, so nothing is deleted during the
// directory walk.
int Files::removeInterruptedWrites() const {
    int removed = 0;
    for (const auto& name : documentNames())
        if (isTemporaryName(name) && removeDocument(name)) ++removed;
    return removed;
}

// True only when something was really removed; a refused name, a missing file and an error all
// give false.
bool Files::removeDocument(std::string_view name) const {
    fs::path file = documentPath(name);
    std::error_code ec;
    return !file.empty() && fs::remove(file, ec);
}

bool Files::documentExists(std::string_view name) const {
    fs::path file = documentPath(name);
    std::error_code ec;
    return !file.empty() && fs::is_regular_file(file, ec);
}

// An existing target is replaced. A failed rename returns false without logging. Unless sync is
// Sync::now, the directory is not synced here, so a crash may still undo the rename; the outcome
// of that sync does not affect the result.
bool Files::renameDocument(std::string_view from, std::string_view to, Sync sync) const {
    fs::path source = documentPath(from), target = documentPath(to);
    if (source.empty() || target.empty()) {
        consoleLog("files: refused rename of \"" + std::string(from) + "\" to \"" + std::string(to) + "\"");
        return false;
    }
    std::error_code ec;
    fs::rename(source, target, ec);
    if (ec) return false;
    if (sync == Sync::now) syncDirectory(documents_);
    return true;
}

std::optional<std::string> Files::readResource(std::string_view name) const {
    fs::path file = resourcePath(name);
    if (file.empty()) {
        consoleLog("files: refused resource name \"" + std::string(name) + "\"");
        return std::nullopt;
    }
    return readWholeFile(file);
}

// Checks the name only; a file that does not exist still gets a path, and the failure shows when
// it is opened.
fs::path Files::resourcePath(std::string_view name) const {
    if (!isSafeResourceName(name)) return {};
    return resources_ / std::string(name);
}

}  // namespace engine
