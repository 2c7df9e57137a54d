/*
 * Exercises document and resource access on real temporary directories, checking both the returned
 * values and what is left on disk. Documents are flat names in one folder, written whole and
 * replaced in one go, while resources may sit in subfolders but not above their root. Refusals and
 * failures come back as false, an empty optional or an empty path, and the tests list the
 * directories afterwards to show that nothing strayed or was left behind.
 */
#include "engine/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "support/test_app.h"

namespace {

using engine::Files;
using testing_support::TempDir;

// Sorted because directory_iterator promises no order. Dot files are listed too, so a leftover
// temporary file would show.
std::vector<std::string> entries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Files, WriteReplacesTheWholeDocumentAndLeavesNoTemporaryFile) {
    TempDir dir;
    Files files(dir.path(), {});
    ASSERT_TRUE(files.writeDocument("scores.txt", "a much longer first version"));
    // The shorter text catches an overwrite in place, which would read back as "second longer
    // first version".
    ASSERT_TRUE(files.writeDocument("scores.txt", "second"));
    EXPECT_EQ(files.readDocument("scores.txt"), "second");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"scores.txt"});
    EXPECT_TRUE(files.documentExists("scores.txt"));
    EXPECT_FALSE(files.readDocument("absent.txt"));
}

TEST(Files, RefusesNamesThatLeaveTheDirectory) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "docs");
    // The documents folder lies one level down, so a write that escaped through "../x.txt" would
    // show up in the listing of dir below.
    Files files(dir.path() / "docs", dir.path() / "docs");
    // The explicit length 7 keeps the zero byte inside the last name. Built from the literal alone
    // it would end at "x.txt", a name with nothing wrong in it.
    for (std::string name : std::vector<std::string>{"", ".", "..", "/tmp/x.txt", "../x.txt", "sub/x.txt",
                                                     "..\\x.txt", std::string("x.txt\0y", 7)}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Files::isSafeName(name));
        EXPECT_FALSE(files.writeDocument(name, "data"));
        EXPECT_FALSE(files.readDocument(name));
        EXPECT_TRUE(files.documentPath(name).empty());
    }
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"docs"});
    EXPECT_TRUE(entries(dir.path() / "docs").empty());
    for (std::string name : {"scores.txt", "__scores.txt", "..dots", "pic_123.jpg"}) EXPECT_TRUE(Files::isSafeName(name)) << name;
}

TEST(Files, AFailedWriteReportsFalseAndKeepsTheOldDocument) {
    TempDir dir;
    Files missing(dir.path() / "no-such-dir", {});
    EXPECT_FALSE(missing.writeDocument("scores.txt", "data"));

    Files files(dir.path(), {});
    std::filesystem::create_directory(dir.path() / "busy");  // a directory cannot be replaced by a file
    EXPECT_FALSE(files.writeDocument("busy", "data"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "busy"));
    // Also shows that the failed replacement took its temporary file away.
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"busy"});
}

TEST(Files, DurableWriteGivesTheFileItsMode) {
    TempDir dir;
    auto file = dir.path() / "secret.json";
    ASSERT_TRUE(Files::writeFileDurably(file, "{}", 0600));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // st_mode holds the file type as well, so the mask leaves just the permission bits to compare.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(Files, RenameAndRemoveStayInsideTheDocuments) {
    TempDir dir;
    Files files(dir.path(), {});
    ASSERT_TRUE(files.writeDocument("a.txt", "A"));
    EXPECT_FALSE(files.renameDocument("a.txt", "../a.txt"));
    EXPECT_TRUE(files.renameDocument("a.txt", "b.txt"));
    EXPECT_EQ(files.readDocument("b.txt"), "A");
    EXPECT_FALSE(files.documentExists("a.txt"));
    EXPECT_TRUE(files.removeDocument("b.txt"));
    EXPECT_FALSE(files.removeDocument("b.txt"));
}

TEST(Files, ResourcesReadFromSubfoldersButNeverAbove) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "res" / "data");
    std::ofstream(dir.path() / "res" / "data" / "master.jsp") << "{\"levels\":[]}";
    // This file really exists, so a failed read below comes from the refusal and not from a
    // missing file.
    std::ofstream(dir.path() / "outside.txt") << "private";
    Files files(dir.path() / "docs", dir.path() / "res");
    EXPECT_EQ(files.readResource("data/master.jsp"), "{\"levels\":[]}");
    EXPECT_EQ(files.resourcePath("data/master.jsp"), dir.path() / "res" / "data" / "master.jsp");
    // "data/../../outside.txt" starts inside and climbs out again, which a look at the first
    // folder alone would let through.
    for (std::string name : {"../outside.txt", "data/../../outside.txt", "/etc/hostname", ""}) {
        EXPECT_FALSE(files.readResource(name)) << name;
        EXPECT_TRUE(files.resourcePath(name).empty()) << name;
    }
}

}  // namespace
