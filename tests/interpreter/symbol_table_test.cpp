// The packed symbol table: layout, order, fallback and exact capacity.
#include "converter/interpreter/symbol_table.h"

#include <gtest/gtest.h>

#include <sstream>

#include "converter/base/fatal_error.h"
#include "interpreter_session.h"
#include "temp_dir.h"

namespace {

using varnolt::DefineFromText;
using varnolt::DefineSymbol;
using varnolt::LookupSymbol;
using varnolt::SymbolTable;

// Checks the symbol table both as raw bytes and through its lookups, from single definitions up to
// a table filled to its last byte. Definitions enter as name and value, as NAME=VALUE text, or
// through a whole interpreter session; Listing turns the table back into text so that order and
// content compare as one string. A lookup tries the table first and then the environment. The
// capacity tests rest on the pair size: two length bytes plus the name and the value.
std::string Listing(const SymbolTable& table) {
  std::ostringstream out;
  varnolt::ListSymbols(table, out);
  return out.str();
}

TEST(SymbolTable, PairsArePackedLengthPrefixedWithOneZeroByte) {
  SymbolTable table;
  DefineSymbol(table, "AB", "X");
  DefineSymbol(table, "C", "YZ");
  const uint8_t expected[] = {2, 'A', 'B', 1, 'X', 1, 'C', 2, 'Y', 'Z', 0};
  EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), table.bytes.begin()));
  // The end is the offset of the zero byte: the pairs take 1+2+1+1 and 1+1+1+2 bytes, 10 together.
  EXPECT_EQ(varnolt::SymbolTableEnd(table), 10u);

  DefineSymbol(table, "AB", "");  // removal moves the later pairs down
  const uint8_t removed[] = {1, 'C', 2, 'Y', 'Z', 0};
  EXPECT_TRUE(std::equal(std::begin(removed), std::end(removed), table.bytes.begin()));
}

TEST(SymbolTable, DefinitionsAsText) {
  platform::Environment env({"A=from env", "PATH=/bin"}, "/x/varnolt");
  SymbolTable table;
  std::ostringstream out;
  // A name without "=" gets itself as value, and "NONE=" stores nothing because an empty value
  // means removal.
  for (const char* text : {"A", "B=2", "C=3", "A=B=C", "GFX", "NONE="})
    DefineFromText(table, text, out);
  // Redefinition moves A to the end; "=" inside the value is kept.
  EXPECT_EQ(Listing(table), "B=2\nC=3\nA=B=C\nGFX=GFX\n");
  EXPECT_EQ(out.str(), "");

  // Empty text defines nothing and lists the table instead, the one case here that writes to out.
  DefineFromText(table, "", out);
  EXPECT_EQ(out.str(), "B=2\nC=3\nA=B=C\nGFX=GFX\n");

  EXPECT_EQ(LookupSymbol(table, env, "A"), "B=C");
  DefineFromText(table, "A=", out);
  EXPECT_EQ(LookupSymbol(table, env, "A"), "FROM ENV");  // the environment, upper-cased
  DefineFromText(table, "A=", out);  // not in the table: nothing changes
  EXPECT_EQ(LookupSymbol(table, env, "A"), "FROM ENV");
  EXPECT_EQ(LookupSymbol(table, env, "B"), "2");
  // The "=" counts as part of the name looked up, so C=3 does not match.
  EXPECT_EQ(LookupSymbol(table, env, "C="), "");
}

TEST(SymbolTable, EnvironmentNamesMatchExactly) {
  platform::Environment env({"PATH=/bin", "path=lower"}, "/opt/v/varnolt");
  SymbolTable table;
  EXPECT_EQ(LookupSymbol(table, env, "PATH"), "/BIN");
  EXPECT_EQ(LookupSymbol(table, env, "PAT"), "");
  EXPECT_EQ(LookupSymbol(table, env, "PATHS"), "");
  // An empty name yields the program path.
  EXPECT_EQ(varnolt::GetEnvValue(env, ""), "/opt/v/varnolt");
  EXPECT_EQ(
      varnolt::GetEnvValue(platform::Environment({"LONG=" + std::string(300, 'v')}, ""), "LONG"),
      std::string(255, 'v'));
}

