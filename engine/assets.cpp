/*
 * Loads and caches pictures, reads their sizes from file headers, and measures and renders text.
 * The free functions at the end pass requests to one process-wide Library, which holds the caches
 * and the open fonts. A picture request picks a tier from the display scale, tries the file's
 * variants in order and keeps the first that decodes. Pictures can also be read ahead; these stay
 * marked until a caller asks for them, and the ones still marked can be dropped together.
 */
#include "engine/assets.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/runtime.h"
#include "engine/util.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Fonts are measured at this size and scaled down, so measurements do not depend on
// the device's scale (hinting at small sizes is not linear).
constexpr int kReferenceFontSize = 100;
// Tried in order: the first is looked up among the resources, the second is absolute and used as
// it stands.
const char* const kSystemFaces[] = {"fonts/Comfortaa-Regular.ttf",
                                    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

// Counts from 1, so no image has serial 0.
std::uint64_t nextSerial() {
    static std::uint64_t serial = 0;
    return ++serial;
}

// A null image records that a caller's load failed, which saves trying the disk again. The path
// and time are what a recheck compares.
struct CachedImage {
    std::shared_ptr<const LoadedImage> image;
    fs::path path;  // the variant that loaded
    fs::file_time_type modified;
    bool unasked = false;  // read ahead, not yet asked for
};

// A read-ahead failure is neither cached nor logged, and a read-ahead success is not noted as used
// until a caller asks for it.
enum class Asker { caller, readAhead };

// Decoded images and open fonts for the whole process; SDL_image and SDL_ttf stay
// initialised while it lives.
class Library {
public:
    static Library& get() {
        static Library library;
        return library;
    }

    // Fonts have to be closed before TTF_Quit. A null font is the record of a face that did not
    // open.
    ~Library() {
        images_.clear();
        for (auto& [key, font] : fonts_)
            if (font) TTF_CloseFont(font);
        if (ttfReady_) TTF_Quit();
        IMG_Quit();
    }

    std::shared_ptr<const LoadedImage> image(const std::string& file, BaseDir baseDir, float scale,
                                             bool recheck, Asker asker = Asker::caller);
    TTF_Font* font(const std::string& name, int pixelSize);
    // Size of a text at the reference size, measured once.
    std::optional<Point> measured(const std::string& font, const std::string& text);
    std::shared_ptr<const LoadedImage> rendered(const std::string& font, int pixelSize, const std::string& text);
    // The 1x size of a package picture from its best variant's header; nothing is decoded,
    // so a screen that is built and never drawn (headless) decodes no picture.
    std::optional<Point> packageSize(const std::string& file, float scale);
    // Hands the list over and leaves it empty. A picture already cached for a caller is not noted
    // again by later requests at the same tier.
    std::vector<std::string> takePackageUsed() { return std::exchange(packageUsed_, {}); }
    // Drops only the cache's own reference; an image that someone still holds lives on.
    void forgetUnasked() {
        std::erase_if(images_, [](const auto& entry) { return entry.second.unasked; });
    }

private:
    Library() {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        ttfReady_ = TTF_Init() == 0;
        if (!ttfReady_) consoleLog(std::string("text: SDL_ttf did not start: ") + TTF_GetError());
    }
    TTF_Font* openFace(const fs::path& path, int pixelSize);
    void noteUsed(const std::string& file);
    void reportMissing(const std::string& file, const fs::path& base) {
        if (reported_.insert(base.string()).second)
            consoleLog("image: cannot load \"" + file + "\" (" + base.string() + "), showing a placeholder");
    }

    std::unordered_map<std::string, CachedImage> images_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    // An empty value means that no variant had a readable header, and it is kept like a size.
    std::unordered_map<std::string, std::optional<Point>> packageSizes_;
    std::unordered_map<std::string, Point> measures_;
    std::unordered_map<std::string, std::shared_ptr<const LoadedImage>> texts_;
    // Paths of missing pictures and "font:" names already logged, so that each is logged once.
    std::set<std::string> reported_;
    std::vector<std::string> packageUsed_;  // the first few, which a warm start reads again
    bool ttfReady_ = false;
};

// Without a runtime there are no directories to look in, so the name is taken as a path itself.
fs::path resolve(const std::string& name, BaseDir baseDir) {
    fs::path given(name);
    if (!Runtime::exists()) return given;
    const Files& files = Runtime::current().files();
    // An absolute name stands as it is (the system font's fallback face lives outside).
    if (baseDir == BaseDir::resources && given.is_absolute()) return given;
    return baseDir == BaseDir::documents ? files.documentPath(name) : files.resourcePath(name);
}

// The directory is part of the key, so the same name in resources and in documents gets separate
// entries. The control character keeps directory and name from running together.
std::string lookupKey(const std::string& name, BaseDir baseDir) {
    if (!Runtime::exists()) return name;
    const Files& files = Runtime::current().files();
    const fs::path& dir = baseDir == BaseDir::documents ? files.documentsDir() : files.resourcesDir();
    return dir.native() + '\x1f' + name;
}

std::string withSuffix(const std::string& file, const std::string& suffix) {
    auto dot = file.find_last_of('.');
    auto slash = file.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return file + suffix;
    return file.substr(0, dot) + suffix + file.substr(dot);
}

// Rounds down to a tier that exists: a scale of 3 gives 2, and 1.5 gives 1.
int variantTier(float scale) { return scale >= 4 ? 4 : scale >= 2 ? 2 : 1; }

// The variants looked for, best first: the scale's own, the lower ones, then the higher ones
// (a package made for one class of device ships one variant, which any device can show).
std::vector<int> variantsFor(int tier) {
    std::vector<int> order;
    // Tier 2 yields 2, 1, 4 and tier 1 yields 1, 2, 4. For tier 4 this loop gives 4, 2, 1 and the
    // next one starts at 8 and adds nothing.
    for (int variant = tier; variant >= 1; variant /= 2) order.push_back(variant);
    for (int variant = tier * 2; variant <= 4; variant *= 2) order.push_back(variant);
    return order;
}

std::string variantName(const std::string& file, int variant) {
    return variant == 1 ? file : withSuffix(file, variant == 4 ? "@4x" : "@2x");
}

// The error code form does not throw when the file is gone; the earliest time stands for
// "unknown".
fs::file_time_type modifiedTime(const fs::path& path) {
    std::error_code ec;
    auto t = fs::last_write_time(path, ec);
    return ec ? fs::file_time_type::min() : t;
}

// The caller owns the surface returned. Conversion makes a new surface in the one pixel format
// used here, so the raw one is freed either way. Null covers a missing file, a directory and data
// that does not decode.
SDL_Surface* decode(const fs::path& path) {
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec)) return nullptr;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return argb;
}

