// Puts a device behind the Prologix-style adapter emulator (on a pty or a loopback TCP port)
// and points the board driver's prologix backend at it for one test; afterwards the driver
// goes back to the backend its settings name.
//
//   kxtest::AdapterSession adapter(device, kxtest::Transport::Pty);
//   Send(0, 29, "S1", 2, GPIB_NLend);   // reaches device through "++" lines
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "gpibdrv/bus_device.h"
#include "sim/prologix_server.h"

namespace kxtest {

enum class Transport { Pty, Tcp };
inline const char* TransportName(Transport transport) { return transport == Transport::Pty ? "Pty" : "Tcp"; }

class AdapterSession {
 public:
  /// Serves device and restarts the driver on backend prologix with the given time-out.
  AdapterSession(std::shared_ptr<gpibdrv::BusDevice> device, Transport transport,
                 sim::prologix::Flavour flavour = sim::prologix::Flavour::Genuine,
                 std::chrono::milliseconds driverTimeout = std::chrono::milliseconds(300));
  ~AdapterSession();
  AdapterSession(const AdapterSession&) = delete;
  AdapterSession& operator=(const AdapterSession&) = delete;

  sim::prologix::Server& server() { return *server_; }
  const std::string& path() const { return server_->path(); }

 private:
  std::unique_ptr<sim::prologix::Server> server_;
  std::thread thread_;
};

/// Restarts the driver on the prologix backend with GPIBDRV_PROLOGIX=target and the time-out.
void UsePrologixBackend(const std::string& target, std::chrono::milliseconds driverTimeout);
/// Back to the driver's configured backend (the variables above removed).
void UseConfiguredBackend();

}  // namespace kxtest
