// A run that is killed, interrupted, refused or fails part way leaves every
// file it would replace as it was; a finished run replaces it whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <optional>

#include "converter/rules/rules.h"
#include "engine_fixture.h"
#include "wadgen/bulk_level.h"

namespace {

using enginetest::Conversion;
using enginetest::RunResult;
using wadgen::Bytes;
namespace fs = std::filesystem;

Conversion Rules() {
  Conversion conv;
  conv.Texture("STARTAN3=WOODWL");
  conv.Floor("FLOOR4_8=FLOOR00");
  conv.Linedef("1=2");
  conv.Sector("9=16");
  conv.ThingRule(3004, 3001);
  return conv;
}

// Some 1.2 MiB of level after untouched blocks that the kernel copies:
// about ten writes of the output. With a large filler the whole file is
// copied and flushed first, and the level written over it.
Bytes BigLevel(size_t filler = 600000) {
  wadgen::WadBuilder b;
  b.Add("FILLER", Bytes(filler, 0x5A));
  wadgen::BulkLevel level;
  level.linedefs = 20000;
  level.sidedefs = 20000;
  level.sectors = 8000;
  level.things = 12000;
  level.linedefSpecials = {0, 1};
  level.sectorSpecials = {0, 9};
  level.thingTypes = {3004, 1};
  wadgen::AddBulkLevel(b, "MAP01", level);
  return b.Build();
}

std::vector<std::string> FilesIn(const TempDir& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The three ways a run replaces a file: the final name, and its content
// before the run (nullopt: absent).
struct Mode {
  const char* what;
  bool inPlace;
  std::optional<Bytes> before;
};

std::vector<Mode> Modes(const Bytes& source) {
  return {{"to a new file", false, std::nullopt},
          {"over an existing file", false, Bytes(5000, 0xEE)},
          {"in place", true, source}};
}

struct Files {
  TempDir dir;
  std::string source, final;
};

// A fresh directory with the source and, if the mode has one, the earlier
// final file.
std::unique_ptr<Files> Prepare(const Mode& m, const Bytes& source) {
  auto f = std::make_unique<Files>();
  f->source = f->dir / "IN.WAD";
  f->final = m.inPlace ? f->source : f->dir / "OUT.WAD";
  wadgen::WriteFile(f->source, source);
  if (m.before && !m.inPlace) wadgen::WriteFile(f->final, *m.before);
  return f;
}

RunResult RunMode(const Conversion& conv, const Mode& m, const Files& f) {
  return conv.Run(f.source, m.inPlace ? "" : f.final);
}

void ExpectUntouched(const Mode& m, const Files& f, const Bytes& source) {
  if (m.before) {
    EXPECT_EQ(wadgen::ReadFile(f.final), *m.before);
  } else {
    EXPECT_FALSE(fs::exists(f.final));
  }
  EXPECT_EQ(wadgen::ReadFile(f.source), source);
}

// Runs conv in a child process; gives its wait status.
int RunInChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// After a run stopped by sig: the files as they were, nothing else left but,
// after SIGKILL, the temporary file beside the final name.
void ExpectStopped(const Mode& m, const Files& f, const Bytes& source, int sig, int status) {
  ExpectUntouched(m, f, source);
  std::vector<std::string> left = FilesIn(f.dir);
  if (sig == SIGKILL) {
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string prefix = m.inPlace ? ".IN.WAD.varnolt-" : ".OUT.WAD.varnolt-";
    left.erase(std::remove_if(left.begin(), left.end(),
                              [&](const std::string& name) { return name.rfind(prefix, 0) == 0; }),
               left.end());
  } else {
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(varnolt::ErrorCode::kInterrupted));
  }
  std::vector<std::string> expected = {"IN.WAD"};
  if (m.before && !m.inPlace) expected.push_back("OUT.WAD");
  EXPECT_EQ(left, expected);
}

void StopAfterAnyWrite(const Bytes& source) {
  // The finished result and the number of writes it takes.
  int64_t writes = 0;
  Bytes finished;
  {
    Files f;
    f.source = f.dir / "IN.WAD";
    wadgen::WriteFile(f.source, source);
    Conversion conv = Rules();
    conv.writeHook = [&writes](int64_t) { return ++writes, true; };
    ASSERT_EQ(conv.Run(f.source, f.dir / "OUT.WAD").code, 0);
    finished = wadgen::ReadFile(f.dir / "OUT.WAD");
  }
  ASSERT_GT(writes, 4);

  for (const Mode& m : Modes(source)) {
    for (int64_t n : {int64_t{1}, writes / 2, writes}) {
      for (int sig : {SIGKILL, SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(std::string(m.what) + ", signal " + std::to_string(sig) + " after write " + std::to_string(n));
        std::unique_ptr<Files> f = Prepare(m, source);
        Conversion conv = Rules();
        conv.writeHook = [n, sig](int64_t w) {
          if (w == n) raise(sig);
          return true;
        };
        int status = RunInChild([&] { return RunMode(conv, m, *f).code; });
        ExpectStopped(m, *f, source, sig, status);
      }
    }
    // Uninterrupted, the final name holds the whole result.
    std::unique_ptr<Files> f = Prepare(m, source);
    ASSERT_EQ(RunMode(Rules(), m, *f).code, 0);
    EXPECT_EQ(wadgen::ReadFile(f->final), finished);
    EXPECT_EQ(FilesIn(f->dir).size(), m.inPlace ? 1u : 2u);
  }
}

TEST(CrashSafety, KilledOrInterruptedAfterAnyWrite) {
  StopAfterAnyWrite(BigLevel());
  SCOPED_TRACE("copied and flushed first");
  StopAfterAnyWrite(BigLevel(6 << 20));
}

// LEVELSONLY holds the whole conversion in memory and writes it at the end:
// stopped at that write, the files are as they were too.
TEST(CrashSafety, HeldConversionStoppedAtItsWrite) {
  const Bytes source = BigLevel();
  for (const Mode& m : Modes(source)) {
    for (int sig : {SIGKILL, SIGINT}) {
      SCOPED_TRACE(std::string(m.what) + ", signal " + std::to_string(sig));
      std::unique_ptr<Files> f = Prepare(m, source);
      Conversion conv = Rules();
      conv.settings.target.levelsOnly = true;
      conv.writeHook = [sig](int64_t) { return raise(sig) == 0; };
      int status = RunInChild([&] { return RunMode(conv, m, *f).code; });
      ExpectStopped(m, *f, source, sig, status);
    }
    std::unique_ptr<Files> f = Prepare(m, source);
    Conversion conv = Rules();
    conv.settings.target.levelsOnly = true;
    ASSERT_EQ(RunMode(conv, m, *f).code, 0);
    EXPECT_NE(wadgen::ReadFile(f->final), source);
    EXPECT_EQ(FilesIn(f->dir).size(), m.inPlace ? 1u : 2u);
  }
}

TEST(CrashSafety, FailuresLeaveTheFinalNameAsItWas) {
  const Bytes source = BigLevel();
  struct Failure {
    const char* what;
    int code;
    std::function<void(Conversion&, const Files&)> arrange;
  };
  const std::vector<Failure> failures = {
      {"a write fails part way", 19,
       [](Conversion& c, const Files&) { c.writeHook = [](int64_t w) { return w < 3; }; }},
      // The THINGS lump lies after the level's other lumps: nothing of them
      // may be written before the rules fail on it.
      {"a stray ?END found at the THINGS lump", 15,
       [](Conversion& c, const Files&) {
         c.rules->things.words[static_cast<size_t>(c.rules->things.length++)] = varnolt::kEndWord;
       }},
      {"the source grows during the run", 25,
       [](Conversion& c, const Files& f) {
         std::string path = f.source;
         c.writeHook = [path](int64_t w) {
           if (w == 2) {
             int fd = open(path.c_str(), O_WRONLY | O_APPEND);
             EXPECT_EQ(write(fd, "more", 4), 4);
             close(fd);
           }
           return true;
         };
       }},
      {"the source is rewritten during the run", 25,
       [](Conversion& c, const Files& f) {
         std::string path = f.source;
         c.writeHook = [path](int64_t w) {
           if (w == 2) {
             int fd = open(path.c_str(), O_WRONLY);
             EXPECT_EQ(pwrite(fd, "P", 1, 0), 1);
             close(fd);
           }
           return true;
         };
       }},
  };
  for (const Mode& m : Modes(source)) {
    for (const Failure& failure : failures) {
      SCOPED_TRACE(std::string(m.what) + ": " + failure.what);
      std::unique_ptr<Files> f = Prepare(m, BigLevel());
      // An old time, so that any change of the source shows in it.
      struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, f->source.c_str(), old, 0), 0);
      Conversion conv = Rules();
      failure.arrange(conv, *f);
      RunResult r = RunMode(conv, m, *f);
      EXPECT_EQ(r.code, failure.code) << r.output;
      if (failure.code == 25) {
        EXPECT_EQ(r.fileName, f->source);
      } else {
        ExpectUntouched(m, *f, source);
      }
      if (m.before && !m.inPlace) {
        EXPECT_EQ(wadgen::ReadFile(f->final), *m.before);
      } else if (!m.inPlace) {
        EXPECT_FALSE(fs::exists(f->final));
      }
      EXPECT_EQ(FilesIn(f->dir).size(), m.before && !m.inPlace ? 2u : 1u) << "no temporary file left";
    }
  }
}

