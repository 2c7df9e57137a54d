/*
 * Checks image lookup, picture header reading, text measuring and text rendering against small
 * files that the tests write themselves. Most tests build a TestRuntime, write pictures into its
 * documents directory and then call free functions of the engine. Those functions take no runtime
 * argument, so the runtime has to stay alive while they are called. Expected image sizes are the
 * file's pixels divided by the factor in its name: 20 by 12 pixels in an @2x file count as 10 by
 * 6.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <vector>

#include "engine/assets.h"
#include "test_app.h"

namespace {

using engine::BaseDir;

// Fills the whole picture with one ARGB colour. A failed save returns from this helper only: the
// failure is recorded, but the calling test runs on.
void writePng(const std::filesystem::path& path, int w, int h, Uint32 argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
}

TEST(ImageSize, IsTheOneXSizeOfTheVariantChosenByScale) {
    struct Case {
        int pixelWidth, pixelHeight;
        float variantScale;
    };
    for (Case c : {Case{320, 480, 1}, Case{640, 960, 2}, Case{1280, 1920, 4}}) {
        testing_support::TestRuntime t(c.pixelWidth, c.pixelHeight);
        auto dir = t.documents.path();
        // All three files come to 10 by 6 once divided by their factor, so the size alone can't
        // tell which one was picked. The variantScale check below does that.
        writePng(dir / "pic.png", 10, 6, 0xFFFF0000);
        writePng(dir / "pic@2x.png", 20, 12, 0xFF00FF00);
        writePng(dir / "pic@4x.png", 40, 24, 0xFF0000FF);
        auto size = engine::imageSize("pic.png", BaseDir::documents);
        ASSERT_TRUE(size);
        EXPECT_FLOAT_EQ(size->x, 10);
        EXPECT_FLOAT_EQ(size->y, 6);
        auto image = engine::loadImage("pic.png", BaseDir::documents, t.runtime->metrics().scale);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->variantScale, c.variantScale);
    }
}

TEST(ImageSize, FallsBackToLowerVariantsAndToNothing) {
    testing_support::TestRuntime t(1280, 1920);
    writePng(t.documents.path() / "solo@2x.png", 16, 16, 0xFFFFFFFF);
    writePng(t.documents.path() / "plain.png", 5, 7, 0xFFFFFFFF);
    std::filesystem::path broken = t.documents.path() / "broken.png";
    // The name ends in .png but the content is text, so the lookup finds a file that it can't read
    // as a picture.
    ASSERT_TRUE(t.runtime->files().writeDocument("broken.png", "not a png"));

    auto solo = engine::imageSize("solo.png", BaseDir::documents);
    auto plain = engine::imageSize("plain.png", BaseDir::documents);
    ASSERT_TRUE(solo && plain);
    EXPECT_FLOAT_EQ(solo->x, 8);
    EXPECT_FLOAT_EQ(plain->y, 7);
    EXPECT_FALSE(engine::imageSize("broken.png", BaseDir::documents));
    EXPECT_FALSE(engine::imageSize("missing.png", BaseDir::documents));
    EXPECT_FALSE(engine::imageSize("../escape.png", BaseDir::documents));
}

// A package made for larger screens holds only their variant, which a small screen shows too.
TEST(ImageSize, ASmallScreenFallsBackToAHigherVariant) {
    testing_support::TestRuntime t(320, 480);
    writePng(t.documents.path() / "big@4x.png", 40, 24, 0xFF0000FF);
    auto size = engine::imageSize("big.png", BaseDir::documents);
    ASSERT_TRUE(size);
    EXPECT_FLOAT_EQ(size->x, 10);
    // Scale 1 is asked for, yet variantScale must report the file really used. With 1 instead of 4
    // the picture would count as 40 wide, not 10.
    auto image = engine::loadImage("big.png", BaseDir::documents, 1);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->variantScale, 4);
}

TEST(ImageSize, NoticesADocumentWrittenLater) {
    testing_support::TestRuntime t;
    // This early miss is the point of the test: a lookup that remembered the failure would still
    // find nothing once the file exists.
    EXPECT_FALSE(engine::imageSize("friend.png", BaseDir::documents));
    writePng(t.documents.path() / "friend.png", 25, 25, 0xFF808080);
    auto size = engine::imageSize("friend.png", BaseDir::documents);
    ASSERT_TRUE(size);
    EXPECT_FLOAT_EQ(size->x, 25);
}

TEST(PictureHeaderSize, ReadsPngAndJpegHeadersAndNothingElse) {
    testing_support::TempDir dir;
    // The temporary stream closes at the end of its statement, so the bytes are on disk before the
    // path is returned.
    auto file = [&](const std::string& name, const std::string& bytes) {
        auto path = dir.path() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    writePng(dir.path() / "small.png", 30, 20, 0xFF00FF00);
    EXPECT_EQ(engine::pictureHeaderSize(dir.path() / "small.png"), std::pair(30, 20));
    // Headers alone: nothing is decoded, so a header that promises far too much costs nothing.
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x75\x30\0\0\x4e\x20\x08\x02\0\0\0", 29);
    // Width and height are big-endian: 0x7530 is 30000 and 0x4e20 is 20000. The explicit length of
    // 29 keeps the zero bytes, at the first of which a plain C string would end.
    EXPECT_EQ(engine::pictureHeaderSize(file("huge.png", png)), std::pair(30000, 20000));
    // Start of image, an APP0 segment of 16 bytes, a progressive start of frame of 640 by 480.
    const std::string jpeg = std::string("\xff\xd8\xff\xe0\x00\x10", 6) + std::string(14, 'J') +
                             std::string("\xff\xc2\x00\x11\x08\x01\xe0\x02\x80\x03", 10);
    // The segment length of 16 counts its own two bytes, hence 14 bytes of filler. In the frame
    // header the height comes first: 0x01e0 is 480, then 0x0280 is 640.
    EXPECT_EQ(engine::pictureHeaderSize(file("photo.jpg", jpeg)), std::pair(640, 480));
    // The first string only labels a failure; each round overwrites the same file x. The short PNG
    // stops after 20 bytes, 8 + 4 + 4 + 4, so it has a width but no height. The cut-off JPEG
    // announces a segment of 0x4000 bytes and ends there.
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
             {"gif", "GIF89a\x10\0\x10\0"},
             {"html", "<html>not a picture</html>"},
             {"short png", png.substr(0, 20)},
             {"jpeg, scan before any frame", std::string("\xff\xd8\xff\xda\x00\x02", 6)},
             {"jpeg cut off in a segment", std::string("\xff\xd8\xff\xe1\x40\x00", 6)},
             {"empty", ""}}) {
        EXPECT_EQ(engine::pictureHeaderSize(file("x", bytes)), std::nullopt) << name;
    }
    EXPECT_EQ(engine::pictureHeaderSize(dir.path() / "missing.png"), std::nullopt);
}

TEST(MeasureText, DoesNotDependOnTheDeviceScale) {
    const std::string font = "fonts/Comfortaa-Bold.ttf";
    engine::Point small, large;
    {
        // Each runtime has its own block, so the first is gone before the second, with four times
        // the scale, is made.
        testing_support::TestRuntime t(320, 480);
        small = engine::measureText(font, 18, "Level 12");
    }
    {
        testing_support::TestRuntime t(1280, 1920);
        large = engine::measureText(font, 18, "Level 12");
        engine::TextOptions options;
        options.text = "Level 12";
        options.font = font;
        options.fontSize = 18;
        auto text = engine::Text::create(nullptr, options);
        // A text object must be as wide as measureText says, or layouts computed beforehand would
        // not fit it.
        EXPECT_FLOAT_EQ(text->width(), large.x);
    }
    EXPECT_FLOAT_EQ(small.x, large.x);
    EXPECT_FLOAT_EQ(small.y, large.y);
    EXPECT_GT(small.x, 40);
    EXPECT_LT(small.x, 120);
    EXPECT_GT(small.y, 15);
    EXPECT_LT(small.y, 30);
}

TEST(MeasureText, ScalesWithSizeAndFallsBackToTheSystemFont) {
    testing_support::TestRuntime t;
    engine::Point ten = engine::measureText("", 10, "Glimmerly");
    engine::Point twenty = engine::measureText("", 20, "Glimmerly");
    EXPECT_GT(ten.x, 0);
    // Doubling the size doubles the width only up to float rounding, hence the tolerance.
    EXPECT_NEAR(twenty.x, 2 * ten.x, 1e-3);
    engine::Point unknown = engine::measureText("fonts/NoSuchFont.ttf", 10, "Glimmerly");
    EXPECT_FLOAT_EQ(unknown.x, ten.x);
    // Lines stack; the widest decides the width.
    engine::Point two = engine::measureText("", 10, "Glimmerly\nGo");
    // "Go" is narrower than "Glimmerly", so the second line adds height but no width.
    EXPECT_FLOAT_EQ(two.x, ten.x);
    EXPECT_GT(two.y, 1.5f * ten.y);
    EXPECT_FLOAT_EQ(engine::measureText("", 10, "").x, 0);
}

TEST(RenderText, RendersATextInAFaceAndSizeOnce) {
    testing_support::TestRuntime t;
    auto first = engine::renderText("fonts/Comfortaa-Bold.ttf", 28, "Score 120");
    ASSERT_NE(first, nullptr);
    // Pointers are compared: the same face, size and text must give the very same picture, and a
    // change of size or text another one. Empty text gives null, so callers have to expect that.
    EXPECT_EQ(engine::renderText("fonts/Comfortaa-Bold.ttf", 28, "Score 120"), first);
    EXPECT_NE(engine::renderText("fonts/Comfortaa-Bold.ttf", 30, "Score 120"), first);
    EXPECT_NE(engine::renderText("fonts/Comfortaa-Bold.ttf", 28, "Score 130"), first);
    EXPECT_EQ(engine::renderText("fonts/Comfortaa-Bold.ttf", 28, ""), nullptr);
    // A name that falls back to the system font shares the system font's pictures.
    EXPECT_EQ(engine::renderText("fonts/NoSuchFont.ttf", 28, "Go"), engine::renderText("", 28, "Go"));
}

}  // namespace
