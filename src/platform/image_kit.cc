#include "platform/image_kit.h"

#include <Magick++.h>

#include <algorithm>
#include <array>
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

std::string PictureExtension(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return {};
  if (fileName.find_first_of(":\\/", dot) != std::string_view::npos) return {};
  std::string extension(fileName.substr(dot));
  for (char& c : extension) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  for (const char* known : {".PNG", ".PCX", ".GIF", ".JPG", ".BMP", ".TIF"}) {
    if (extension == known) return extension;
  }
  return {};
}

RgbImage SmoothPicture(const RgbImage& image, int factor) {
  factor = std::clamp(factor, 0, 100);
  if (factor == 0 || image.empty()) return image;
  const int w = image.width();
  const int h = image.height();
  RgbImage out(w, h);
  const auto& in = image.bytes();
  auto& dst = out.bytes();
  // Fixed point as the JPEG encoder does it: 65536 is one.
  const long member = 65536L - factor * 512L;
  const long neighbour = factor * 64L;
  auto at = [&](int x, int y, int c) {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    return static_cast<long>(in[(static_cast<std::size_t>(y) * w + x) * 3 + c]);
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 3; ++c) {
        long around = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            if (dx != 0 || dy != 0) around += at(x + dx, y + dy, c);
          }
        }
        const long v = (at(x, y, c) * member + around * neighbour + 32768) >> 16;
        dst[(static_cast<std::size_t>(y) * w + x) * 3 + c] =
            static_cast<uint8_t>(std::clamp(v, 0L, 255L));
      }
    }
  }
  return out;
}

namespace {

// The sixteen colours of the VGA system palette.
Magick::Image VgaPalette() {
  static constexpr std::array<std::array<uint8_t, 3>, 16> kColours{{
      {0, 0, 0},
      {128, 0, 0},
      {0, 128, 0},
      {128, 128, 0},
      {0, 0, 128},
      {128, 0, 128},
      {0, 128, 128},
      {192, 192, 192},
      {128, 128, 128},
      {255, 0, 0},
      {0, 255, 0},
      {255, 255, 0},
      {0, 0, 255},
      {255, 0, 255},
      {0, 255, 255},
      {255, 255, 255},
  }};
  std::vector<uint8_t> bytes;
  for (const auto& c : kColours) bytes.insert(bytes.end(), c.begin(), c.end());
  return Magick::Image(16, 1, "RGB", Magick::CharPixel, bytes.data());
}

void ApplyResolution(Magick::Image& picture, WriteResolution resolution) {
  switch (resolution) {
    case WriteResolution::ColorVga:
      picture.map(VgaPalette(), false);
      picture.type(Magick::PaletteType);
      break;
    case WriteResolution::MonoChrome:
      picture.type(Magick::BilevelType);
      break;
    case WriteResolution::Color16:
    case WriteResolution::Color256:
      picture.quantizeColors(resolution == WriteResolution::Color16 ? 16 : 256);
      picture.quantizeDither(false);
      picture.quantize();
      picture.type(Magick::PaletteType);
      break;
    case WriteResolution::ColorTrue:
      picture.type(Magick::TrueColorType);
      break;
    case WriteResolution::JpegGray:
      picture.type(Magick::GrayscaleType);
      break;
    case WriteResolution::AutoMatic:
      break;
  }
}

}  // namespace

bool SavePicture(const RgbImage& image, const std::string& path, const PictureSaveOptions& options,
                 std::string* error) {
  InitMagick();
  const std::string extension = PictureExtension(path);
  if (extension.empty()) {
    if (error) *error = "Not a picture file name: " + path;
    return false;
  }
  if (image.empty()) {
    if (error) *error = "No picture to save";
    return false;
  }
  try {
    const bool jpeg = extension == ".JPG";
    const RgbImage source = jpeg ? SmoothPicture(image, options.jpegSmoothing) : image;
    Magick::Image picture(static_cast<std::size_t>(source.width()),
                          static_cast<std::size_t>(source.height()), "RGB", Magick::CharPixel,
                          source.bytes().data());
    ApplyResolution(picture, options.resolution);
    static constexpr std::array<std::pair<std::string_view, const char*>, 6> kFormats{{
        {".PNG", "PNG"},
        {".PCX", "PCX"},
        {".GIF", "GIF"},
        {".JPG", "JPEG"},
        {".BMP", "BMP3"},
        {".TIF", "TIFF"},
    }};
    std::string format;
    for (const auto& [ext, name] : kFormats) {
      if (ext == extension) format = name;
    }
    if (jpeg) picture.quality(static_cast<std::size_t>(std::clamp(options.jpegQuality, 1, 100)));
    if (extension == ".TIF") {
      switch (options.tiffCompression) {
        case TiffCompression::None:
          picture.compressType(Magick::NoCompression);
          break;
        case TiffCompression::CCITT:
          picture.compressType(Magick::Group4Compression);
          break;
        case TiffCompression::LZW:
          picture.compressType(Magick::LZWCompression);
          break;
        case TiffCompression::PackBits:
          picture.compressType(Magick::RLECompression);
          break;
      }
    }
    // The format named in front, whatever the case of the extension.
    picture.write(format + ":" + ResolveForWrite(path));
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

}  // namespace zanbex
