// Text tools of the argument stream: the 255-character cut, case, tokens.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace varnolt {

// Every token, line, name and value is a short string of at most this many
// characters; longer text is cut.
constexpr size_t kShortStringLength = 255;

std::string CutShort(std::string_view text);

// Characters with codes up to 32 separate tokens; 128 to 255 belong to them.
inline bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= 32; }

// Capitals for a to z; every other byte stays as it is.
std::string UpperCase(std::string_view text);

// Splits the first token off rest; rest keeps the separator that ended it.
std::string NextToken(std::string& rest);

// name + "." + ext when its file part (after the last "\" or "/") holds no
// ".", else name unchanged: ..\RULES gets the extension too.
std::string DefaultExtension(std::string_view name, std::string_view ext);
// The same for a name as the user wrote it, never cut: ext is appended in
// lower case when the name's last part holds a lower-case letter.
std::string DefaultExtensionAsWritten(std::string_view name, std::string_view ext);

std::string TrimSeparators(std::string_view text);

}  // namespace varnolt