// The limit also bounds the linear search for duplicates.
void Library::noteUsed(const std::string& file) {
    constexpr std::size_t kMostNoted = 256;
    if (packageUsed_.size() < kMostNoted && std::find(packageUsed_.begin(), packageUsed_.end(), file) == packageUsed_.end())
        packageUsed_.push_back(file);
}

// Answers from the cache unless the entry is stale, and otherwise decodes the best variant and
// stores it. The tier is in the key, so one file asked for at two tiers has two entries.
std::shared_ptr<const LoadedImage> Library::image(const std::string& file, BaseDir baseDir,
                                                  float scale, bool recheck, Asker asker) {
    int tier = variantTier(scale);
    // Looked up by the name as given, in the directory it is looked for in: resolving the
    // path costs more than the look-up, for every picture a board makes.
    std::string key = lookupKey(file, baseDir) + '#' + std::to_string(tier);
    auto found = images_.find(key);
    if (found != images_.end()) {
        CachedImage& cached = found->second;
        // Only documents can go stale. A failed load is tried again on every recheck, since the
        // file may have arrived by now; for a loaded one, only the variant that loaded is watched.
        bool stale = recheck && baseDir == BaseDir::documents &&
                     (!cached.image || modifiedTime(cached.path) != cached.modified);
        // The first real request for a picture read ahead counts as its use and protects it from
        // forgetUnasked.
        if (cached.unasked && asker == Asker::caller) {
            cached.unasked = false;
            noteUsed(file);
        }
        if (!stale) return cached.image;
    }

    fs::path base = resolve(file, baseDir);
    CachedImage entry;
    // A variant that exists but does not decode is passed over for the next, so one broken file
    // does not lose the picture.
    for (int variant : variantsFor(tier)) {
        if (entry.image) break;
        fs::path path = variant == 1 ? base : resolve(variantName(file, variant), baseDir);
        if (SDL_Surface* surface = decode(path)) {
            entry.image = std::make_shared<LoadedImage>(surface, float(variant));
            entry.path = path;
            entry.modified = modifiedTime(path);
        }
    }
    // What was only read ahead and did not load is left for a caller to find missing.
    if (asker == Asker::readAhead && !entry.image) return nullptr;
    entry.unasked = asker == Asker::readAhead;
    if (entry.image && baseDir == BaseDir::resources && asker == Asker::caller) noteUsed(file);
    if (!entry.image) reportMissing(file, base);
    // A failure is stored too, with a null image. Replacing a stale entry leaves the old image
    // valid for those who still hold it.
    CachedImage& slot = images_[key];
    slot = std::move(entry);
    return slot.image;
}

