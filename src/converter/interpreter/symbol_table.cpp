// The packed symbol table and the environment lookup.
#include "symbol_table.h"

#include <algorithm>
#include <cstring>

#include "converter/base/fatal_error.h"
#include "short_text.h"

namespace varnolt {
namespace {

struct Pair {
  size_t offset;  // of the name's length byte
  std::string_view name;
  std::string_view value;
  size_t next;  // offset after the value
};

// The pair at offset, or false at the terminating zero byte (or where a pair
// would run past the table, which the writers never allow).
bool ReadPair(const SymbolTable& table, size_t offset, Pair& pair) {
  const uint8_t* bytes = table.bytes.data();
  if (offset >= kSymbolTableSize || bytes[offset] == 0) return false;
  size_t nameLength = bytes[offset];
  size_t valueAt = offset + 1 + nameLength;
  if (valueAt >= kSymbolTableSize) return false;
  size_t valueLength = bytes[valueAt];
  size_t next = valueAt + 1 + valueLength;
  if (next > kSymbolTableSize) return false;
  pair.offset = offset;
  pair.name = {reinterpret_cast<const char*>(bytes + offset + 1), nameLength};
  pair.value = {reinterpret_cast<const char*>(bytes + valueAt + 1), valueLength};
  pair.next = next;
  return true;
}

// The pair of this name, or false with pair.offset at the end of the table.
bool FindPair(const SymbolTable& table, std::string_view name, Pair& pair) {
  size_t offset = 0;
  while (ReadPair(table, offset, pair)) {
    if (pair.name == name) return true;
    offset = pair.next;
  }
  pair.offset = offset;
  return false;
}

void WriteString(SymbolTable& table, size_t& offset, std::string_view text) {
  table.bytes[offset++] = static_cast<uint8_t>(text.size());
  std::memcpy(table.bytes.data() + offset, text.data(), text.size());
  offset += text.size();
}

}  // namespace

std::string GetEnvValue(const platform::Environment& env, std::string_view name) {
  return CutShort(env.Get(name));
}

std::string LookupSymbol(const SymbolTable& table, const platform::Environment& env,
                         std::string_view name) {
  Pair pair{};
  if (FindPair(table, name, pair)) return std::string(pair.value);
  return UpperCase(GetEnvValue(env, name));
}

bool HasSymbol(const SymbolTable& table, std::string_view name) {
  Pair pair{};
  return FindPair(table, name, pair);
}

size_t SymbolTableEnd(const SymbolTable& table) {
  Pair pair{};
  FindPair(table, {}, pair);  // no stored name is empty: walks to the end
  return pair.offset;
}

void DefineSymbol(SymbolTable& table, std::string_view name, std::string_view value) {
  name = name.substr(0, kShortStringLength);
  value = value.substr(0, kShortStringLength);
  // An empty name would read as the end of the table: nothing to store.
  if (name.empty()) return;
  Pair pair{};
  size_t end;
  if (FindPair(table, name, pair)) {
    end = SymbolTableEnd(table);
    uint8_t* bytes = table.bytes.data();
    std::memmove(bytes + pair.offset, bytes + pair.next, end - pair.next);
    end -= pair.next - pair.offset;
    bytes[end] = 0;
  } else {
    end = pair.offset;
  }
  if (!value.empty()) {
    // Two length bytes and the terminating zero byte.
    if (end + name.size() + value.size() + 3 > kSymbolTableSize)
      FatalError(ErrorCode::kSymbolTableFull);
    WriteString(table, end, name);
    WriteString(table, end, value);
  }
  table.bytes[end] = 0;
}

void DefineFromText(SymbolTable& table, std::string_view text, std::ostream& out) {
  if (text.empty()) {
    ListSymbols(table, out);
    return;
  }
  size_t equals = text.find('=');
  if (equals == std::string_view::npos) {
    DefineSymbol(table, text, text);
  } else {
    DefineSymbol(table, text.substr(0, equals), text.substr(equals + 1));
  }
}

void ListSymbols(const SymbolTable& table, std::ostream& out) {
  Pair pair{};
  for (size_t offset = 0; ReadPair(table, offset, pair); offset = pair.next)
    out << pair.name << '=' << pair.value << '\n';
}

}  // namespace varnolt
