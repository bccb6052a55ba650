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