// Divides the pixels by the variant's factor, so a 128 by 64 "@2x" file measures 64 by 32, the
// same as its 1x version. Failures are cached as well, and nothing here rechecks them.
std::optional<Point> Library::packageSize(const std::string& file, float scale) {
    int tier = variantTier(scale);
    std::string key = lookupKey(file, BaseDir::resources) + '#' + std::to_string(tier);
    if (auto found = packageSizes_.find(key); found != packageSizes_.end()) return found->second;
    std::optional<Point> size;
    for (int variant : variantsFor(tier)) {
        if (size) break;
        if (auto pixels = pictureHeaderSize(resolve(variantName(file, variant), BaseDir::resources)))
            size = Point{float(pixels->first) / float(variant), float(pixels->second) / float(variant)};
    }
    if (!size) reportMissing(file, resolve(file, BaseDir::resources));
    return packageSizes_[key] = size;
}

// Each path and pixel size has its own open font, kept until the Library ends. A failure is stored
// as null, so a missing face is tried once per size.
TTF_Font* Library::openFace(const fs::path& path, int pixelSize) {
    auto key = std::make_pair(path.string(), pixelSize);
    auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second;
    TTF_Font* font = nullptr;
    std::error_code ec;
    if (ttfReady_ && !path.empty() && fs::is_regular_file(path, ec)) font = TTF_OpenFont(path.c_str(), pixelSize);
    if (font) TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
    return fonts_[key] = font;
}

// Sizes below 1 are raised to 1. Falls back from the named font to the system faces in turn, and
// returns null only when none of them opens.
TTF_Font* Library::font(const std::string& name, int pixelSize) {
    pixelSize = std::max(pixelSize, 1);
    if (!name.empty()) {
        if (TTF_Font* font = openFace(resolve(name, BaseDir::resources), pixelSize)) return font;
        if (reported_.insert("font:" + name).second)
            consoleLog("text: cannot open font \"" + name + "\", using the system font");
    }
    for (const char* face : kSystemFaces)
        if (TTF_Font* font = openFace(resolve(face, BaseDir::resources), pixelSize)) return font;
    if (reported_.insert("font:system").second) consoleLog("text: no system font found");
    return nullptr;
}

// Texts kept for measuring and rendering again; past these, what nobody holds goes.
constexpr std::size_t kMostMeasures = 4096, kMostTexts = 512;

// Keyed by the face itself: a name can fall back to another face.
std::string textKey(const TTF_Font* face, const std::string& text) {
    // The address can serve as a key because faces stay open as long as the cache. It also covers
    // the pixel size, since each size is a face of its own.
    return std::to_string(reinterpret_cast<std::uintptr_t>(face)) + '\x1f' + text;
}

// Empty lines are kept: "a\n\nb" gives three lines, and an empty text gives one. There is thus
// always at least one line, which the height calculation relies on.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        auto end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}

