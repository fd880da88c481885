// Cache places and keys.
#include "cache.h"

#include <cstdio>
#include <vector>

#include "games/wad_contents.h"
#include "platform/dos_file.h"

namespace player {

// Decides where the cache lies and computes the 64-bit keys for what is kept there. CacheDirectory
// takes the first choice that is not empty: the directory given, then the two environment
// variables. The two identity functions feed a WAD's directory or a file's bytes into a Key and
// give no value when the file cannot be read.
std::string CacheDirectory(const std::string& named, const platform::Environment& env) {
  if (!named.empty()) return named;
  if (std::string xdg = env.Get("XDG_CACHE_HOME"); !xdg.empty()) return xdg + "/varnolt";
  if (std::string home = env.Get("HOME"); !home.empty()) return home + "/.cache/varnolt";
  return "";
}

Key& Key::Add(std::string_view text) {
  for (unsigned char c : text) {
    hash_ ^= c;
    hash_ *= 1099511628211ull;
  }
  // The length ends the piece, so that ("ab", "c") and ("a", "bc") differ.
  return Add(static_cast<uint64_t>(text.size()));
}

// Takes eight bytes, the low one first, so the hash does not depend on the machine's byte order.
Key& Key::Add(uint64_t number) {
  for (int i = 0; i < 8; ++i) {
    hash_ ^= (number >> (8 * i)) & 0xFF;
    hash_ *= 1099511628211ull;
  }
  return *this;
}

std::string Key::Hex() const {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
  return text;
}

std::optional<uint64_t> IwadIdentity(const std::string& path) {
  platform::DosFile file;
  if (!file.OpenRead(path)) return std::nullopt;
  const std::optional<games::WadContents> wad = games::ReadWadContents(file);
  const std::optional<int64_t> size = file.Size();
  if (!wad || !size) return std::nullopt;
  Key key;
  key.Add(static_cast<uint64_t>(*size));
  for (const wad::WadDirEntry& e : wad->entries) {
    // The cast through uint32_t keeps a negative offset from being sign-extended: -1 is hashed as
    // 4294967295.
    key.Add(wad::LumpNameText(e.name)).Add(static_cast<uint64_t>(static_cast<uint32_t>(e.offset)))
        .Add(static_cast<uint64_t>(static_cast<uint32_t>(e.size)));
  }
  return key.Value();
}

std::optional<uint64_t> ContentIdentity(const std::string& path) {
  platform::DosFile file;
  if (!file.OpenRead(path)) return std::nullopt;
  Key key;
  // Add also hashes each piece's length, so another buffer size could give larger files new keys.
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const long n = file.ReadSome(buffer.data(), buffer.size());
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    key.Add(std::string_view(buffer.data(), static_cast<size_t>(n)));
  }
  return key.Value();
}

}  // namespace player
