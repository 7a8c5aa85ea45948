#pragma once

// Small text rules shared by the commands.

#include <string>
#include <string_view>

namespace girandel::app {

// Removes leading and trailing Unicode White_Space (not only ASCII blanks) from UTF-8 text.
std::string_view trim_white_space(std::string_view text);

// A language code means English only when it is exactly "en" in any ASCII case.
bool is_english_code(std::string_view code);

// At most `max_chars` characters of UTF-8 text, cut before a character, never inside one.
std::string_view first_utf8_chars(std::string_view text, size_t max_chars);

// The text as a JSON string literal, quotes included, safe to place inside a script.
std::string json_string(std::string_view text);

}  // namespace girandel::app
