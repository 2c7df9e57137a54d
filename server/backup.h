#pragma once

// Online backup and restore of the SQLite store, while servers keep answering: SQLite's
// backup API copies a consistent snapshot (every write committed before the copy began)
// page by page, and a restore writes a copy back as one write transaction the serving
// connections simply see. PostgreSQL is backed up with pg_dump (docs/SERVER.md).

#include <filesystem>

namespace glimmerly::server {

// Copies the database at `from` into a new file `to` (replaced when it exists; mode 0600).
// Throws DatabaseError.
void backupSqlite(const std::filesystem::path& from, const std::filesystem::path& to);
// Replaces the contents of the database at `to` with the copy at `from`, which must be an
// SQLite database of this server. Throws DatabaseError.
void restoreSqlite(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace glimmerly::server
