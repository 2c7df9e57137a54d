#pragma once

// Image and font look-ups that do not need a renderer: natural image sizes and
// text measurement and rendering. All cache what they make.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <utility>

#include "engine/display.h"
#include "engine/geometry.h"

struct SDL_Surface;

namespace engine {

// The 1x size of an image file (from its best variant divided by that variant's
// scale); nothing when no variant loads.
std::optional<Point> imageSize(const std::string& file, BaseDir baseDir);

// The pixel size a PNG or JPEG file gives in its header, read without decoding it (a small
// file can hold a picture far too large for memory); nothing for any other file.
std::optional<std::pair<int, int>> pictureHeaderSize(const std::filesystem::path& path);

// The size in content units of one line of text, independent of device scale.
// An empty font names the system font; a font that does not load falls back to it.
Point measureText(const std::string& font, float fontSize, const std::string& text);

// For the renderers ------------------------------------------------------------

// A picture shared by every renderer: one decoded variant of an image file, or a
// rendered text.
struct LoadedImage {
    LoadedImage(SDL_Surface* surface, float variantScale);
    ~LoadedImage();
    LoadedImage(const LoadedImage&) = delete;
    LoadedImage& operator=(const LoadedImage&) = delete;
    SDL_Surface* surface;      // ARGB8888
    float variantScale;        // surface pixels per 1x pixel
    std::uint64_t serial;      // unique per decode, so texture caches notice a reload
};

// The best variant of the file for a content scale ("@4x" from 4, "@2x" from 2), falling
// back to lower variants, then to higher ones (a package for one class of device holds one);
// null when none loads (logged once per file).
std::shared_ptr<const LoadedImage> loadImage(const std::string& file, BaseDir baseDir, float scale);

// Decodes a picture of the package before anyone asks for it (while nothing else loads
// pictures), so that loadImage finds it ready; false, with nothing logged or kept, when
// it does not load.
bool readPictureAhead(const std::string& file, float scale);
// Lets go of the pictures read ahead and not asked for.
void forgetPicturesReadAhead();

// The package's pictures first asked for since the last take (the first few), by name and
// in that order; a picture read ahead counts once asked for.
std::vector<std::string> takePackagePicturesUsed();

// The magenta and black checker shown where an image did not load.
const LoadedImage& placeholderImage();

// White text in a face at a pixel size (lines split at newlines, centred); null for
// empty text or when no face loads. A text is rendered once while anyone keeps it.
std::shared_ptr<const LoadedImage> renderText(const std::string& font, int pixelSize, const std::string& text);

}  // namespace engine
