// The state of one converter run: symbols, stream, section, rule tables.
#pragma once

#include <array>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "converter/rules/rules.h"
#include "platform/environment.h"
#include "platform/directory_listings.h"
#include "platform/text_file.h"
#include "symbol_table.h"

namespace varnolt {

// Ten response files may be open at a time.
constexpr int kMaxResponseDepth = 10;

enum class Section { kThings, kTextures, kFloors, kLinedefs, kSectors, kNames, kObjects };

struct ResponseFrame {
  platform::TextReader file;
  std::string name;    // as opened, upper-cased; shown in the position line
  std::string path;    // as opened, in the user's spelling
  int ifDepth = 0;     // IFDEF/IFNDEF blocks open in this file; -1 after a stray ELSE
  int lineNumber = 0;  // lines read so far, the one being handled included
  std::string line;    // the last line as read: its memory kept from line to line
};

struct VarnoltState {
  VarnoltState(std::vector<std::string> arguments, const platform::Environment& environment,
               std::ostream& output)
      : args(std::move(arguments)), env(environment), out(output) {}
  VarnoltState(const VarnoltState&) = delete;
  VarnoltState& operator=(const VarnoltState&) = delete;

  ResponseFrame& Innermost() { return responseStack[responseDepth - 1]; }
  const ResponseFrame& Innermost() const { return responseStack[responseDepth - 1]; }

  std::vector<std::string> args;  // command-line arguments, program name excluded
  const platform::Environment& env;
  std::ostream& out;

  // Each directory is scanned once and each response file read once for
  // the run, however often a label sends the stream back to them.
  platform::DirectoryListings listings;
  platform::TextFiles texts{&listings};

  SymbolTable symbols;
  // The value of each symbol defined from text, as it was written: file
  // names keep the user's spelling, while the table holds it upper-cased.
  std::map<std::string, std::string, std::less<>> writtenValues;

  // The open response files, outermost first: the first responseDepth.
  std::array<ResponseFrame, kMaxResponseDepth> responseStack;
  int responseDepth = 0;
  std::string envRest;  // tokens of VARNOLT not yet taken
  int argIndex = -1;    // -1 while envRest is read, then the last argument taken

  Section currentSection = Section::kThings;
  RuleTables rules;

  std::string sourceName;
  std::string destName;

  // What the command line itself gave, outside response files: its bare
  // words as written, and the names of the symbols it defined, in order.
  std::vector<std::string> commandLineWords;
  std::vector<std::string> commandLineSymbols;
  // Every symbol name that a directive, a rule or a setting looked up.
  std::set<std::string, std::less<>> symbolsRead;
};

}  // namespace varnolt
