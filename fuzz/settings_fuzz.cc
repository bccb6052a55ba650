// libFuzzer target: the settings file reader, line by line as ReadSettings reads it. Whatever
// the bytes, window sizes stay in their ranges and written lines stay short.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zanbex;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Settings settings;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ApplySettingsLine(text.substr(start, std::min<std::size_t>(end - start, 80)), settings);
    start = end + 1;
  }
  if (settings.windowHeight != 0 &&
      (settings.windowHeight < Settings::kMinHeight || settings.windowHeight > Settings::kMaxHeight))
    __builtin_trap();
  if (settings.windowWidth != 0 &&
      (settings.windowWidth < Settings::kMinWidth || settings.windowWidth > Settings::kMaxWidth))
    __builtin_trap();
  if (settings.oshigataDirectory.size() > 70 || settings.accessWord.size() > 70) __builtin_trap();
  const std::string written = FormatSettings(settings);
  std::size_t line = 0;
  for (char c : written) {
    line = c == '\n' ? 0 : line + 1;
    if (line > 80) __builtin_trap();
  }
  return 0;
}
