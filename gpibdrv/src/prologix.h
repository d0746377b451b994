// Backend prologix: the routines as "++" command lines to a Prologix-style adapter (or an
// open-hardware compatible) on a serial device or a TCP port. The adapter is opened at the
// first routine and again after it has gone; its version is read once per opening.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "backend.h"
#include "prologix_link.h"
#include "prologix_protocol.h"

namespace gpibdrv {

class Prologix final : public Backend {
 public:
  using Notice = std::function<void(const std::string&)>;
  /// notice reports problems (standard error and trace); record puts the adapter's version in
  /// the trace only.
  Prologix(prologix::Target target, std::chrono::milliseconds timeout, Notice notice, Notice record);

  Outcome send(const Call& call, Waiter& waiter) override;
  Outcome receive(const Call& call, Waiter& waiter) override;
  Outcome readStatusByte(const Call& call, Waiter& waiter) override;
  Outcome waitSrq(const Call& call, Waiter& waiter) override;
  Outcome devClear(const Call& call, Waiter& waiter) override;
  Outcome findLstn(const Call& call, Waiter& waiter) override;
  Outcome sendIfc(const Call& call, Waiter& waiter) override;
  Outcome testSrq(const Call& call, Waiter& waiter) override;
  /// How many lines the routine sent to the adapter ("adapter=3").
  std::string traceNote() const override;

 private:
  using Clock = std::chrono::steady_clock;

  /// Bytes the adapter passed on beyond what a Receive took: the device's reply goes on
  /// there, and the next Receive at that address gets them first.
  struct Leftover {
    std::string bytes;
    bool eoi = false;
  };
  /// What one "++read" brought: the reply bytes, whether EOI ended them, whether it timed out.
  struct ReadResult {
    std::string bytes;
    bool eoi = false;
    bool timedOut = false;
  };

  enum class Got { Line, Nothing, Lost };

  /// Opens and sets up the adapter unless it is open; false when it cannot (EDVR).
  bool ready();
  /// Opens the adapter and gives the call's address in its terms; nullopt, with the
  /// outcome in failure (EDVR, or EARG for an address it cannot reach), when either fails.
  std::optional<prologix::AdapterAddress> begin(const Call& call, Outcome& failure);
  /// "++srq": whether the adapter sees SRQ asserted; nullopt when it does not answer.
  std::optional<bool> askSrq();
  /// Reads the version and makes the settings; false with problem_ set.
  bool identify();
  /// The adapter has gone or is not one: closed, and problem_ said once until it is back.
  void lose();
  Outcome lost();
  bool transmit(const std::string& lines);
  /// Bytes that arrived after their command was done with (a late reply) are dropped.
  void discardStale();
  /// The next reply line, waiting until deadline.
  Got replyLine(Clock::time_point deadline, std::string& line);
  /// Adds "++addr" to the routine's lines unless the adapter is addressed there already.
  void addressTo(const prologix::AdapterAddress& address);
  void setEoi(bool on);
  /// Sends the routine's lines with "++read" and collects the reply until its end or the
  /// time-out; nullopt when the link was lost.
  std::optional<ReadResult> readReply(std::optional<std::uint8_t> stopByte);
  /// Copies up to count bytes (up to the stop byte) into the caller's buffer and keeps the
  /// rest for the next Receive at that address.
  Outcome deliver(const Call& call, int key, std::string bytes, bool eoi);
  /// Sends the routine's lines with a serial poll; Nothing when no answer came in the
  /// adapter's time-out (adapterWait) and the margin.
  Got poll(const prologix::AdapterAddress& address, std::chrono::milliseconds adapterWait, std::uint8_t& status);
  std::chrono::milliseconds adapterTimeout() const;

  prologix::Target target_;
  std::chrono::milliseconds timeout_;
  Notice notice_;
  Notice record_;
  prologix::AdapterLink link_;
  prologix::Capabilities caps_;
  prologix::LinkTiming timing_;
  std::optional<prologix::AdapterAddress> addressed_;
  bool eoiOn_ = true;
  bool outage_ = false;  // a failure has been said and the adapter not seen since
  std::map<int, Leftover> leftovers_;
  std::string lines_;    // the routine's command lines, built before they go out together
  std::string inbox_;    // reply bytes not yet taken
  std::string problem_;  // why the adapter was lost
  int linesSent_ = 0;
};

}  // namespace gpibdrv
