// Text at fault as an error quotes it: the text itself, or its first characters and "..." when
// it is longer than kExcerptLength, so that a message stays one short line however long the
// input is.
#pragma once

#include <string>

namespace host {

constexpr size_t kExcerptLength = 32;

inline std::string Excerpt(const std::string& text) {
  if (text.size() <= kExcerptLength) return text;
  return text.substr(0, kExcerptLength - 3) + "...";
}

}  // namespace host