// The width is that of the widest line, in pixels at the reference size; an empty line adds height
// but no width.
std::optional<Point> Library::measured(const std::string& font, const std::string& text) {
    TTF_Font* face = this->font(font, kReferenceFontSize);
    if (!face) return std::nullopt;
    std::string key = textKey(face, text);
    if (auto found = measures_.find(key); found != measures_.end()) return found->second;
    auto lines = splitLines(text);
    int widest = 0;
    for (const auto& line : lines) {
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(face, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
    }
    // Line skips separate the lines and the last one adds its full height: with a skip of 120 and
    // a height of 110, three lines take 350.
    int height = TTF_FontLineSkip(face) * int(lines.size() - 1) + TTF_FontHeight(face);
    // Entries are plain sizes that nobody holds a reference to, so all can go at once and be
    // measured again.
    if (measures_.size() >= kMostMeasures) measures_.clear();
    return measures_[key] = Point{float(widest), float(height)};
}

// The text is always rendered in white, so the key needs no colour. Empty text and failed renders
// give null and are not cached.
std::shared_ptr<const LoadedImage> Library::rendered(const std::string& font, int pixelSize, const std::string& text) {
    if (text.empty()) return nullptr;
    TTF_Font* face = this->font(font, pixelSize);
    if (!face) return nullptr;
    std::string key = textKey(face, text);
    if (auto found = texts_.find(key); found != texts_.end()) return found->second;
    SDL_Color white{255, 255, 255, 255};
    // The plain call does not break at newlines. A wrap width of 0 makes the other one break at
    // newlines only.
    SDL_Surface* surface = text.find('\n') == std::string::npos
                               ? TTF_RenderUTF8_Blended(face, text.c_str(), white)
                               : TTF_RenderUTF8_Blended_Wrapped(face, text.c_str(), white, 0);
    if (!surface) return nullptr;
    // A use count of 1 means that only this cache holds the image. Those in use stay, so the map
    // can grow past the limit.
    if (texts_.size() >= kMostTexts) std::erase_if(texts_, [](const auto& e) { return e.second.use_count() == 1; });
    return texts_[key] = std::make_shared<LoadedImage>(surface, 1.0f);
}

}  // namespace

// Takes ownership of the surface, which the destructor frees.
LoadedImage::LoadedImage(SDL_Surface* s, float scale) : surface(s), variantScale(scale), serial(nextSerial()) {}

LoadedImage::~LoadedImage() { SDL_FreeSurface(surface); }

// Does not recheck, so a changed document is noticed only when imageSize asks for it; both share
// the cache entry of the same tier.
std::shared_ptr<const LoadedImage> loadImage(const std::string& file, BaseDir baseDir, float scale) {
    return Library::get().image(file, baseDir, scale, false);
}

std::optional<Point> imageSize(const std::string& file, BaseDir baseDir) {
    float scale = Runtime::exists() ? Runtime::current().metrics().scale : 1;
    if (baseDir == BaseDir::resources) return Library::get().packageSize(file, scale);
    // The player's documents (friends' pictures) are decoded: a broken download shows as missing.
    auto image = Library::get().image(file, baseDir, scale, true);
    if (!image) return std::nullopt;
    return Point{image->surface->w / image->variantScale, image->surface->h / image->variantScale};
}

