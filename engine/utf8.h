// UTF-8 decoding for drawing: every invalid sequence becomes U+FFFD.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr uint32_t kReplacementCharacter = 0xFFFD;

// Decodes one code point at `pos` and moves `pos` past it. An invalid or
// truncated sequence gives U+FFFD and moves past its longest valid prefix (at
// least one byte).
uint32_t decode_utf8(std::string_view text, size_t& pos);
std::vector<uint32_t> decode_utf8(std::string_view text);
void append_utf8(std::string& out, uint32_t codepoint);
// The length in UTF-16 code units (the unit text limits count in).
size_t utf16_length(std::string_view text);

}  // namespace engine