// A name of length 0 would put a zero byte where a pair begins, and that byte marks the end of the
// table.
TEST(SymbolTable, EmptyNameIsNeverStored) {
  SymbolTable table;
  std::ostringstream out;
  DefineFromText(table, "=X", out);
  EXPECT_EQ(varnolt::SymbolTableEnd(table), 0u);
  DefineFromText(table, "A=1", out);
  EXPECT_EQ(Listing(table), "A=1\n");
}

// Three pairs of 257 bytes and one of 252 fill 1023 bytes; the zero byte
// takes the last one.
void FillAllButLastPair(SymbolTable& table) {
  // Each pair takes 1+2+1+253 = 257 bytes, 771 for the three.
  for (const char* name : {"S1", "S2", "S3"}) DefineSymbol(table, name, std::string(253, 'V'));
}

TEST(SymbolTable, ExactCapacity) {
  SymbolTable table;
  FillAllButLastPair(table);
  DefineSymbol(table, "S4", std::string(248, 'W'));
  EXPECT_EQ(varnolt::SymbolTableEnd(table), 1023u);
  EXPECT_EQ(table.bytes[1023], 0);
  // Redefining the last pair with the same size still fits.
  DefineSymbol(table, "S4", std::string(248, 'X'));
  // The old pair's 252 bytes must be given back before the new pair is measured; counted on top of
  // 1023 they would not fit.
  EXPECT_EQ(varnolt::SymbolTableEnd(table), 1023u);

  SymbolTable full;
  FillAllButLastPair(full);
  try {
    // 771 + 253 = 1024 leaves no room for the zero byte.
    DefineSymbol(full, "S4", std::string(249, 'W'));
    FAIL() << "one byte more must not fit";
  } catch (const varnolt::FatalErrorSignal& signal) {
    EXPECT_EQ(signal.code, varnolt::ErrorCode::kSymbolTableFull);
  }
}

TEST(SymbolTable, FullTableFromCommandLineAndFromResponseFile) {
  // Arguments are cut at 255 characters: four pairs of 255, 255, 255 and 254
  // bytes leave room for one pair of 4 bytes.
  std::vector<std::string> fill;
  // In the table the two length bytes take the place of "/" and "=", so an argument of 255
  // characters also needs 255 bytes.
  for (const char* name : {"S1", "S2", "S3"})
    fill.push_back(std::string("/") + name + "=" + std::string(251, 'V'));
  fill.push_back("/S4=" + std::string(250, 'V'));

  {
    varnolt_test::Session session;
    std::vector<std::string> args = fill;
    args.push_back("/Z=1");
    EXPECT_EQ(session.Interpret(args), 0);
    // 3 * 255 + 254 = 1019, and Z=1 adds 1+1+1+1.
    EXPECT_EQ(varnolt::SymbolTableEnd(session.state->symbols), 1023u);
    EXPECT_EQ(session.Symbol("Z"), "1");
  }
  {
    varnolt_test::Session session;
    std::vector<std::string> args = fill;
    args.push_back("/Z=12");
    EXPECT_EQ(session.Program(args), 1);
    EXPECT_EQ(session.out.str(), "ERROR: Symbol table full!\n");
  }
  {
    TempDir dir;
    // SET stands on the second line so that the message has to name the line that failed; the
    // echoed text shows that the first one ran.
    varnolt_test::WriteText(dir / "FILL.RSP", "ECHO filling\nSET Z=12\n");
    varnolt_test::Session session;
    std::vector<std::string> args = fill;
    std::string name = varnolt_test::Typed(dir / "FILL.RSP");
    args.push_back("@" + name);
    EXPECT_EQ(session.Program(args), 1);
    EXPECT_EQ(session.out.str(),
              "filling\nERROR: Symbol table full!\n(Line 2 in file " + name + ")\n");
  }
}

}  // namespace
