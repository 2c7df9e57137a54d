// The browser's writer: a page has one thread, so a write is done at once into the documents
// directory in memory; the page then commits the directory to IndexedDB (engine/web/storage),
// in one transaction, so a tab closed at any moment keeps the previous or the new record.

#include "engine/file_writer.h"

#include "engine/web/storage.h"

namespace engine {

FileWriter::FileWriter(bool) {}

FileWriter::~FileWriter() = default;

void FileWriter::write(const std::string&, std::function<void()> work) {
    work();
    web::persistDocuments();
}

void FileWriter::flush() {}

void FileWriter::flush(const std::string&) {}

void FileWriter::run() {}

}  // namespace engine
