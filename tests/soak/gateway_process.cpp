#include "gateway_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace kxsoak {
namespace {

constexpr int kReadyWaitMs = 20000;
constexpr auto kStopWait = std::chrono::seconds(30);

// The port of "vxi11-gateway: core channel 127.0.0.1:PORT, ..."; 0 when it never came.
int ReadPort(int fd) {
  std::string line;
  pollfd p{fd, POLLIN, 0};
  while (line.find('\n') == std::string::npos && poll(&p, 1, kReadyWaitMs) > 0) {
    char chunk[256];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    line.append(chunk, static_cast<std::size_t>(n));
  }
  const std::size_t at = line.find("127.0.0.1:");
  return at == std::string::npos ? 0 : std::atoi(line.c_str() + at + 10);
}

}  // namespace

GatewayProcess::GatewayProcess(const std::string& program) {
  int out[2];
  if (pipe(out) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    unsetenv("GPIBDRV_RACK");
    setenv("GPIBDRV_BACKEND", "sim", 1);
    execl(program.c_str(), program.c_str(), "--listen", "127.0.0.1", "--port", "0", "--abort-port", "0",
          "--no-register", static_cast<char*>(nullptr));
    std::perror("gateway soak: cannot start the gateway");
    _exit(127);
  }
  close(out[1]);
  port_ = pid_ > 0 ? ReadPort(out[0]) : 0;
  close(out[0]);
  if (!started()) std::fprintf(stderr, "gateway soak: %s did not say it was ready\n", program.c_str());
}

GatewayProcess::~GatewayProcess() {
  if (pid_ > 0) stop();
}

int GatewayProcess::stop() {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + kStopWait;
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      pid_ = -1;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace kxsoak
