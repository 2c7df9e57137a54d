/*
 * Builds small scenes with the engine, renders them through SDL's software renderer and checks the
 * pixels that come out. A test first makes a TestRuntime of a given pixel size, then places
 * objects on its stage in content units, then looks at the result. Shot takes a screenshot through
 * the runtime and reads the PNG back, which suits single pictures. Canvas keeps one renderer alive
 * over its own surface, so a test can draw frame after frame and look at caches, at whether a
 * frame was drawn, and at differences from a fresh renderer. The content area is 320 by 480 units,
 * so a 640 by 960 window has scale 2 and expected positions are content units doubled.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <functional>

#include "engine/native.h"
#include "engine/render.h"
#include "test_app.h"

namespace {

using engine::BaseDir;
using engine::Color;

// The channels are signed ints rather than bytes so that the subtractions in near() can go below
// zero before abs is taken.
struct Pixel {
    int r, g, b;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Pixel. Without it a failed match would print raw bytes instead of the three channels.
void PrintTo(const Pixel& p, std::ostream* os) { *os << "(" << p.r << ", " << p.g << ", " << p.b << ")"; }

// A screenshot read back from its PNG.
class Shot {
public:
    // The checks here are EXPECT, as the ASSERT macros return from the function and cannot be used
    // in a constructor. Pass another name to keep an earlier PNG, since each shot is written into
    // the runtime's documents directory and the same name is reused.
    explicit Shot(testing_support::TestRuntime& t, const char* name = "shot.png") {
        auto path = t.documents.path() / name;
        EXPECT_TRUE(t.runtime->screenshot(path));
        SDL_Surface* loaded = IMG_Load(path.c_str());
        EXPECT_NE(loaded, nullptr);
        // A loaded PNG may have any of several pixel layouts. Converting to ARGB8888 gives one
        // Uint32 per pixel, which at() relies on when it casts and shifts. The conversion makes a
        // new surface, so the loaded one is freed right after.
        surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
    }
    ~Shot() { SDL_FreeSurface(surface_); }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    Pixel at(int x, int y) const {
        // The pitch is the length of a row in bytes and can include padding, so the row offset is
        // the pitch divided by 4, not the width. There is no bounds check: x and y must lie within
        // the surface.
        Uint32 p = static_cast<const Uint32*>(surface_->pixels)[y * surface_->pitch / 4 + x];
        return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
    }
    // Counts over the whole picture, so a test that compares the result with an exact area also
    // proves that the colour appears nowhere else.
    int count(Pixel want, int tolerance = 8) const {
        int n = 0;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) n += near(at(x, y), want, tolerance);
        return n;
    }
    bool allBlack() const { return count({0, 0, 0}, 0) == width() * height(); }
    // The tolerance is inclusive and applies to each channel by itself: with 2, (128, 64, 0)
    // matches (126, 66, 2) but not (125, 64, 0).
    static bool near(Pixel a, Pixel b, int tolerance) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }

private:
    SDL_Surface* surface_ = nullptr;
};

MATCHER_P2(IsPixel, want, tolerance, "") { return Shot::near(arg, want, tolerance); }

// The colour is written raw, alpha in the top byte, so 0x80FFFFFF gives a half transparent white
// picture. A failed save leaves only this function, because ASSERT returns from the function it
// stands in; the calling test goes on with the failure recorded.
void writePng(const std::filesystem::path& path, int w, int h, Uint32 argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
}

const Pixel kBlack{0, 0, 0}, kRed{255, 0, 0}, kWhite{255, 255, 255};

engine::TextOptions textAt(std::string text, float x, float y, float fontSize, std::string font = "") {
    engine::TextOptions options;
    options.text = std::move(text);
    options.x = x;
    options.y = y;
    options.fontSize = fontSize;
    options.font = std::move(font);
    return options;
}

TEST(Screenshot, PutsARectExactlyWhereTheLetterBoxSays) {
    testing_support::TestRuntime t(640, 960);
    // Position means the centre here: x 100 with width 40 covers 80 to 120, which scale 2 turns
    // into pixels 160 up to but not including 240.
    auto rect = engine::Rect::create(nullptr, 100, 200, 40, 20);
    rect->setFillColor({1, 0, 0, 1});
    Shot shot(t);
    ASSERT_EQ(shot.width(), 640);
    ASSERT_EQ(shot.height(), 960);
    // Content 80..120 x 190..210 at scale 2.
    for (int y = 370; y < 440; ++y)
        for (int x = 140; x < 260; ++x) {
            bool inside = x >= 160 && x < 240 && y >= 380 && y < 420;
            // Tolerance 0 demands hard edges with no blended fringe. ASSERT ends the test at the
            // first wrong pixel, where EXPECT could report up to 120 * 70 of them.
            ASSERT_THAT(shot.at(x, y), IsPixel(inside ? kRed : kBlack, 0)) << x << "," << y;
        }
    // The loop looked only at the rect's surroundings. This total of 3200 rules out red anywhere
    // else in the picture.
    EXPECT_EQ(shot.count(kRed, 0), 80 * 40);
}

TEST(Screenshot, DrawsAStrokedBoxOfNegativeSizeWithinItsBox) {
    testing_support::TestRuntime t(640, 960);
    // The width is -40, yet the box still has to cover the same 80 to 120 around the centre as a
    // width of 40 would.
    auto rect = engine::Rect::create(nullptr, 100, 200, -40, 20);
    rect->setFillColor({1, 0, 0, 1});
    rect->setStrokeColor({1, 0, 0, 1});
    rect->strokeWidth = 2;
    Shot shot(t);
    // Content 79..121 x 189..211 (the stroke reaches one unit out) at scale 2, plus a pixel of fringe.
    int outside = 0;
    // The limits are the stroked box doubled and widened by one pixel: 79 * 2 - 1 = 157 and 121 *
    // 2 + 1 = 243 across, 189 * 2 - 1 = 377 and 211 * 2 + 1 = 423 down. The upper limits are
    // exclusive.
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (!(x >= 157 && x < 243 && y >= 377 && y < 423)) outside += !Shot::near(shot.at(x, y), kBlack, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_THAT(shot.at(200, 400), IsPixel(kRed, 0));
}

TEST(Screenshot, LeavesTheLetterBoxBandsBlack) {
    testing_support::TestRuntime t(768, 1024);  // 20 content units of band on each side
    auto rect = engine::Rect::create(nullptr, 0, 0, 320, 480);
    // With both anchors at 0 the position names the top left corner instead of the centre, so the
    // rect fills the content area exactly.
    rect->anchorX = rect->anchorY = 0;
    rect->setFillColor({1, 1, 1, 1});
    Shot shot(t);
    // The scale is the smaller of 768 / 320 = 2.4 and 1024 / 480 = 2.133, so the content is 682.67
    // pixels wide and each band 42.67. The edges fall at 42.67 and 725.33; the probes stand a
    // pixel or more clear of them on either side.
    EXPECT_THAT(shot.at(40, 500), IsPixel(kBlack, 0));
    EXPECT_THAT(shot.at(44, 500), IsPixel(kWhite, 0));
    EXPECT_THAT(shot.at(723, 500), IsPixel(kWhite, 0));
    EXPECT_THAT(shot.at(727, 500), IsPixel(kBlack, 0));
}

// A window widened after start-up shows bars where the game laid nothing out for, even
// where pictures reach past the first screen (a map's next page, the title's rays).
TEST(Screenshot, AWindowGrownPastTheFirstScreenIsBarredBeyondIt) {
    testing_support::TestRuntime t(640, 960);
    // Centred on the screen, the rect spans content x -840 to 1160, far past the widened window.
    // Any black found at the sides must therefore come from the bars and not from the rect ending.
    auto rect = engine::Rect::create(nullptr, 160, 240, 2000, 2000);
    rect->setFillColor({1, 1, 1, 1});
    t.runtime->resize(1280, 960);  // content x from -160 to 480 at scale 2
    Shot shot(t);
    ASSERT_EQ(shot.width(), 1280);
    // The first screen, 640 pixels wide, sits in the middle of 1280, from 320 to 960. Each edge is
    // probed ten pixels to either side.
    EXPECT_THAT(shot.at(310, 480), IsPixel(kBlack, 0));
    EXPECT_THAT(shot.at(330, 480), IsPixel(kWhite, 0));
    EXPECT_THAT(shot.at(950, 480), IsPixel(kWhite, 0));
    EXPECT_THAT(shot.at(970, 480), IsPixel(kBlack, 0));
    t.runtime->resize(640, 960);
    Shot back(t, "back.png");
    EXPECT_EQ(back.count(kWhite, 0), 640 * 960) << "the first screen is all there again";
}

TEST(Screenshot, MultipliesAlphaDownTheTreeAndTints) {
    testing_support::TestRuntime t(640, 960);
    writePng(t.documents.path() / "white.png", 16, 16, 0xFFFFFFFF);
    auto group = engine::Group::create();
    group->alpha = 0.5f;
    auto image = engine::Image::create(group.get(), {.file = "white.png", .baseDir = BaseDir::documents});
    image->x = 100;
    image->y = 100;
    image->setFillColor({1, 0.5f, 0, 1});
    auto rect = engine::Rect::create(group.get(), 200, 100, 20, 20);
    rect->alpha = 0.5f;
    ASSERT_TRUE(image->loaded());
    Shot shot(t);
    // The group's 0.5 scales the tinted white over black: 255 * 0.5 = 128 for red, half of that
    // for green, nothing for blue. The rect multiplies its own 0.5 with the group's, and 255 *
    // 0.25 gives 64. The tolerance of 2 leaves room for rounding.
    EXPECT_THAT(shot.at(200, 200), IsPixel((Pixel{128, 64, 0}), 2));
    EXPECT_THAT(shot.at(400, 200), IsPixel((Pixel{64, 64, 64}), 2));
}

TEST(Screenshot, ScalesAndRotatesThroughGeometry) {
    testing_support::TestRuntime t(640, 960);
    writePng(t.documents.path() / "white.png", 16, 16, 0xFFFFFFFF);
    auto image = engine::Image::create(nullptr, {.file = "white.png", .baseDir = BaseDir::documents});
    image->x = 100;
    image->y = 100;
    image->rotation = 45;
    image->xScale = image->yScale = 2;
    auto rect = engine::Rect::create(nullptr, 200, 100, 40, 40);
    rect->rotation = 45;
    Shot shot(t);
    // The image is 16 units doubled, 64 pixels a side, so its half diagonal is about 45; the rect
    // is 80 a side with about 57. Both reach 40 pixels straight up once turned. The point 30 left
    // and 30 up lies inside either square unturned, but is 60 away when measured along the axes,
    // which is outside both diamonds.
    for (int cx : {200, 400}) {
        // Centre and the diagonal's ends are covered; the unrotated corner is not.
        EXPECT_THAT(shot.at(cx, 200), IsPixel(kWhite, 0));
        EXPECT_THAT(shot.at(cx, 200 - 40), IsPixel(kWhite, 0));
        EXPECT_THAT(shot.at(cx - 30, 200 - 30), IsPixel(kBlack, 0));
    }
}

// A turned picture far larger than the screen (the title's sun rays): SDL's software
// textured triangles read the wrong texels, or crash, at this size.
TEST(Screenshot, DrawsALargeTurnedImageWithItsOwnPixels) {
    testing_support::TestRuntime t(640, 960);
    SDL_Surface* halves = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Rect bottom{0, 480, 640, 480};
    SDL_FillRect(halves, nullptr, 0xFFFF0000);
    SDL_FillRect(halves, &bottom, 0xFF0000FF);
    ASSERT_EQ(IMG_SavePNG(halves, (t.documents.path() / "halves.png").c_str()), 0);
    SDL_FreeSurface(halves);
    // The file is 640 by 960 pixels but is laid out at 320 by 480 units; the scale of 2.5 then
    // makes it 800 by 1200 units, or 1600 by 2400 pixels on screen.
    auto image = engine::Image::create(nullptr, {.file = "halves.png", .baseDir = BaseDir::documents,
                                                  .width = 320, .height = 480});
    image->x = 160;
    image->y = 160;
    image->xScale = image->yScale = 2.5f;
    image->rotation = 18;
    Shot shot(t);
    // Above the centre lies the top (red) half, below it the bottom (blue) half.
    EXPECT_THAT(shot.at(320, 200), IsPixel(kRed, 0));
    // The picture's centre is at pixel (320, 320) and the line between its halves passes through
    // it, tilted by 18 degrees. Points straight above and below stay on their own side of that
    // line, and 580 pixels down is still within the half height of 1200.
    EXPECT_THAT(shot.at(320, 900), IsPixel((Pixel{0, 0, 255}), 0));
}

TEST(Screenshot, DrawsImageVariantsForTheScale) {
    testing_support::TestRuntime t(640, 960);
    // The two files differ in colour, so the colour on screen tells which one was drawn.
    writePng(t.documents.path() / "pic.png", 10, 10, 0xFFFF0000);
    writePng(t.documents.path() / "pic@2x.png", 20, 20, 0xFF00FF00);
    auto image = engine::Image::create(nullptr, {.file = "pic.png", .baseDir = BaseDir::documents});
    image->x = 50;
    image->y = 50;
    Shot shot(t);
    // The picture keeps its layout size of 10 units, which is 20 pixels here, so the variant's
    // pixels land one to one and no blended colour appears.
    EXPECT_EQ(shot.count({0, 255, 0}, 0), 20 * 20);
    EXPECT_EQ(shot.count(kRed, 0), 0);
}

TEST(Screenshot, CutsSpriteFramesFromTheSheetVariant) {
    testing_support::TestRuntime t(640, 960);
    // Two 8 by 8 frames side by side at 2x: red, then green.
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, 32, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Rect second{16, 0, 16, 16};
    SDL_FillRect(sheet, nullptr, 0xFFFF0000);
    SDL_FillRect(sheet, &second, 0xFF00FF00);
    // Only the @2x file is written; this base path names a file that does not exist. The sprite
    // has to find the variant from it and still take frame sizes in units, so a frame of 8 is cut
    // as 16 pixels.
    auto base = t.documents.path() / "sheet.png";
    ASSERT_EQ(IMG_SavePNG(sheet, (t.documents.path() / "sheet@2x.png").c_str()), 0);
    SDL_FreeSurface(sheet);
    auto sprite = engine::Sprite::create(nullptr, {.file = base.string(), .frameWidth = 8, .frameHeight = 8, .numFrames = 2});
    sprite->x = 100;
    sprite->y = 100;
    // Frames count from 1, so 2 is the green half, starting at pixel 16 of the sheet. A cut made
    // at the wrong scale or offset would bring in red.
    sprite->setFrame(2);
    Shot shot(t);
    EXPECT_EQ(shot.count({0, 255, 0}, 0), 16 * 16);
    EXPECT_EQ(shot.count(kRed, 0), 0);
}

TEST(Screenshot, ShowsAPlaceholderForAMissingImage) {
    testing_support::TestRuntime t(640, 960);
    auto image = engine::Image::create(nullptr, {.file = "images/no_such_art.png", .width = 40, .height = 40});
    image->x = 160;
    image->y = 240;
    EXPECT_FALSE(image->loaded());
    Shot shot(t);
    int magenta = shot.count({255, 0, 255}, 0);
    // The 40 unit box is 80 pixels a side, 6400 in all. Between a third and two thirds of it must
    // be magenta, so the pattern may change in detail but cannot become solid or vanish.
    EXPECT_GT(magenta, 80 * 80 / 3);
    EXPECT_LT(magenta, 80 * 80 * 2 / 3);
    // The box starts at pixel (280, 440), so this probe is two pixels in from its top left corner
    // and shows that the placeholder has the requested size.
    EXPECT_THAT(shot.at(320 - 38, 480 - 38), IsPixel((Pixel{255, 0, 255}), 0));
    // Magenta and black together must account for the whole picture: the rest of the pattern is
    // black and nothing is blended.
    EXPECT_EQ(shot.count({255, 0, 255}, 0) + shot.count(kBlack, 0), 640 * 960);
}

TEST(Screenshot, SkipsHiddenTransparentAndRemovedObjects) {
    testing_support::TestRuntime t(640, 960);
    auto hidden = engine::Rect::create(nullptr, 50, 50, 20, 20);
    hidden->isVisible = false;
    auto clear = engine::Circle::create(nullptr, 100, 100, 10);
    clear->alpha = 0;
    auto group = engine::Group::create();
    // The returned pointer is dropped, so from here on the group alone holds the text, which must
    // still be there when the group is shown again below.
    engine::Text::create(group.get(), textAt("hidden", 160, 240, 14));
    group->isVisible = false;
    auto gone = engine::RoundedRect::create(nullptr, 160, 400, 50, 20, 5);
    // The second reference keeps the object alive after removeSelf(), so the test shows that
    // leaving the tree is enough to stop drawing, without the object being destroyed.
    auto keep = gone;  // still referenced, but removed
    gone->removeSelf();
    auto faded = engine::Line::create(nullptr, {{0, 0}, {100, 100}}, 4, {1, 1, 1, 0});
    EXPECT_TRUE(Shot(t).allBlack());
    // Showing the group again proves that the black picture before came from skipping, not from a
    // scene that could never draw anything.
    group->isVisible = true;
    EXPECT_FALSE(Shot(t).allBlack());
}

TEST(Screenshot, DrawsTextInItsColourWithinItsBox) {
    testing_support::TestRuntime t(640, 960);
    auto text = engine::Text::create(nullptr, textAt("Glimmerly", 160, 240, 20, "fonts/Comfortaa-Bold.ttf"));
    text->setFillColor({0, 1, 0, 1});
    Shot shot(t);
    int green = shot.count({0, 255, 0}, 0);
    // Only pure green counts, so the blended pixels at the glyph edges are left out and the bound
    // can stay well below the text's full area.
    EXPECT_GT(green, 300);
    engine::Bounds box = text->contentBounds();
    // Every third row and column is sampled. The box is in content units, hence the doubling, and
    // two pixels are allowed around it for soft edges.
    for (int y = 0; y < 960; y += 3)
        for (int x = 0; x < 640; x += 3) {
            bool inside = x >= box.xMin * 2 - 2 && x <= box.xMax * 2 + 2 && y >= box.yMin * 2 - 2 && y <= box.yMax * 2 + 2;
            if (!inside) {
                ASSERT_THAT(shot.at(x, y), IsPixel(kBlack, 0)) << x << "," << y;
            }
        }
}

TEST(Screenshot, EmbossesWithHighlightBelowRightAndShadowAboveLeft) {
    testing_support::TestRuntime t(640, 960);
    auto text = engine::EmbossedText::create(nullptr, textAt("I", 160, 240, 40));
    text->setFillColor({0, 0, 0, 1});
    text->setEmbossColor({1, 0, 0, 1}, {0, 0, 1, 1});
    Shot shot(t);
    // Find the stroke's leftmost and rightmost columns of each colour on the middle row.
    auto span = [&](Pixel want) {
        // Both stay at -1 when no pixel matches, which the ASSERT_GE lines check before the
        // positions are compared.
        int first = -1, last = -1;
        for (int x = 0; x < 640; ++x)
            if (Shot::near(shot.at(x, 480), want, 40)) {
                if (first < 0) first = x;
                last = x;
            }
        return std::pair{first, last};
    };
    auto [redFirst, redLast] = span(kRed);
    auto [blueFirst, blueLast] = span({0, 0, 255});
    ASSERT_GE(redFirst, 0);
    ASSERT_GE(blueFirst, 0);
    EXPECT_GT(redLast, blueLast);
    EXPECT_GT(redFirst, blueFirst);
}

TEST(Screenshot, DrawsAlertsOnTopWithPressableButtons) {
    testing_support::TestRuntime t(640, 960);
    auto background = engine::Rect::create(nullptr, 160, 240, 320, 480);
    background->setFillColor({1, 1, 1, 1});
    t.runtime->native().showAlert("Quit?", "Do you really want to leave the game now?", {"No", "Yes"},
                                  [](int) {});
    const engine::Alert& alert = t.runtime->native().alerts().back();
    Shot shot(t);
    // Dimmed backdrop at the corner, a light panel in the middle.
    Pixel corner = shot.at(5, 5);
    // The white background is darkened by the backdrop but not blacked out: its 255 has to end up
    // between 80 and 140.
    EXPECT_LT(corner.r, 140);
    EXPECT_GT(corner.r, 80);
    EXPECT_GT(shot.at(74, 480).r, 200);
    int left = 0, right = 0;
    // Walks down two columns at equal distances from the centre line at 160 and counts the rows
    // that hit each button. Buttons are numbered from 1 in the order of their captions, and 0
    // means none. Equal counts show that the two are the same height.
    for (float y = 0; y < 480; y += 1) {
        left += engine::alertButtonAt(alert, 100, y) == 1;
        right += engine::alertButtonAt(alert, 220, y) == 2;
    }
    EXPECT_GT(left, 20);
    EXPECT_EQ(left, right);
    EXPECT_EQ(engine::alertButtonAt(alert, 160, 20), 0);
}

// A caption too long for half the row would spill out of its button: the two stack.
TEST(Screenshot, AlertButtonsWithALongCaptionStackInsteadOfSpilling) {
    testing_support::TestRuntime t(640, 960);
    t.runtime->native().showAlert("Are you enjoying Glimmerly?", "", {"Yes!", "No, tell us why"}, [](int) {});
    const engine::Alert& alert = t.runtime->native().alerts().back();
    int yes = 0, no = 0, both = 0;
    // The middle column must meet both buttons, in different rows. The column at 60 must meet a
    // button in just as many rows, which shows that each one reaches out to the side instead of
    // taking half the row.
    for (float y = 0; y < 480; y += 1) {
        yes += engine::alertButtonAt(alert, 160, y) == 1;
        no += engine::alertButtonAt(alert, 160, y) == 2;
        both += engine::alertButtonAt(alert, 60, y) != 0;
    }
    EXPECT_GT(yes, 20) << "each as wide as the panel";
    EXPECT_GT(no, 20);
    EXPECT_EQ(both, yes + no);
}

}  // namespace

// A renderer of its own drawing into a surface frame after frame, as a window's does.
class Canvas {
public:
    // The initialisers depend on each other: the surface needs the metrics, the SDL renderer needs
    // the surface, and the engine's renderer needs the SDL one. Members are initialised in the
    // order they are declared, so the declarations at the end of the class must keep that order.
    explicit Canvas(testing_support::TestRuntime& t, bool keepsFrames = false)
        : runtime_(*t.runtime),
          surface_(SDL_CreateRGBSurfaceWithFormat(0, runtime_.metrics().pixelWidth, runtime_.metrics().pixelHeight, 32,
                                                  SDL_PIXELFORMAT_ARGB8888)),
          sdl_(SDL_CreateSoftwareRenderer(surface_)),
          renderer_(std::make_unique<engine::Renderer>(sdl_, runtime_.metrics())) {
        if (keepsFrames) renderer_->keepFrames();
    }
    // Takes things down in reverse. The engine's renderer was built on sdl_ and must go while that
    // still exists, and the software renderer draws into surface_, which is therefore freed last.
    ~Canvas() {
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }
    // Passes on drawFrame's answer, which the tests read as whether a frame was drawn: it is false
    // when nothing has changed enough to need one.
    bool draw() { return renderer_->drawFrame(runtime_.stage(), runtime_.native().alerts()); }
    engine::Renderer& renderer() { return *renderer_; }
    // Pixels where some channel differs from the other canvas's by more than the tolerance.
    int differingPixels(const Canvas& other, int tolerance) const {
        // Compares blue, green and red in turn and ignores alpha. The break makes a pixel count
        // once however many channels differ. Both canvases must have the same size, as they do
        // when made from the same runtime without a resize in between.
        int n = 0;
        for (int y = 0; y < surface_->h; ++y)
            for (int x = 0; x < surface_->w; ++x) {
                Uint32 p = pixel(x, y), q = other.pixel(x, y);
                for (int shift = 0; shift < 24; shift += 8)
                    if (std::abs(int(p >> shift & 0xFF) - int(q >> shift & 0xFF)) > tolerance) {
                        ++n;
                        break;
                    }
            }
        return n;
    }

private:
    Uint32 pixel(int x, int y) const { return static_cast<const Uint32*>(surface_->pixels)[y * surface_->pitch / 4 + x]; }
    engine::Runtime& runtime_;
    SDL_Surface* surface_;
    SDL_Renderer* sdl_;
    std::unique_ptr<engine::Renderer> renderer_;
};

// One of everything the renderer draws: tinted, scaled, turned and translucent.
struct Everything {
    explicit Everything(testing_support::TestRuntime& t) {
        writePng(t.documents.path() / "white.png", 16, 16, 0xFFFFFFFF);
        writePng(t.documents.path() / "soft.png", 16, 16, 0x80FFFFFF);
        background = engine::Rect::create(nullptr, 160, 240, 320, 480);
        background->setFillColor({0.2f, 0.3f, 0.4f, 1});
        // These options are given by position: file, base directory, width, height.
        tinted = engine::Image::create(nullptr, {"white.png", BaseDir::documents, 40, 30});
        tinted->x = 60, tinted->y = 60;
        tinted->setFillColor({1, 0.5f, 0.25f, 1});
        turned = engine::Image::create(nullptr, {"soft.png", BaseDir::documents, 30, 30});
        turned->x = 140, turned->y = 60, turned->rotation = 30, turned->alpha = 0.7f;
        box = engine::RoundedRect::create(nullptr, 100, 160, 120, 50, 12);
        box->setFillColor({0.9f, 0.9f, 0.2f, 0.8f});
        box->setStrokeColor({0.1f, 0.1f, 0.6f, 1});
        box->strokeWidth = 3;
        disc = engine::Circle::create(nullptr, 240, 160, 30);
        disc->setFillColor({0.2f, 0.8f, 0.3f, 1});
        stroke = engine::Line::create(nullptr, {{20, 260}, {150, 300}, {280, 250}}, 6, {1, 0.4f, 0.6f, 0.9f});
        label = engine::Text::create(nullptr, textAt("Score 1234", 160, 360, 22));
        label->setFillColor({1, 0.8f, 0.3f, 1});
        auto embossed = engine::EmbossedText::create(nullptr, textAt("Moves", 160, 410, 18));
        // No member holds this text, so the tests cannot change it; it takes part as something
        // that stays the same between frames.
        embossed->setEmbossColor({1, 1, 1, 1}, {0, 0, 0, 0.5f});
    }
    std::shared_ptr<engine::Rect> background;
    std::shared_ptr<engine::Image> tinted, turned;
    std::shared_ptr<engine::RoundedRect> box;
    std::shared_ptr<engine::Circle> disc;
    std::shared_ptr<engine::Line> stroke;
    std::shared_ptr<engine::Text> label;
};

TEST(Renderer, DrawsFromItsCachesWhatAFreshRendererDraws) {
    testing_support::TestRuntime t(640, 960);
    Everything scene(t);
    Canvas kept(t);
    ASSERT_TRUE(kept.draw());
    // Moved by whole pixels, recoloured, reshaped and retexted: some of it drawn from the
    // caches, the rest straight, as it changed.
    scene.box->x += 7;
    scene.disc->setFillColor({0.8f, 0.2f, 0.3f, 1});
    scene.stroke->append({300, 300});
    scene.label->setText("Score 99");
    scene.tinted->xScale = 1.5f;
    ASSERT_TRUE(kept.draw());
    Canvas fresh(t);
    ASSERT_TRUE(fresh.draw());
    // Straight triangles and their rasters differ by rounding alone.
    EXPECT_EQ(kept.differingPixels(fresh, 2), 0);
    // The scene has not changed, so without this call the next draw would be skipped. Drawn once
    // more, the objects that changed now come from rasters as in the fresh renderer, and the match
    // has to be exact.
    kept.renderer().redrawNextFrame();
    ASSERT_TRUE(kept.draw());
    EXPECT_EQ(kept.differingPixels(fresh, 0), 0);
}

TEST(Renderer, PresentsOnlyFramesThatLookDifferent) {
    testing_support::TestRuntime t(640, 960);
    Everything scene(t);
    Canvas canvas(t);
    // The first frame has nothing to be compared with and is drawn. The same scene straight after
    // is not.
    EXPECT_TRUE(canvas.draw());
    EXPECT_FALSE(canvas.draw());
    scene.label->setText("Score 1234");  // the same text
    EXPECT_FALSE(canvas.draw());
    scene.turned->rotation += 1;
    EXPECT_TRUE(canvas.draw());
    EXPECT_FALSE(canvas.draw());
    scene.label->setText("Score 1235");
    EXPECT_TRUE(canvas.draw());
    t.runtime->native().showAlert("Quit?", "Really?", {"No", "Yes"}, [](int) {});
    // Alerts are not on the stage but are handed to drawFrame beside it, so showing one has to
    // count as a change too.
    EXPECT_TRUE(canvas.draw());
    EXPECT_FALSE(canvas.draw());
    canvas.renderer().redrawNextFrame();
    EXPECT_TRUE(canvas.draw());
}

// A window's renderer keeps its frame and draws again only what changed: after each kind
// of change the window shows what a renderer drawing every frame whole shows.
TEST(Renderer, AKeptFrameDrawnAgainWhereItChangedShowsWhatAWholeFrameShows) {
    testing_support::TestRuntime t(640, 960);
    Everything scene(t);
    Canvas kept(t, true);
    ASSERT_TRUE(kept.draw());
    std::shared_ptr<engine::Rect> added;
    auto clipped = engine::Group::create(nullptr);
    // The steps run in this order on one scene and build on each other: removing needs the rect
    // added before it, and the last move needs the alert still showing. The vector is const, but
    // the lambdas change the scene through their references.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"moved", [&] { scene.box->x += 7; }},
        {"recoloured", [&] { scene.disc->setFillColor({0.8f, 0.2f, 0.3f, 1}); }},
        {"retexted", [&] { scene.label->setText("Score 99"); }},
        {"turned", [&] { scene.turned->rotation += 20; }},
        {"backdrop turned", [&] { scene.background->rotation = 5; }},
        {"moved after a whole frame", [&] { scene.box->y += 5; }},
        {"added", [&] {
             added = engine::Rect::create(nullptr, 40, 420, 30, 30);
             added->setFillColor({1, 1, 1, 1});
         }},
        {"removed", [&] { added->removeSelf(); }},
        {"clipped", [&] {
             // The stroke runs from x 20 to 280 and the group's window ends at 120, so the pixels
             // it used to cover on the right must be filled again with what lies beneath.
             clipped->clip = engine::Bounds{0, 0, 120, 480};
             clipped->insert(scene.stroke);
         }},
        {"alert shown", [&] { t.runtime->native().showAlert("Quit?", "Really?", {"No", "Yes"}, [](int) {}); }},
        {"moved under the alert", [&] { scene.tinted->y += 40; }},
    };
    for (const auto& [what, change] : changes) {
        change();
        ASSERT_TRUE(kept.draw()) << what;
        // A new renderer at each step has no kept frame to lean on and paints everything. The
        // tolerance of 2 covers the rounding between straight triangles and rasters.
        Canvas whole(t);
        ASSERT_TRUE(whole.draw());
        EXPECT_EQ(kept.differingPixels(whole, 2), 0) << what;
    }
}

// A picture turning across the screen between the other draws, as a backdrop of rays does:
// what lies under and over it is kept apart, drawn again where it changes, and every frame
// shows what a whole frame shows.
TEST(Renderer, LayersKeptUnderAndOverATurningPictureShowWhatAWholeFrameShows) {
    testing_support::TestRuntime t(640, 960);
    Everything scene(t);
    // Half the side is 400 units, while the screen's furthest corner is about 322 units from the
    // centre at (160, 200), so the picture covers the whole screen at every angle.
    auto rays = engine::Image::create(nullptr, {"soft.png", BaseDir::documents, 800, 800});
    rays->x = 160, rays->y = 200;
    rays->toBack();
    // The order of these two calls matters: the background goes to the back last and so ends up
    // below the rays, with everything else above them. The other way round, the opaque background
    // would hide the rays.
    scene.background->toBack();
    Canvas kept(t, true);
    ASSERT_TRUE(kept.draw());
    std::shared_ptr<engine::Rect> added;
    // The empty steps are not idle, since the loop turns the rays by 2 degrees each time. They
    // give frames in which the layers under and over the rays can be reused unchanged, both before
    // and after those layers are altered.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"turned alone", [] {}},
        {"turned again", [] {}},
        {"under recoloured", [&] { scene.background->setFillColor({0.5f, 0.2f, 0.1f, 1}); }},
        {"over moved", [&] { scene.box->x += 7; }},
        {"over retexted", [&] { scene.label->setText("Score 99"); }},
        {"added over", [&] {
             added = engine::Rect::create(nullptr, 40, 420, 30, 30);
             added->setFillColor({1, 1, 1, 0.5f});
         }},
        {"removed over", [&] { added->removeSelf(); }},
        {"under turned too", [&] { scene.background->rotation = 3; }},
        {"turned alone after", [] {}},
        {"alert shown", [&] { t.runtime->native().showAlert("Quit?", "Really?", {"No", "Yes"}, [](int) {}); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        rays->rotation += 2;
        ASSERT_TRUE(kept.draw()) << what;
        Canvas whole(t);
        ASSERT_TRUE(whole.draw());
        EXPECT_EQ(kept.differingPixels(whole, 2), 0) << what;
    }
}

// Moves under a pixel wait for a frame that moves something further; they add up.
TEST(Renderer, AKeptFrameWaitsOutSlightMoves) {
    testing_support::TestRuntime t(640, 960);
    Everything scene(t);
    Canvas kept(t, true);
    ASSERT_TRUE(kept.draw());
    scene.box->x += 0.2f;  // 0.4 pixels
    EXPECT_FALSE(kept.draw());
    scene.box->x += 0.2f;
    EXPECT_FALSE(kept.draw());
    // The distance is measured from the frame last drawn, not from the last call: 0.4 and 0.8
    // pixels are waited out, and the third step passes one pixel.
    scene.box->x += 0.2f;  // 1.2 pixels from the frame kept
    EXPECT_TRUE(kept.draw());
    scene.turned->alpha -= 0.004f;  // about one 255th
    EXPECT_FALSE(kept.draw());
    scene.label->setText("Score 1");  // not slight, whatever its size
    EXPECT_TRUE(kept.draw());
    // A draw over the whole screen waits until it has moved two pixels.
    scene.background->rotation = 0.15f;  // 1.5 pixels at the screen's corners
    EXPECT_FALSE(kept.draw());
    // The corners are about 577 pixels from the centre the background turns around, so 0.25
    // degrees moves them by about 2.5 pixels, past the limit of two.
    scene.background->rotation = 0.25f;
    EXPECT_TRUE(kept.draw());
    Canvas whole(t);
    ASSERT_TRUE(whole.draw());
    // The slight fade was held back earlier. The frames drawn since must have picked it up, or it
    // would show as a difference here.
    EXPECT_EQ(kept.differingPixels(whole, 2), 0);
}

TEST(Screenshot, TurnsOnlyThePartOfAHugePictureThatShowsAndMissesNoneOfIt) {
    testing_support::TestRuntime t(640, 960);
    writePng(t.documents.path() / "white.png", 16, 16, 0xFFFFFFFF);
    // Four screens wide, turned, its centre off the screen's: the screen is all inside it.
    auto huge = engine::Image::create(nullptr, {"white.png", BaseDir::documents, 1280, 1280});
    // The centre is at pixel (400, 520) and half the side is 1280 pixels. The furthest screen
    // corner is about 656 away, so the picture covers the whole screen whatever its angle.
    huge->x = 200, huge->y = 260, huge->rotation = 33;
    auto corner = engine::Image::create(nullptr, {"white.png", BaseDir::documents, 40, 40});
    corner->x = 300, corner->y = 470, corner->rotation = 20;  // reaches past the screen's corner
    corner->setFillColor({1, 0, 0, 1});
    Shot shot(t);
    // Takes the corners not covered by the red picture, the middle, and a point just beyond the
    // red one: (560, 880) is 72 pixels from its centre at (600, 940), more than its half diagonal
    // of 57.
    for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {0, 959}, {320, 480}, {560, 880}})
        EXPECT_THAT(shot.at(x, y), IsPixel(kWhite, 0)) << x << "," << y;
    EXPECT_THAT(shot.at(620, 950), IsPixel(kRed, 0));
}

// A picture that grows in and fades in, and one that pulses for ever.
struct Animations {
    explicit Animations(testing_support::TestRuntime& t) {
        writePng(t.documents.path() / "soft.png", 64, 64, 0xC0FFFFFF);
        growing = engine::Image::create(nullptr, {"soft.png", BaseDir::documents, 120, 90});
        growing->x = 100, growing->y = 120;
        growing->setFillColor({0.9f, 0.5f, 0.2f, 1});
        growing->xScale = growing->yScale = 0.3f;
        growing->alpha = 0.2f;
        label = engine::Text::create(nullptr, textAt("Well done!", 160, 300, 24));
        label->xScale = label->yScale = 0.5f;
    }
    void growIn() {
        // The two pointers have different types, so each is converted to DisplayPtr to let them
        // share one list.
        for (const engine::DisplayPtr& object : {engine::DisplayPtr(growing), engine::DisplayPtr(label)}) {
            engine::TransitionOptions in;
            in.xScale = in.yScale = 1;
            in.alpha = 1;
            in.time = 500;
            in.easing = engine::Easing::outQuad;
            engine::transition::to(object, in);
        }
    }
    std::shared_ptr<engine::Image> growing;
    std::shared_ptr<engine::Text> label;
};

TEST(Renderer, AnimatedSizesAndFadesKeepNoPictureOnTheWayAndEndExactly) {
    testing_support::TestRuntime t(640, 960);
    Animations scene(t);
    Canvas canvas(t);
    // Draws the starting looks before the count is taken, so that the pictures made for them are
    // not charged to the animation.
    canvas.draw();
    scene.growIn();
    std::size_t keptBefore = canvas.renderer().cacheSizes().picturesMade;
    // 40 frames of 1000 / 60 ms come to about 667 ms. The transition takes 500, or 30 frames,
    // which leaves about ten at rest for the final looks to be kept.
    for (int frame = 0; frame < 40; ++frame) {
        t.runtime->step(1000.0 / 60);
        canvas.draw();
    }
    auto sizes = canvas.renderer().cacheSizes();
    // The frames of the grow-in painted into scratch; kept are only the looks it rests at
    // (and one held for a frame as the ease slows, at most).
    EXPECT_GE(sizes.picturesPainted, 2u * 25);
    EXPECT_LE(sizes.picturesMade - keptBefore, 4u);
    Canvas fresh(t);
    fresh.draw();
    EXPECT_EQ(canvas.differingPixels(fresh, 0), 0);
}

TEST(Renderer, APulseThatComesRoundIsDrawnFromKeptPictures) {
    testing_support::TestRuntime t(640, 960);
    Animations scene(t);
    // Starting at scale 1, where every pulse also ends, makes each round the same as the one
    // before.
    scene.growing->xScale = scene.growing->yScale = 1;
    Canvas canvas(t);
    auto pulse = [&] {
        for (float to : {1.2f, 1.0f}) {
            engine::TransitionOptions options;
            options.xScale = options.yScale = to;
            options.time = 300;
            engine::transition::to(scene.growing, options);
            // 18 steps of 300 / 18 ms fill the transition exactly, so each round passes through
            // the same sizes at the same frames. Another step length could land on new sizes,
            // which would have to be painted afresh.
            for (int frame = 0; frame < 18; ++frame) {
                t.runtime->step(300.0 / 18);
                canvas.draw();
            }
        }
    };
    pulse();
    pulse();
    // Two rounds have let the renderer meet each size more than once. From here a further round
    // must neither paint nor make a picture.
    auto settled = canvas.renderer().cacheSizes();
    pulse();
    auto after = canvas.renderer().cacheSizes();
    EXPECT_EQ(after.picturesPainted, settled.picturesPainted);
    EXPECT_EQ(after.picturesMade, settled.picturesMade);
}

TEST(Renderer, CachesStayBoundedOverALongSession) {
    testing_support::TestRuntime t(160, 240);
    Animations scene(t);
    Canvas canvas(t);
    std::vector<std::shared_ptr<engine::DisplayObject>> passing;
    engine::Renderer::CacheSizes most;
    for (int frame = 0; frame < 3000; ++frame) {
        // A score counting up, pieces coming and going, a box that keeps changing.
        scene.label->setText("Score " + std::to_string(frame * 10));
        if (frame % 30 == 0) scene.growIn();
        if (frame % 5 == 0) {
            auto piece = engine::RoundedRect::create(nullptr, float(frame % 300), 200, 20 + frame % 7, 12, 4);
            piece->setFillColor({0.3f, 0.6f, 0.9f, 1});
            passing.push_back(piece);
            // At most eight pieces stay on the stage. Older ones are removed from it and also
            // dropped here, so the test itself does not keep them alive.
            if (passing.size() > 8) {
                passing.front()->removeSelf();
                passing.erase(passing.begin());
            }
        }
        t.runtime->step(1000.0 / 60);
        canvas.draw();
        auto sizes = canvas.renderer().cacheSizes();
        // The first 1000 frames are left for the caches to fill and begin dropping entries. The
        // peaks are taken over the 2000 after that, where a cache that only grew would go past the
        // limits.
        if (frame >= 1000) {
            most.pictures = std::max(most.pictures, sizes.pictures);
            most.pictureBytes = std::max(most.pictureBytes, sizes.pictureBytes);
            most.shapes = std::max(most.shapes, sizes.shapes);
            most.objects = std::max(most.objects, sizes.objects);
        }
    }
    // What the last couple of seconds drew, no more: 3000 frames made about 3000 texts
    // and 600 boxes.
    EXPECT_LE(most.pictures, 300u);
    EXPECT_LE(most.shapes, 40u);
    EXPECT_LE(most.objects, 300u);
    // 48 shifted left by 20 is 48 MiB.
    EXPECT_LE(most.pictureBytes, 48u << 20);
}

TEST(Renderer, SeesASpriteTurnToItsNextFrame) {
    testing_support::TestRuntime t(640, 960);
    writePng(t.documents.path() / "sheet.png", 32, 16, 0xFFFF0000);
    auto sheet = (t.documents.path() / "sheet.png").string();
    // Frames 1 and 2 share 200 ms, so the change falls at 100 ms: 50 ms is still the first frame,
    // and 110 ms is the second.
    auto sprite = engine::Sprite::create(nullptr, {sheet, 16, 16, 2}, {{"run", 1, 2, 200, 0}});
    sprite->play();
    Canvas canvas(t);
    EXPECT_TRUE(canvas.draw());
    t.step(50);
    EXPECT_FALSE(canvas.draw());
    t.step(60);
    // The sheet is one flat red, so both frames look alike on screen. The draw happens because the
    // sprite's frame changed, not because any pixel did.
    EXPECT_TRUE(canvas.draw());
}

namespace {

TEST(Screenshot, AClippingGroupDrawsOnlyInsideItsWindowAndNestedWindowsMeet) {
    testing_support::TestRuntime t(640, 960);
    auto outer = engine::Group::create();
    outer->x = 100;
    outer->y = 100;
    outer->clip = engine::Bounds{0, 0, 50, 40};  // content 100..150 x 100..140
    auto inner = engine::Group::create(outer.get());
    inner->clip = engine::Bounds{25, -100, 200, 100};  // meets the outer at 125..150
    auto big = engine::Rect::create(inner.get(), 0, 0, 1000, 1000);
    big->setFillColor({1, 0, 0, 1});
    auto after = engine::Rect::create(nullptr, 10, 10, 4, 4);  // drawn after the clip ends
    after->setFillColor({1, 1, 1, 1});
    Shot shot(t);
    EXPECT_EQ(shot.count(kRed, 0), 50 * 80);  // 25 by 40 content units at scale 2
    // In content units the probes are (130, 105), inside both windows; (120, 105), inside the
    // outer but left of the inner; and (130, 145), inside the inner but below the outer. Each
    // window is thus shown to cut by itself.
    EXPECT_THAT(shot.at(260, 210), IsPixel(kRed, 0));
    EXPECT_THAT(shot.at(240, 210), IsPixel(kBlack, 0));
    EXPECT_THAT(shot.at(260, 290), IsPixel(kBlack, 0));
    // This rect lies outside both windows, so it would be missing if the clip were still in force
    // after its group.
    EXPECT_EQ(shot.count(kWhite, 0), 8 * 8);
}

}  // namespace
