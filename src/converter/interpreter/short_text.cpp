// Text tools of the argument stream.
#include "short_text.h"

namespace varnolt {

std::string CutShort(std::string_view text) {
  return std::string(text.substr(0, kShortStringLength));
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

// " ONE  TWO" gives "ONE" and leaves "  TWO". When nothing but separators is left, the token is
// empty and rest is emptied, so repeated calls come to an end.
std::string NextToken(std::string& rest) {
  size_t start = 0;
  while (start < rest.size() && IsSeparator(rest[start])) ++start;
  size_t end = start;
  while (end < rest.size() && !IsSeparator(rest[end])) ++end;
  std::string token = rest.substr(start, end - start);
  rest.erase(0, end);
  return token;
}

namespace {

// The part after the last directory separator.
std::string_view FilePart(std::string_view name) {
  size_t slash = name.find_last_of("\\/");
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

}  // namespace

// The cut applies just to a name that gets the extension; one that already has a "." comes back at
// full length. A final dot counts too, so "RULES." stays as it is.
std::string DefaultExtension(std::string_view name, std::string_view ext) {
  if (FilePart(name).find('.') != std::string_view::npos) return std::string(name);
  std::string result(name);
  result += '.';
  result += ext;
  return CutShort(result);
}

std::string DefaultExtensionAsWritten(std::string_view name, std::string_view ext) {
  std::string_view last = FilePart(name);
  if (last.find('.') != std::string_view::npos) return std::string(name);
  // Directories have no say: "rules\MAIN" gets ".RSP", while "Main" gets ".rsp". This matters
  // where file names are case-sensitive.
  bool lower = last.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string_view::npos;
  std::string result(name);
  result += '.';
  for (char c : ext) result += lower && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return result;
}

// Blanks inside the text stay. The second loop stops at start, so a text of separators alone gives
// an empty string.
std::string TrimSeparators(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && IsSeparator(text[start])) ++start;
  size_t end = text.size();
  while (end > start && IsSeparator(text[end - 1])) --end;
  return std::string(text.substr(start, end - start));
}

}  // namespace varnolt