TEST(CrashSafety, PermissionBitsOfTheFinalFile) {
  const Bytes source = BigLevel();
  const mode_t mask = umask(022);
  struct Case {
    const char* what;
    mode_t sourceMode;
    std::optional<mode_t> existing;  // of an earlier destination
    bool inPlace;
    mode_t expected;
  };
  for (const Case& c : {Case{"in place keeps the source's", 0640, std::nullopt, true, 0640},
                        Case{"a new file gets the usual", 0600, std::nullopt, false, 0644},
                        Case{"a replaced file keeps its own", 0644, 0604, false, 0604}}) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    wadgen::WriteFile(dir / "IN.WAD", source);
    chmod((dir / "IN.WAD").c_str(), c.sourceMode);
    if (c.existing) {
      wadgen::WriteFile(dir / "OUT.WAD", Bytes{1});
      chmod((dir / "OUT.WAD").c_str(), *c.existing);
    }
    const std::string final = c.inPlace ? dir / "IN.WAD" : dir / "OUT.WAD";
    ASSERT_EQ(Rules().Run(dir / "IN.WAD", c.inPlace ? "" : final).code, 0);
    struct stat st{};
    ASSERT_EQ(stat(final.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.expected);
  }
  umask(mask);
}

// A second run while the first holds its files: the second ends at once,
// the first goes on undisturbed. Readers of one source run side by side.
TEST(CrashSafety, TwoRunsAtOnce) {
  const Bytes source = BigLevel();
  TempDir dir;
  wadgen::WriteFile(dir / "IN.WAD", source);
  wadgen::WriteFile(dir / "OUT.WAD", Bytes{7});
  struct Case {
    const char* what;
    std::string firstDest;
    std::string secondSource, secondDest;
    int secondCode;
    std::string busyName;
  };
  for (const Case& c : {Case{"both in place", "", dir / "IN.WAD", "", 24, dir / "IN.WAD"},
                        Case{"reading a file converted in place", "", dir / "IN.WAD", dir / "B.WAD", 24,
                             dir / "IN.WAD"},
                        Case{"in place on a file being read", dir / "OUT.WAD", dir / "IN.WAD", "", 24, dir / "IN.WAD"},
                        Case{"the same destination", dir / "OUT.WAD", dir / "COPY.WAD", dir / "OUT.WAD", 24,
                             dir / "OUT.WAD"},
                        Case{"two readers of one source", dir / "OUT.WAD", dir / "IN.WAD", dir / "B.WAD", 0, ""}}) {
    SCOPED_TRACE(c.what);
    wadgen::WriteFile(dir / "IN.WAD", source);
    wadgen::WriteFile(dir / "COPY.WAD", source);
    int toParent[2], toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    pid_t pid = fork();
    if (pid == 0) {
      // The first run stops after its first write until the parent is done.
      Conversion conv = Rules();
      conv.writeHook = [&](int64_t w) {
        if (w == 1) {
          char go = 0;
          (void)!write(toParent[1], "w", 1);
          (void)!read(toChild[0], &go, 1);
        }
        return true;
      };
      _exit(conv.Run(dir / "IN.WAD", c.firstDest).code);
    }
    char mark = 0;
    ASSERT_EQ(read(toParent[0], &mark, 1), 1);
    RunResult second = Rules().Run(c.secondSource, c.secondDest);
    EXPECT_EQ(second.code, c.secondCode) << second.output;
    if (c.secondCode != 0) {
      EXPECT_EQ(second.fileName, c.busyName);
    }
    ASSERT_EQ(write(toChild[1], "g", 1), 1);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) close(fd);
    fs::remove(dir / "B.WAD");
  }
}

