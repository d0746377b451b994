// Our VXI-11 gateway as a separate process on the loopback interface, for the tests of backend
// vxi11: started on a port of the system's choice (or a given one, to come back on after a
// stop), not registered with the portmapper unless asked, on the sim backend with its own
// bus trace in a file, so a test can read what reached the simulated rack.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace gpibdrv_test {

struct GatewayOptions {
  std::vector<std::pair<std::string, std::string>> env;  // GPIBDRV_RACK, GPIBDRV_TIMEOUT_MS, ...
  bool registerPortmapper = false;
  bool trace = true;  // false: no bus trace, as a gateway in service runs (traceLines() is empty)
};

class GatewayProcess {
 public:
  using Options = GatewayOptions;

  explicit GatewayProcess(Options options = {});
  GatewayProcess(const GatewayProcess&) = delete;
  GatewayProcess& operator=(const GatewayProcess&) = delete;
  ~GatewayProcess();

  /// Starts it (again, on the port it had when it ran before); false with error() set.
  bool start();
  /// Ends it with SIGTERM (SIGKILL after 5 s).
  void stop();
  int port() const { return port_; }
  /// "127.0.0.1:port", for GPIBDRV_VXI11_HOST.
  std::string endpoint() const { return "127.0.0.1:" + std::to_string(port_); }
  const std::string& error() const { return error_; }
  /// The lines of its bus trace so far.
  std::vector<std::string> traceLines() const;

 private:
  Options options_;
  std::string traceFile_;
  pid_t pid_ = -1;
  int port_ = 0;
  std::string error_;
};

/// What crossed the bus to and from the instrument, in order, from the lines of a bus trace:
/// one entry per Send or Receive (the Dll entries alike), the routine and its bytes as the
/// trace shows them ("Send \"S1\\n\""). Every other line is left out, so the lines of this
/// process and of the gateway's can be set side by side.
std::vector<std::string> BusBytes(const std::vector<std::string>& traceLines);

/// Runs program with args and extra environment; its exit code (-1 when it did not end within
/// the limit and was killed), its standard output in output.
int RunProgram(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::pair<std::string, std::string>>& env, std::string& output);

}  // namespace gpibdrv_test
