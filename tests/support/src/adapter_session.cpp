#include "kxtest/adapter_session.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "gpibdrv/sim_bus.h"

namespace kxtest {
namespace {

// No test runs this long; the serving thread ends by itself even if a test forgets it.
constexpr auto kServeLimit = std::chrono::minutes(5);

}  // namespace

void UsePrologixBackend(const std::string& target, std::chrono::milliseconds driverTimeout) {
  setenv("GPIBDRV_BACKEND", "prologix", 1);
  setenv("GPIBDRV_PROLOGIX", target.c_str(), 1);
  setenv("GPIBDRV_TIMEOUT_MS", std::to_string(driverTimeout.count()).c_str(), 1);
  gpibdrv::simbus::Reset();
}

void UseConfiguredBackend() {
  unsetenv("GPIBDRV_BACKEND");
  unsetenv("GPIBDRV_PROLOGIX");
  unsetenv("GPIBDRV_TIMEOUT_MS");
  gpibdrv::simbus::Reset();
}

AdapterSession::AdapterSession(std::shared_ptr<gpibdrv::BusDevice> device, Transport transport,
                               sim::prologix::Flavour flavour, std::chrono::milliseconds driverTimeout) {
  std::string error;
  server_ = transport == Transport::Pty ? sim::prologix::Server::onPty(std::move(device), flavour, error)
                                        : sim::prologix::Server::onTcp(std::move(device), flavour, 0, error);
  if (!server_) {
    ADD_FAILURE() << error;
    return;
  }
  thread_ = std::thread([this] { server_->run(kServeLimit); });
  UsePrologixBackend(server_->path(), driverTimeout);
}

AdapterSession::~AdapterSession() {
  // The driver lets go of the adapter before the adapter goes away.
  UseConfiguredBackend();
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace kxtest
