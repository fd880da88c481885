// Exact, case-sensitive environment lookup and the program's path.
#include "platform/environment.h"

#include <gtest/gtest.h>

namespace {

TEST(Environment, ExactNames) {
  platform::Environment env({"PATH=/bin", "path=lower", "A==x", "EMPTY="}, "/opt/varnolt");
  EXPECT_EQ(env.Get("PATH"), "/bin");
  EXPECT_EQ(env.Get("path"), "lower");
  // A name that is not set gives the same empty string as EMPTY, which is set to nothing.
  EXPECT_EQ(env.Get("PAT"), "");
  EXPECT_EQ(env.Get("PATHS"), "");
  // Only the first equals sign ends the name, so the second one belongs to the value.
  EXPECT_EQ(env.Get("A"), "=x");
  EXPECT_EQ(env.Get("EMPTY"), "");
  EXPECT_EQ(env.Get(""), "/opt/varnolt");
}

TEST(Environment, ProcessPathIsAbsolute) {
  platform::Environment env = platform::Environment::FromProcess();
  ASSERT_FALSE(env.Get("").empty());
  EXPECT_EQ(env.Get("")[0], '/');
}

}  // namespace
