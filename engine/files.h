#pragma once

// Whole-file storage: the app's documents directory (read and write) and the
// package's resources (read only). Names are plain file names relative to their
// directory; a name that would leave the directory is refused.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Files {
public:
    Files(std::filesystem::path documentsDir, std::filesystem::path resourcesDir);

    const std::filesystem::path& documentsDir() const { return documents_; }
    const std::filesystem::path& resourcesDir() const { return resources_; }

    std::optional<std::string> readDocument(std::string_view name) const;
    // Durable replace: temporary file, flush and fsync, rename, fsync of the directory.
    bool writeDocument(std::string_view name, std::string_view contents) const;
    bool removeDocument(std::string_view name) const;
    bool documentExists(std::string_view name) const;
    // Whether a rename is synced to the disk before it returns, or left to the system.
    enum class Sync { now, later };
    bool renameDocument(std::string_view from, std::string_view to, Sync sync = Sync::now) const;
    // Full path of a document, or empty when the name is refused.
    std::filesystem::path documentPath(std::string_view name) const;
    // The names of the documents directory's files.
    std::vector<std::string> documentNames() const;
    // Removes the temporary files that writes cut off in an earlier run left behind;
    // the number removed. Only while nothing is being written.
    int removeInterruptedWrites() const;

    std::optional<std::string> readResource(std::string_view name) const;
    std::filesystem::path resourcePath(std::string_view name) const;

    // True for a name that stays inside its directory (no "..", no absolute path).
    static bool isSafeName(std::string_view name);
    // Resource names may reach into sub-folders ("images/dot.png") but never out of the package.
    static bool isSafeResourceName(std::string_view name);
    // The durable replace behind writeDocument, for any path; the new file has the given
    // permission bits from the moment it is created (0600 for secrets).
    static bool writeFileDurably(const std::filesystem::path& file, std::string_view contents,
                                 unsigned mode = 0644);
    // The mkstemp template of the temporary file a durable write or a download of `file`
    // goes through before it is renamed into place.
    static std::string temporaryTemplate(const std::filesystem::path& file);
    static bool isTemporaryName(std::string_view name);

private:
    std::filesystem::path documents_;
    std::filesystem::path resources_;
};

}  // namespace engine