// Where no new file may be made beside the source but the source itself
// may be written: converted in place, every lump converted in memory before
// the first byte is written. Root may write anywhere, so the run then drops
// to an ordinary user in a child process.
TEST(CrashSafety, DirectoryWithoutWriteAccess) {
  const Bytes source = BigLevel();
  TempDir dir;
  wadgen::WriteFile(dir / "REF.WAD", source);
  ASSERT_EQ(Rules().Run(dir / "REF.WAD").code, 0);
  const Bytes converted = wadgen::ReadFile(dir / "REF.WAD");

  const bool root = geteuid() == 0;
  constexpr uid_t kNobody = 65534;
  const std::string sub = dir / "RO", file = dir / "RO/IN.WAD";
  fs::create_directory(sub);
  chmod(dir.path().c_str(), 0755);
  for (bool ruleError : {false, true}) {
    SCOPED_TRACE(ruleError ? "a rule error" : "converted");
    chmod(sub.c_str(), 0755);
    wadgen::WriteFile(file, source);
    if (root && (chown(sub.c_str(), kNobody, kNobody) != 0 || chown(file.c_str(), kNobody, kNobody) != 0)) {
      GTEST_SKIP() << "cannot hand the files to an ordinary user";
    }
    chmod(sub.c_str(), 0555);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    int status = RunInChild([&] {
      if (root && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) return 100;
      Conversion conv = Rules();
      if (ruleError) conv.rules->things.words[static_cast<size_t>(conv.rules->things.length++)] = varnolt::kEndWord;
      RunResult r = conv.Run(file);
      (void)!write(out[1], r.output.data(), r.output.size());
      return r.code;
    });
    close(out[1]);
    std::string output(4096, '\0');
    output.resize(static_cast<size_t>(std::max<ssize_t>(0, read(out[0], output.data(), output.size()))));
    close(out[0]);
    chmod(sub.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 100) GTEST_SKIP() << "cannot run as an ordinary user";
    EXPECT_EQ(WEXITSTATUS(status), ruleError ? 15 : 0) << output;
    EXPECT_EQ(output.substr(0, output.find('\n') + 1),
              "WARNING: Directory of " + file + " is not writable: converting the file in place\n");
    EXPECT_EQ(wadgen::ReadFile(file), ruleError ? source : converted);
    EXPECT_EQ(std::distance(fs::directory_iterator(sub), {}), 1);
  }
}

}  // namespace
