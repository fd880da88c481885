// The symbols: a packed 1024-byte table with the environment as fallback.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/environment.h"

namespace varnolt {

// 1024 bytes: the symbol area reserved at start-up. Each pair is a length
// byte and the name, a length byte and the value; one zero byte ends the
// table, so the empty table is bytes[0] == 0.
constexpr size_t kSymbolTableSize = 1024;

struct SymbolTable {
  std::array<uint8_t, kSymbolTableSize> bytes{};
};

// Value of the environment variable of exactly this name, cut to 255
// characters; the empty name gives the program's full path.
std::string GetEnvValue(const platform::Environment& env, std::string_view name);

// The symbol's value, else the upper-cased environment value of that name.
std::string LookupSymbol(const SymbolTable& table, const platform::Environment& env,
                         std::string_view name);

// True when the table itself holds the name (not only the environment).
bool HasSymbol(const SymbolTable& table, std::string_view name);

// Defines or redefines (moving the pair to the end); an empty value only
// removes. Error 1 when the new pair does not fit.
void DefineSymbol(SymbolTable& table, std::string_view name, std::string_view value);

// "NAME=VALUE", "NAME=" (undefine), "NAME" (value NAME); "" lists the table.
void DefineFromText(SymbolTable& table, std::string_view text, std::ostream& out);

void ListSymbols(const SymbolTable& table, std::ostream& out);

// Offset of the terminating zero byte: the bytes in use by pairs.
size_t SymbolTableEnd(const SymbolTable& table);

}  // namespace varnolt
