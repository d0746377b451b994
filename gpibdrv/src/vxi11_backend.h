// Backend vxi11: the routines go over the network to a VXI-11 gateway's GPIB interface
// (GPIBDRV_VXI11_HOST=host[:port], GPIBDRV_VXI11_INTERFACE, default gpib0). The connection
// and a link per address are made on first use and kept; a gateway that is gone fails the
// call with EDVR, and the next call connects again. Service requests come through the
// interrupt channel, or, from a gateway without one, from its bus status.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "backend.h"
#include "vxi11_channel.h"
#include "vxi11_intr.h"

namespace gpibdrv {

struct Vxi11Settings {
  Vxi11Endpoint endpoint;
  std::string interfaceName = "gpib0";
  bool interrupts = true;  // false: WaitSRQ always asks the bus status (GPIBDRV_VXI11_SRQ=poll)
  std::chrono::milliseconds timeout{3000};
};

/// Reads GPIBDRV_VXI11_HOST, GPIBDRV_VXI11_INTERFACE and GPIBDRV_VXI11_SRQ; false, with a
/// one-line reason, when one is missing or unusable.
bool ReadVxi11Settings(std::chrono::milliseconds timeout, Vxi11Settings& settings, std::string& problem);

class Vxi11Backend final : public Backend {
 public:
  Vxi11Backend(Vxi11Settings settings, std::function<void(const std::string&)> notice);

  Outcome send(const Call& call, Waiter& waiter) override;
  Outcome receive(const Call& call, Waiter& waiter) override;
  Outcome readStatusByte(const Call& call, Waiter& waiter) override;
  Outcome waitSrq(const Call& call, Waiter& waiter) override;
  Outcome devClear(const Call& call, Waiter& waiter) override;
  Outcome findLstn(const Call& call, Waiter& waiter) override;
  Outcome sendIfc(const Call& call, Waiter& waiter) override;
  Outcome testSrq(const Call& call, Waiter& waiter) override;
  std::string traceNote() const override { return "rpc=" + std::to_string(channel_.roundTrips()); }

 private:
  /// A link, or the outcome that ends the routine when there is none.
  struct LinkOrFailure {
    int lid = 0;
    std::optional<Outcome> failure;
  };

  /// Starts a routine: counts afresh and connects when not connected; the outcome that ends
  /// the routine at once when the board is not ours or the gateway cannot be reached.
  std::optional<Outcome> begin(const Call& call);
  bool connect();
  void startInterrupts();
  /// The gateway did not answer: one line for the technician, everything dropped, EDVR.
  Outcome lost(const std::string& why);
  /// One RPC through a generated stub; the outcome that ends the routine when it failed.
  template <class Arg, class Res>
  std::optional<Outcome> rpc(enum clnt_stat (*stub)(Arg*, Res*, CLIENT*), Arg& arg, Res& res);
  /// The outcome of an error the gateway answered with (address: the device link's, none
  /// for the interface link).
  Outcome refused(int error, std::optional<Addr4882_t> address, long count);
  /// Begins the routine and runs one RPC of the generic kind (readstb, clear) on the
  /// device's link; the outcome that ends the routine when it failed.
  template <class Res>
  std::optional<Outcome> onDevice(const Call& call, enum clnt_stat (*stub)(Device_GenericParms*, Res*, CLIENT*),
                                  Res& res);
  LinkOrFailure deviceLink(Addr4882_t address);
  LinkOrFailure interfaceLink();
  LinkOrFailure makeLink(const std::string& name, bool enableSrq);
  /// One device_docmd on the interface link; data_out goes to reply when given.
  std::optional<Outcome> docmd(int command, std::string_view dataIn, int dataSize, std::string* reply);
  std::optional<Outcome> busStatus(int what, bool& value);
  /// device_write in pieces the link takes, END on the last one when end is set.
  Outcome writeChunks(int lid, Addr4882_t address, std::string_view message, bool end);
  /// The bus-status fallback of WaitSRQ: asks for the SRQ line until it is asserted, letting
  /// the other threads' routines run between the questions.
  Outcome pollSrq(std::chrono::steady_clock::time_point deadline, short& result, Waiter& waiter);
  /// Waits for a request on the interrupt channel until deadline, in slices, letting the
  /// other threads' routines run between them; false at the deadline or when the gateway has
  /// gone meanwhile.
  bool waitForInterrupt(std::chrono::steady_clock::time_point deadline, Waiter& waiter);
  std::string deviceName(Addr4882_t address) const;
  unsigned ioTimeout() const { return static_cast<unsigned>(settings_.timeout.count()); }
  std::chrono::milliseconds rpcLimit() const;

  Vxi11Settings settings_;
  std::function<void(const std::string&)> notice_;
  CoreChannel channel_;
  std::unique_ptr<InterruptChannel> interrupts_;  // null: the bus-status fallback
  std::map<Addr4882_t, int> links_;               // device links by address
  std::optional<int> interfaceLink_;
  unsigned maxRecvSize_ = 0;
  bool outage_ = false;  // the technician has been told that the gateway is unreachable
};

}  // namespace gpibdrv
