/*
 * Runs child programs with a filtered environment, reads their standard output through a pipe and
 * collects their exit codes, with a deadline on each wait. GatewayProcess builds on this: start()
 * spawns the gateway and learns its port from the first line it prints, stop() signals and reaps
 * it, and a later start() asks for the same port again. The gateway writes its bus trace to a
 * temporary file owned by the object, which traceLines() reads and BusBytes() reduces to the
 * transfers. RunProgram() takes the same path for a program that runs to its end.
 */
#include "gateway_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>

extern char** environ;

namespace gpibdrv_test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kStartLimit = std::chrono::seconds(10);
constexpr auto kStopLimit = std::chrono::seconds(5);
constexpr auto kProgramLimit = std::chrono::seconds(60);

/// Our environment without the driver's settings, plus extra: a child must not inherit the
/// test's own backend choice.
std::vector<std::string> ChildEnvironment(const std::vector<std::pair<std::string, std::string>>& extra) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    if (std::strncmp(*entry, "GPIBDRV_", 8) != 0) env.emplace_back(*entry);
  }
  // Added after the filter, so GPIBDRV_ settings given by the caller do reach the child.
  for (const auto& [name, value] : extra) env.push_back(name + "=" + value);
  return env;
}

// The pointers lead into the strings themselves: texts must stay alive and unchanged until execve
// has run. The null at the end is what execve stops at.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

/// Starts program with its standard output on a pipe; the pid, or -1.
pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> env, int& out) {
  int pipeFds[2];
  // Both ends close by themselves on exec; the copy dup2 makes on standard output does not carry
  // the flag and stays open.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  // Built before the fork, because a child of a threaded process must not allocate memory: another
  // thread may have held the heap's lock.
  std::vector<char*> args = Pointers(argv);
  std::vector<char*> envp = Pointers(env);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    execve(args[0], args.data(), envp.data());
    // Reached only when execve failed. The caller still gets a pid, and sees empty output and exit
    // code 127. _exit leaves the parent's buffered output and exit handlers alone.
    _exit(127);
  }
  // While the parent held this end open, reading would never see the end of the output.
  close(pipeFds[1]);
  out = pipeFds[0];
  if (pid < 0) close(out);
  return pid;
}

/// Reads from fd until it ends, a line ends (when lineOnly) or the deadline passes.
std::string ReadOutput(int fd, Clock::time_point deadline, bool lineOnly) {
  std::string text;
  char chunk[512];
  while (Clock::now() < deadline) {
    pollfd wait{fd, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // At least 1 ms: a negative time would make poll wait for ever, and 0 would spin. A time-out
    // or an interrupted poll goes back to the loop's own check of the deadline.
    if (poll(&wait, 1, static_cast<int>(std::max<long>(left, 1))) <= 0) continue;
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got <= 0) break;
    text.append(chunk, static_cast<std::size_t>(got));
    if (lineOnly && text.find('\n') != std::string::npos) break;
  }
  return text;
}

/// Waits for the child to end until the deadline; its exit code, or -1.
int Reap(pid_t pid, Clock::time_point deadline) {
  int status = 0;
  while (Clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    usleep(5000);
  }
  kill(pid, SIGKILL);
  // Blocks, but only briefly after SIGKILL, and leaves no zombie behind.
  waitpid(pid, &status, 0);
  return -1;
}

}  // namespace

GatewayProcess::GatewayProcess(Options options) : options_(std::move(options)) {
  // A writable array, since mkstemp replaces the X's in place with a name no other object has.
  char name[] = "/tmp/kx-gateway-trace-XXXXXX";
  const int fd = mkstemp(name);
  if (fd >= 0) close(fd);
  traceFile_ = name;
}

GatewayProcess::~GatewayProcess() {
  // Before the unlink, so that the gateway is no longer writing to the file.
  stop();
  unlink(traceFile_.c_str());
}

bool GatewayProcess::start() {
  stop();
  // port_ is 0 until the first successful start, which lets the system choose; after that it is
  // the port the gateway had.
  std::vector<std::string> argv = {VXI11_GATEWAY, "--listen", "127.0.0.1", "--port", std::to_string(port_),
                                   "--abort-port", "0"};
  if (!options_.registerPortmapper) argv.emplace_back("--no-register");
  std::vector<std::pair<std::string, std::string>> env = options_.env;
  if (options_.trace) env.emplace_back("GPIBDRV_TRACE", traceFile_);
  // The gateway's watch of the SRQ line waits this long at a time, and a stop waits for it.
  const auto named = [&env](const char* name) {
    return std::any_of(env.begin(), env.end(), [name](const auto& setting) { return setting.first == name; });
  };
  // Stays well under kStopLimit, so SIGTERM is enough to end the gateway. A longer time-out given
  // by the caller can lead to SIGKILL.
  if (!named("GPIBDRV_TIMEOUT_MS")) env.emplace_back("GPIBDRV_TIMEOUT_MS", "1000");
  int out = -1;
  pid_ = Spawn(argv, ChildEnvironment(env), out);
  if (pid_ < 0) {
    error_ = "cannot start " + argv[0];
    return false;
  }
  // "vxi11-gateway: core channel 127.0.0.1:PORT, abort channel ..."
  const std::string line = ReadOutput(out, Clock::now() + kStartLimit, true);
  close(out);
  const std::size_t at = line.find("127.0.0.1:");
  if (at == std::string::npos) {
    error_ = "the gateway did not start: " + line;
    stop();
    return false;
  }
  port_ = std::atoi(line.c_str() + at + 10);
  return true;
}

void GatewayProcess::stop() {
  // Also protects the kill below: a pid of -1 would signal every process this user may signal.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  Reap(pid_, Clock::now() + kStopLimit);
  pid_ = -1;
}

std::vector<std::string> GatewayProcess::traceLines() const {
  std::vector<std::string> lines;
  std::ifstream in(traceFile_);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> BusBytes(const std::vector<std::string>& traceLines) {
  std::vector<std::string> bytes;
  for (const std::string& line : traceLines) {
    for (const char* routine : {"Send", "Receive"}) {
      // The space before and " board=" after make it match the whole name: " SendIFC board=" is
      // not taken for a Send, and DllSend needs the second pattern.
      const std::string plain = std::string(" ") + routine + " board=";
      const std::string entry = std::string(" Dll") + routine + " board=";
      if (line.find(plain) == std::string::npos && line.find(entry) == std::string::npos) continue;
      // The bytes are the quoted field; the trace escapes every quote inside it.
      const std::size_t open = line.find('"');
      const std::size_t close = line.find("\" ibsta=", open);
      if (open == std::string::npos || close == std::string::npos) continue;
      bytes.push_back(std::string(routine) + " " + line.substr(open, close - open + 1));
    }
  }
  return bytes;
}

int RunProgram(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::pair<std::string, std::string>>& env, std::string& output) {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  int out = -1;
  const pid_t pid = Spawn(argv, ChildEnvironment(env), out);
  if (pid < 0) return -1;
  const auto deadline = Clock::now() + kProgramLimit;
  // Reading comes before reaping: a child that fills the pipe would block and never end. Both
  // share one deadline, so a program that is still writing when it passes is killed at once.
  output = ReadOutput(out, deadline, false);
  close(out);
  return Reap(pid, deadline);
}

}  // namespace gpibdrv_test
