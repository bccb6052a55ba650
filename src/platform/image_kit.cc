#include "platform/image_kit.h"

#include <Magick++.h>

#include <mutex>

#include "platform/paths.h"

namespace zanbex {

namespace {

void InitMagick() {
  static std::once_flag once;
  std::call_once(once, [] { Magick::InitializeMagick(nullptr); });
}

}  // namespace

std::optional<RgbImage> LoadPicture(const std::string& path, std::string* error) {
  InitMagick();
  const auto found = ResolvePath(path);
  if (!found) {
    if (error) *error = "File not found: " + path;
    return std::nullopt;
  }
  try {
    Magick::Image picture;
    picture.quiet(true);
    picture.read(*found);
    const int width = static_cast<int>(picture.columns());
    const int height = static_cast<int>(picture.rows());
    if (width <= 0 || height <= 0) {
      if (error) *error = "Empty picture: " + path;
      return std::nullopt;
    }
    // A white background under transparent parts, as the image window shows them.
    if (picture.matte()) {
      Magick::Image white(picture.size(), Magick::Color("white"));
      white.composite(picture, 0, 0, Magick::OverCompositeOp);
      picture = white;
    }
    RgbImage image(width, height);
    picture.write(0, 0, static_cast<std::size_t>(width), static_cast<std::size_t>(height), "RGB",
                  Magick::CharPixel, image.bytes().data());
    return image;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

bool SavePicture(const RgbImage& image, const std::string& path, int quality, std::string* error) {
  InitMagick();
  if (image.empty()) {
    if (error) *error = "No picture to save";
    return false;
  }
  try {
    Magick::Image picture(static_cast<std::size_t>(image.width()),
                          static_cast<std::size_t>(image.height()), "RGB", Magick::CharPixel,
                          image.bytes().data());
    picture.quality(static_cast<std::size_t>(quality < 1 ? 1 : quality > 100 ? 100 : quality));
    picture.write(ResolveForWrite(path));
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

}  // namespace zanbex
