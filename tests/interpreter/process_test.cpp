// The built varnolt run as a process: exit codes, output, file search.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "interpreter_session.h"
#include "temp_dir.h"

namespace {

// Starts the built program as a child process and compares its exit code and standard output with
// what the tests expect. RunProcess does the work: it forks, sends the child's output into a pipe,
// reads that to the end and then collects the exit status. The fixture gives each test a temporary
// directory as working directory and skips the test if the program has not been built. The
// installation tests copy the program elsewhere and call RunProcess themselves, because Run is
// tied to the built one.
struct ProcessResult {
  int code = -1;
  std::string out;
};

// Runs binary with exactly these arguments and environment in directory cwd.
ProcessResult RunProcess(const std::string& binary, const std::vector<std::string>& args,
                         const std::vector<std::string>& envVars, const std::string& cwd) {
  // The pointers refer to the caller's strings, which must stay unchanged until execve. The casts
  // are needed because execve takes pointers to non-const characters. Both arrays are built before
  // the fork, which leaves the child nothing but system calls to make.
  std::vector<char*> argv{const_cast<char*>(binary.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  // execve finds the end of both arrays by a null pointer.
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : envVars) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  int pipeFds[2];
  // The result then keeps its default code of -1, which no normal exit can produce.
  if (pipe(pipeFds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    // The directory changes before execve, so a relative program path would be looked up from cwd.
    // _exit leaves without flushing output buffers copied from the test process, and 126 and 127
    // tell the two failures apart.
    if (chdir(cwd.c_str()) != 0) _exit(126);
    execve(binary.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  // While the parent held the write end open, the read loop would never see the end of the output.
  close(pipeFds[1]);
  ProcessResult result;
  char buffer[4096];
  ssize_t n;
  // The output is drained before waitpid, since a child that fills the pipe would block and never
  // exit.
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
    result.out.append(buffer, static_cast<size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit code and is reported as -1.
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

class Process : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running.
    if (!std::filesystem::exists(binary_)) GTEST_SKIP() << "varnolt is not built: " << binary_;
  }
  ProcessResult Run(const std::vector<std::string>& args,
                    const std::vector<std::string>& envVars = {}) {
    return RunProcess(binary_, args, envVars, dir_.path());
  }

  // Joined by the compiler, so VV_BINARY_DIR has to be a string literal.
  std::string binary_ = VV_BINARY_DIR "/varnolt";
  TempDir dir_;
};

TEST_F(Process, UsageAndSymbolListing) {
  ProcessResult plain = Run({});
  EXPECT_EQ(plain.code, 0);
  EXPECT_EQ(plain.out, varnolt_test::UsageText());

  ProcessResult listed = Run({"/A=1", "/B=2", "/A=3", "/"});
  EXPECT_EQ(listed.code, 0);
  EXPECT_EQ(listed.out, "B=2\nA=3\n" + varnolt_test::UsageText());

  // The list is the child's entire environment; nothing is inherited from the test run.
  ProcessResult help = Run({"LEVEL"}, {"HELP=1"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out, varnolt_test::UsageText());
}

TEST_F(Process, EndifWithoutIfInALowerCaseFile) {
  varnolt_test::WriteText(dir_ / "rules.rsp",
                          "; rules\n\nIFDEF X\nENDIF\necho one\n\nendif\necho never\n");
  ProcessResult result = Run({"@rules"});
  EXPECT_EQ(result.code, 2);
  EXPECT_EQ(result.out, "one\nERROR: ENDIF without IF\n(Line 7 in file RULES.RSP)\n");
}

TEST_F(Process, ErrorCodes) {
  varnolt_test::WriteText(dir_ / "A.RSP", "ECHO a\nABORT\n");
  // ABORT ends the run before the conversion of LEVEL, without a message and with exit code 0.
  ProcessResult abort = Run({"LEVEL", "@A"});
  EXPECT_EQ(abort.code, 0);
  EXPECT_EQ(abort.out, "a\n");

  ProcessResult missing = Run({"@missing"});
  EXPECT_EQ(missing.code, 4);
  // The expected names use the resolved directory of the program, so links in the build path have
  // to be resolved here too.
  const std::string bin = std::filesystem::canonical(VV_BINARY_DIR).string();
  const std::string prefix = std::filesystem::path(bin).parent_path().string();
  EXPECT_EQ(missing.out, "ERROR: Cannot find response file!\nLooked for: MISSING, MISSING.RSP, " + bin +
                             "/MISSING.RSP, " + prefix + "/share/varnolt/MISSING.RSP\n");

  // Each argument has 3 + 251 = 254 characters and stays below the 255 at which one is cut, so the
  // values arrive whole and it is their sum that overflows the table.
  ProcessResult full = Run({"/A=" + std::string(251, 'x'), "/B=" + std::string(251, 'x'),
                            "/C=" + std::string(251, 'x'), "/D=" + std::string(251, 'x'),
                            "/E=" + std::string(251, 'x')});
  EXPECT_EQ(full.code, 1);
  EXPECT_EQ(full.out, "ERROR: Symbol table full!\n");
}

TEST_F(Process, DefaultFileBesideTheProgram) {
  std::filesystem::create_directory(dir_ / "bin");
  std::filesystem::create_directory(dir_ / "work");
  std::string copy = dir_ / "bin/varnolt";
  std::filesystem::copy_file(binary_, copy);
  varnolt_test::WriteText(dir_ / "bin/default.rsp", "ECHO top\n:DTOH\nECHO beside the program\n");
  // The working directory is empty, so the search has to go on to the program's own directory.
  // Starting at the label skips the line that echoes top, and usage follows because no source was
  // named.
  ProcessResult result = RunProcess(copy, {"@:DTOH"}, {"VARNOLT=/Q"}, dir_ / "work");
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.out, "beside the program\n" + varnolt_test::UsageText());
}

// Installed as bin/varnolt with share/varnolt/DEFAULT.RSP, run from elsewhere.
TEST_F(Process, DefaultFileOfAnInstallation) {
  std::filesystem::create_directories(dir_ / "usr/bin");
  std::filesystem::create_directories(dir_ / "usr/share/varnolt");
  std::filesystem::create_directory(dir_ / "work");
  std::string copy = dir_ / "usr/bin/varnolt";
  std::filesystem::copy_file(binary_, copy);
  varnolt_test::WriteText(dir_ / "usr/share/varnolt/DEFAULT.RSP", ":DTOH\nECHO installed\nBOGUS\n");
  ProcessResult result = RunProcess(copy, {"@:DTOH"}, {}, dir_ / "work");
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.out, "installed\nWARNING: Unknown keyword BOGUS\n(Line 3 in file " + (dir_ / "usr/") +
                            "share/varnolt/DEFAULT.RSP)\n" + varnolt_test::UsageText());
}

}  // namespace