namespace {

// Takes the most significant byte first: 0x01 0x2C gives 300. A file that ends early gives no
// value. At most four bytes fit the result.
std::optional<unsigned> bigEndian(std::istream& in, int bytes) {
    unsigned value = 0;
    for (int i = 0; i < bytes; ++i) {
        const int c = in.get();
        if (c == EOF) return std::nullopt;
        value = value << 8 | static_cast<unsigned>(c);
    }
    return value;
}

std::optional<std::pair<int, int>> pngSize(std::istream& in) {
    in.seekg(16);  // past the signature and the IHDR chunk's length and type
    auto w = bigEndian(in, 4), h = bigEndian(in, 4);
    // The fields are unsigned 32-bit numbers, so larger values are refused before the cast to int.
    if (!w || !h || *w > INT32_MAX || *h > INT32_MAX) return std::nullopt;
    return std::pair{static_cast<int>(*w), static_cast<int>(*h)};
}

// Walks the segments to the first start of frame, whose lines and columns follow its
// sample precision.
std::optional<std::pair<int, int>> jpegSize(std::istream& in) {
    // Skips the two-byte start-of-image marker, which the caller has already matched.
    in.seekg(2);
    for (;;) {
        int marker = in.get();
        // Each segment starts with 0xFF, and further 0xFF bytes before the marker code are
        // padding.
        if (marker != 0xFF) return std::nullopt;
        while (marker == 0xFF) marker = in.get();
        // The end of the image or the start of its scan data before any frame header means there
        // is no size to find.
        if (marker == EOF || marker == 0xD9 || marker == 0xDA) return std::nullopt;
        // These markers stand alone; reading a length after them would put the walk out of step.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        auto length = bigEndian(in, 2);
        if (!length || *length < 2) return std::nullopt;
        // C4, C8 and CC lie within the range of frame markers but do not start a frame.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            in.ignore(1);
            // Height is stored before width, so the order of these two reads matters; the pair
            // returned has width first.
            auto h = bigEndian(in, 2), w = bigEndian(in, 2);
            if (!w || !h) return std::nullopt;
            return std::pair{static_cast<int>(*w), static_cast<int>(*h)};
        }
        // The length counts its own two bytes, already read: a length of 16 leaves 14 to skip.
        // This is why a length below 2 is refused above.
        in.ignore(*length - 2);
    }
}

}  // namespace

// Tells the format by its leading bytes, not by the file's extension. Files under eight bytes and
// formats other than PNG and JPEG give nothing. Both readers seek from the start, so the bytes
// consumed here do not matter.
std::optional<std::pair<int, int>> pictureHeaderSize(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char signature[8] = {};
    if (!in.read(reinterpret_cast<char*>(signature), sizeof signature)) return std::nullopt;
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::equal(std::begin(kPng), std::end(kPng), signature)) return pngSize(in);
    if (signature[0] == 0xFF && signature[1] == 0xD8) return jpegSize(in);
    return std::nullopt;
}

// True when the picture is in the cache afterwards, whether it was loaded now or before.
bool readPictureAhead(const std::string& file, float scale) {
    return Library::get().image(file, BaseDir::resources, scale, false, Asker::readAhead) != nullptr;
}

void forgetPicturesReadAhead() { Library::get().forgetUnasked(); }

std::vector<std::string> takePackagePicturesUsed() { return Library::get().takePackageUsed(); }

const LoadedImage& placeholderImage() {
    static const LoadedImage checker = [] {
        constexpr int cells = 4, cell = 4;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, cells * cell, cells * cell, 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                // Squares of 4 by 4 pixels alternate over 16 by 16: pixel (5, 0) lies in square
                // (1, 0), whose sum is odd, so it is black.
                bool magenta = ((x / cell) + (y / cell)) % 2 == 0;
                // The pitch is in bytes and a pixel takes four, so it is divided by 4 to step
                // whole rows.
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = magenta ? 0xFFFF00FF : 0xFF000000;
            }
        // Built directly in the static without a copy, so the surface has one owner and is freed
        // once.
        return LoadedImage(s, 1);
    }();
    return checker;
}

Point measureText(const std::string& font, float fontSize, const std::string& text) {
    auto lines = std::count(text.begin(), text.end(), '\n') + 1;
    auto size = Library::get().measured(font, text);
    // An estimate for when no font opens: "abc" at size 20 gives 36 by 24. The width counts the
    // bytes of the whole text, newlines included.
    if (!size) return {0.6f * fontSize * text.size(), 1.2f * fontSize * lines};
    // Scales from the reference size: a text 250 wide at 100 is 50 wide at size 20.
    float toContent = fontSize / kReferenceFontSize;
    return {size->x * toContent, size->y * toContent};
}

std::shared_ptr<const LoadedImage> renderText(const std::string& font, int pixelSize, const std::string& text) {
    return Library::get().rendered(font, pixelSize, text);
}

}  // namespace engine
