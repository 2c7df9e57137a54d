// The web build's files as /play/ serves them: types, the compressed twin, revalidation.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "server/static_site.h"
#include "test_app.h"

namespace server_test {

namespace {

namespace fs = std::filesystem;
using glimmerly::server::StaticAnswer;
using glimmerly::server::StaticSite;

// Gives an empty string when the header is absent, so comparing with "" checks that it was not
// sent.
std::string header(const StaticAnswer& answer, const std::string& name) {
    for (const auto& [key, value] : answer.headers)
        if (key == name) return value;
    return {};
}

// A small build in a temporary directory with three cases: a page with no twin, a wasm file with a
// usable twin and a script whose twin is too old.
class StaticSiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        write("index.html", "<!doctype html>");
        // The length is given because the text begins with a zero byte, at which a plain C string
        // would end.
        write("glimmerly.wasm", std::string("\0asm", 4));
        write("glimmerly.wasm.gz", "gzipped wasm");
        write("glimmerly.js", "createGlimmerly");
        write("glimmerly.js.gz", "stale");
        // A twin older than its file is from an earlier build: never sent.
        fs::last_write_time(dir_.path() / "glimmerly.js.gz", fs::last_write_time(dir_.path() / "glimmerly.js") - std::chrono::hours(1));
    }
    // The stream is a temporary, so the file is closed and complete when the statement ends.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir_.path() / name, std::ios::binary) << text; }
    testing_support::TempDir dir_;
};

}  // namespace

TEST_F(StaticSiteTest, FilesGoWithTheirTypesAndTheirCompressedTwinWhenTheBrowserTakesGzip) {
    StaticSite site(dir_.path());
    // An empty name stands for index.html. It has no twin, so it goes uncompressed even to a
    // browser that takes gzip.
    StaticAnswer page = site.answer("", "gzip", "");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "<!doctype html>");
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    EXPECT_EQ(header(page, "Content-Encoding"), "");

    StaticAnswer wasm = site.answer("glimmerly.wasm", "gzip, deflate, br", "");
    // The type is that of the file asked for, not of the gzip twin whose bytes are sent.
    EXPECT_EQ(wasm.contentType, "application/wasm");
    EXPECT_EQ(wasm.body, "gzipped wasm");
    EXPECT_EQ(header(wasm, "Content-Encoding"), "gzip");
    // Tells caches that the bytes depend on Accept-Encoding, so a gzip copy is not handed to a
    // browser that cannot read it.
    EXPECT_EQ(header(wasm, "Vary"), "Accept-Encoding");

    StaticAnswer plain = site.answer("glimmerly.wasm", "identity", "");
    EXPECT_EQ(plain.body, std::string("\0asm", 4));
    EXPECT_EQ(header(plain, "Content-Encoding"), "");
    // A quality of 0 refuses gzip, so finding the word in the header is not enough.
    EXPECT_EQ(site.answer("glimmerly.wasm", "gzip;q=0", "").body, std::string("\0asm", 4));

    StaticAnswer stale = site.answer("glimmerly.js", "gzip", "");
    EXPECT_EQ(stale.body, "createGlimmerly");
    EXPECT_EQ(stale.contentType, "text/javascript; charset=utf-8");
}

TEST_F(StaticSiteTest, ASecondVisitRevalidatesAndANewBuildIsSentAgain) {
    StaticSite site(dir_.path());
    StaticAnswer first = site.answer("glimmerly.wasm", "gzip", "");
    const std::string tag = header(first, "ETag");
    ASSERT_FALSE(tag.empty());
    EXPECT_EQ(header(first, "Cache-Control"), "no-cache");
    // The third argument is the tag the browser kept; a match gives 304 and no body.
    StaticAnswer again = site.answer("glimmerly.wasm", "gzip", tag);
    EXPECT_EQ(again.status, 304);
    EXPECT_TRUE(again.body.empty());

    // The twin is written after its file. In the other order it could count as older and would not
    // be sent.
    write("glimmerly.wasm", "a new build");
    write("glimmerly.wasm.gz", "a new build, gzipped");
    StaticAnswer rebuilt = site.answer("glimmerly.wasm", "gzip", tag);
    EXPECT_EQ(rebuilt.status, 200);
    EXPECT_EQ(rebuilt.body, "a new build, gzipped");
    EXPECT_NE(header(rebuilt, "ETag"), tag);
}

TEST_F(StaticSiteTest, OnlyThePlainFilesOfItsDirectoryAreServed) {
    write(".hidden", "secret");
    fs::create_directory(dir_.path() / "inner");
    write("inner/file.js", "inside");
    StaticSite site(dir_.path());
    // The twin exists but may not be asked for by its own name, and inner/file.js exists but lies
    // below the directory. The percent form must not be decoded into a parent path.
    for (const char* name : {"../index.html", "inner/file.js", "inner", ".hidden", "glimmerly.wasm.gz", "missing.js",
                             "%2e%2e/index.html", "/etc/passwd"}) {
        EXPECT_EQ(site.answer(name, "gzip", "").status, 404) << name;
    }
    // With no directory set, even the index is 404.
    EXPECT_EQ(StaticSite({}).answer("", "", "").status, 404);
}

}  // namespace server_test
