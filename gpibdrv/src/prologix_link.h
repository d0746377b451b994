// The byte pipe to a Prologix-style adapter: a serial device in raw mode (the USB adapters
// ignore the baud rate) or a TCP connection. Blocking with deadlines; any failure closes it.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "prologix_protocol.h"

namespace gpibdrv::prologix {

class AdapterLink {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Wait { Data, Quiet, Lost };

  AdapterLink() = default;
  AdapterLink(const AdapterLink&) = delete;
  AdapterLink& operator=(const AdapterLink&) = delete;
  ~AdapterLink() { close(); }

  /// Opens the device or connects (within a few seconds); false with a message in problem.
  bool open(const Target& target, std::string& problem);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  /// What the open link is, for its timing; a USB converter's latency timer when known.
  LinkKind kind() const { return kind_; }
  std::optional<std::chrono::milliseconds> latencyTimer() const { return latencyTimer_; }

  /// Writes every byte; false (and closed) when the adapter has gone.
  bool write(std::string_view bytes, std::string& problem);
  /// Appends what arrives to into: Data as soon as something came, Quiet when nothing came
  /// by deadline, Lost (and closed) when the adapter has gone.
  Wait read(std::string& into, Clock::time_point deadline, std::string& problem);
  /// True when the other end has gone (a pulled USB adapter, a closed connection), seen
  /// without waiting and without sending anything.
  bool hungUp() const;
  /// Reads and returns what has already arrived, without waiting (stale bytes).
  std::string drain();

 private:
  bool openSerial(const std::string& path, std::string& problem);
  bool connectTcp(const Target& target, std::string& problem);
  /// Closes, and says why in problem.
  void lose(std::string& problem, const char* what);

  /// Sets kind_ and latencyTimer_ from the open device or connection.
  void learnSerialKind(const std::string& path);
  void learnTcpKind();

  int fd_ = -1;
  bool socket_ = false;
  LinkKind kind_ = LinkKind::Serial;
  std::optional<std::chrono::milliseconds> latencyTimer_;
  std::string name_;
};

}  // namespace gpibdrv::prologix
