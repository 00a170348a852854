// Recognising the names Windows gives to devices.
#include "host/runner/device_name.h"

#include <cctype>

namespace runner {

std::string DeviceNamed(const std::string& path) {
  // \\.\NAME and //./NAME open whatever device NAME is, file or not.
  const std::string prefix = path.substr(0, 4);
  if (prefix == "\\\\.\\" || prefix == "//./") return path.substr(4);
  std::string last = path;
  while (!last.empty() && last.back() == ':') last.pop_back();  // "NUL:", "con:"
  const size_t slash = last.find_last_of("/\\:");
  std::string stem = last.substr(slash == std::string::npos ? 0 : slash + 1);
  stem = stem.substr(0, stem.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* device : kDevices) {
    if (stem == device) return stem;
  }
  const bool numbered =
      stem.size() >= 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0);
  if (!numbered) return "";
  const std::string number = stem.substr(3);
  // COM1 to COM9, and the superscript digits 1, 2 and 3 (in UTF-8) that Windows takes too.
  if (number.size() == 1 && number[0] >= '1' && number[0] <= '9') return stem;
  if (number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3") return stem;
  return "";
}

}  // namespace runner
