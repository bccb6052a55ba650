// Reads the fuzzer's bytes as a scenario script: a wrong script must end in a ScriptError,
// never in a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    auto commands = zanbex::ParseScript(text);
    for (const auto& c : commands)
      if (c.echo.empty() || c.line <= 0) __builtin_trap();
  } catch (const zanbex::ScriptError& e) {
    if (e.line <= 0) __builtin_trap();
  }
  return 0;
}
