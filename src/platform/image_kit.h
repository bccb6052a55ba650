// Pictures on disk: loading any of BMP, JPEG, TIFF, GIF, PCX and PNG into the core's RGB picture,
// and writing one in those formats, through Magick++.
#pragma once

#include <optional>
#include <string>

#include "view/surface.h"

namespace zanbex {

// The picture in the file (its first frame), or nullopt with a reason in `error` when the file
// is missing or cannot be read as a picture.
std::optional<RgbImage> LoadPicture(const std::string& path, std::string* error = nullptr);

// Writes the picture; the format follows the extension (".BMP", ".JPG", ".GIF", ".PCX", ".PNG",
// ".TIF"). quality applies to JPEG (1..100). False, with a reason, when it cannot be written.
bool SavePicture(const RgbImage& image, const std::string& path, int quality = 90,
                 std::string* error = nullptr);

}  // namespace zanbex

namespace zanbex {

// The image window's write settings, numbered as the old image component numbered them.
enum class WriteResolution {
  ColorVga = 0,    // 16 colours of the VGA system palette
  MonoChrome = 1,  // black and white
  Color16 = 2,     // 16 colours chosen for the picture
  Color256 = 3,    // 256 colours chosen for the picture
  ColorTrue = 4,   // 24 bit
  JpegGray = 5,    // grey scale
  AutoMatic = 6,   // as the picture is
};
enum class TiffCompression { None = 0, CCITT = 1, LZW = 2, PackBits = 3 };

struct PictureSaveOptions {
  WriteResolution resolution = WriteResolution::AutoMatic;
  int jpegQuality = 25;   // 0..100 (0 is written as 1)
  int jpegSmoothing = 0;  // 0..100: the JPEG encoder's input smoothing
  TiffCompression tiffCompression = TiffCompression::None;
};

// The upper-case extension (".JPG") of a file name when it is one of the six picture formats
// the image window writes, else empty. The extension runs from the last full stop unless a
// colon or a path separator follows it.
std::string PictureExtension(std::string_view fileName);

// Writes the picture in the format of its extension (PictureExtension) with these settings.
// False, with a reason, when the extension is none of the six or the file cannot be written.
bool SavePicture(const RgbImage& image, const std::string& path, const PictureSaveOptions& options,
                 std::string* error = nullptr);

// The JPEG encoder's smoothing: each pixel becomes (1 - f/128) of itself plus f/1024 of each of
// its eight neighbours (edge pixels repeated), f = factor 1..100; 0 leaves the picture alone.
RgbImage SmoothPicture(const RgbImage& image, int factor);

}  // namespace zanbex
