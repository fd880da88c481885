// Every seed and every saved finding of the fuzz targets, run through the
// targets' bodies: a body aborts on a broken invariant, a sanitizer build
// catches what the bytes do to memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "fuzz_bodies.h"
#include "seeds.h"

namespace {

using Body = int (*)(const uint8_t*, size_t);

struct Target {
  const char* name;
  Body body;
};

void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }

class FuzzReplay : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, SeedsAndRegressions) {
  const Target& t = GetParam();
  int inputs = 0;
  for (const auto& [name, bytes] : vvfuzz::Seeds(t.name)) {
    SCOPED_TRACE("seed " + name);
    t.body(bytes.data(), bytes.size());
    ++inputs;
  }
  std::filesystem::path dir = std::filesystem::path(VV_SOURCE_DIR) / "fuzz/regressions" / t.name;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
    SCOPED_TRACE("regression " + entry.path().filename().string());
    wadgen::Bytes bytes = wadgen::ReadFile(entry.path().string());
    t.body(bytes.data(), bytes.size());
    ++inputs;
  }
  EXPECT_GT(inputs, 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay,
                         ::testing::Values(Target{"convert_wad", vvfuzz::FuzzConvertWad},
                                           Target{"response_file", vvfuzz::FuzzResponseFile},
                                           Target{"merge_source", vvfuzz::FuzzMergeSource}),
                         [](const ::testing::TestParamInfo<Target>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
