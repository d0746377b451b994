// kx81 on the board driver's other backends: through the adapter emulator (prologix) and the
// VXI-11 gateway (vxi11), each in front of the built-in simulated rack, the program gives the
// same map, the same EEPROM image and the same refusal as on the sim backend.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A server program started for one test, stopped when the test ends. Its standard output is
// read until a line matches the pattern, whose first group is the address to give the backend.
class Server {
 public:
  Server(const std::vector<std::string>& argv, const std::string& pattern) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      dup2(out[1], STDERR_FILENO);
      close(out[0]);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    close(out[1]);
    // The pipe stays open while the server runs: a server that writes to a closed pipe dies.
    output_ = out[0];
    address_ = AwaitAddress(output_, std::regex(pattern));
  }
  ~Server() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0) close(output_);
  }
  const std::string& address() const { return address_; }

 private:
  static std::string AwaitAddress(int fd, const std::regex& pattern) {
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 200) <= 0) continue;
      char buffer[256];
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      seen.append(buffer, static_cast<std::size_t>(n));
      std::smatch m;
      if (std::regex_search(seen, m, pattern)) return m[1];
    }
    return {};
  }

  pid_t pid_ = -1;
  int output_ = -1;
  std::string address_;
};

struct Outcome {
  int exit;
  std::string out;
  std::string err;
};

class Kx81Backends : public ::testing::Test {
 protected:
  Kx81Backends() {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  // "kx81 args" with the environment given; GPIBDRV settings of the caller's are dropped.
  Outcome Kx81(const std::string& env, const std::string& args) {
    const std::string out = dir + "/out", err = dir + "/err";
    const std::string line = "env -u GPIBDRV_RACK -u GPIBDRV_TRACE " + env + " " + KX81_PROGRAM + " " + args + " >" +
                             out + " 2>" + err + " </dev/null";
    const int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
  }
  // Map, EEPROM image and a refusal on the backend equal those on the sim backend.
  void ExpectSameAsSim(const std::string& env) {
    const Outcome simMap = Kx81("GPIBDRV_BACKEND=sim", "map");
    const Outcome map = Kx81(env, "map");
    EXPECT_EQ(map.exit, 0) << map.err;
    EXPECT_EQ(map.out, simMap.out);
    ASSERT_EQ(Kx81("GPIBDRV_BACKEND=sim", "eeprom dump 3 -o " + dir + "/sim.json").exit, 0);
    const Outcome dump = Kx81(env, "--json eeprom dump 3 -o " + dir + "/other.json");
    ASSERT_EQ(dump.exit, 0) << dump.err;
    EXPECT_EQ(Kx81("GPIBDRV_BACKEND=sim", "eeprom verify " + dir + "/other.json 3").exit, 0);
    const Outcome refusal = Kx81(env, "set 3 --gain 7");
    EXPECT_EQ(refusal.exit, 1);
    EXPECT_NE(refusal.err.find("kx81: slot 3 refused gain 7"), std::string::npos) << refusal.err;
    EXPECT_NE(refusal.err.find("status 0x04 invalid parameter"), std::string::npos) << refusal.err;
  }

  ~Kx81Backends() override { std::filesystem::remove_all(dir); }

  // The process id too: other checkouts on this machine may run the same test at the same time.
  std::string dir = ::testing::TempDir() + "kx81_backends_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + std::to_string(getpid());
};

#ifdef KX_PROLOGIX_SIM
TEST_F(Kx81Backends, Prologix) {
  const Server adapter({KX_PROLOGIX_SIM, "--tcp", "0", "--minutes", "5"}, "(tcp:127\\.0\\.0\\.1:[0-9]+)");
  ASSERT_FALSE(adapter.address().empty());
  ExpectSameAsSim("GPIBDRV_BACKEND=prologix GPIBDRV_PROLOGIX=" + adapter.address());
}
#endif

#ifdef KX_VXI11_GATEWAY
TEST_F(Kx81Backends, Vxi11) {
  const Server gateway({KX_VXI11_GATEWAY, "--port", "0", "--no-register"}, "core channel (127\\.0\\.0\\.1:[0-9]+)");
  ASSERT_FALSE(gateway.address().empty());
  ExpectSameAsSim("GPIBDRV_BACKEND=vxi11 GPIBDRV_VXI11_HOST=" + gateway.address());
}
#endif

}  // namespace
