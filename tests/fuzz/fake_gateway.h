// A stand-in VXI-11 gateway on 127.0.0.1 for the vxi11 backend's fuzz target: it accepts the
// backend's core channel and answers each call record, in order, with the reply the given
// function builds (the caller's transaction id is filled in). An empty reply closes the
// connection. Every answer comes at once, so the backend never waits out a time limit.
#pragma once

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace kxfuzz {

class FakeGateway {
 public:
  /// Builds the reply body after the RPC header for procedure proc; false: close instead.
  using Answer = std::function<bool(std::uint32_t proc, std::vector<std::uint8_t>& reply)>;

  explicit FakeGateway(Answer answer);
  FakeGateway(const FakeGateway&) = delete;
  FakeGateway& operator=(const FakeGateway&) = delete;

  /// The port it listens on, on 127.0.0.1.
  int port() const { return port_; }

 private:
  void serve();
  void converse(int connection);

  Answer answer_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

/// Appends a 32-bit word, most significant byte first, as XDR sends it.
void PutWord(std::vector<std::uint8_t>& out, std::uint32_t word);

}  // namespace kxfuzz
