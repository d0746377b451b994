#include "trace.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

namespace gpibdrv {
namespace {

/// How many entries of a caller's buffer the trace may show: a failed call's count need not
/// be a byte count at all (libgpib leaves an errno in ibcntl on EDVR), and even a successful
/// one never shows past the buffer the caller handed in.
long Shown(const Outcome& outcome, long reported, long capacity) {
  if ((outcome.sta & GPIB_ERR) != 0 || reported <= 0 || capacity <= 0) return 0;
  return reported < capacity ? reported : capacity;
}

std::string Hex(unsigned value, int width) {
  std::array<char, 16> text{};
  const int n = std::snprintf(text.data(), text.size(), "0x%0*X", width, value);
  return n > 0 ? std::string(text.data(), static_cast<std::size_t>(n)) : std::string("0x?");
}

/// What a routine moved, in the form the trace shows it.
std::string DataField(const Call& call, const Outcome& outcome) {
  const bool failed = (outcome.sta & GPIB_ERR) != 0;
  switch (call.routine) {
    case Routine::Send: {
      std::string bytes = EscapeBytes(call.sendBuffer, failed ? 0 : call.count);
      // With NLend the board itself appends the linefeed; show it, it crossed the bus too.
      if (!failed && call.mode == GPIB_NLend) bytes.insert(bytes.size() - 1, "\\n");
      return bytes;
    }
    case Routine::Receive:
      return EscapeBytes(call.receiveBuffer, call.receiveBuffer ? Shown(outcome, outcome.cnt, call.count) : 0);
    case Routine::ReadStatusByte:
      return failed ? "stb=-" : "stb=" + Hex(static_cast<unsigned>(*call.result) & 0xFFu, 2);
    case Routine::WaitSRQ:
    case Routine::TestSRQ:
      return failed ? "srq=-" : "srq=" + std::to_string(*call.result);
    case Routine::FindLstn: {
      std::string found = "found=";
      const long shown = call.resultList ? Shown(outcome, outcome.cnt, call.limit) : 0;
      for (long i = 0; i < shown; ++i) {
        found += (i ? "," : "") + std::to_string(call.resultList[i]);
      }
      return found;
    }
    case Routine::DevClear:
    case Routine::SendIFC:
      break;
  }
  return "-";
}

std::string AddressField(const Call& call) {
  if (!call.addressed) return "addr=-";
  std::string text = "addr=" + std::to_string(PrimaryAddress(call.address));
  if (const int secondary = call.address >> 8; secondary != 0) text += "/" + std::to_string(secondary);
  return text;
}

std::string TimeStamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  std::array<char, 32> text{};
  const int n = std::snprintf(text.data(), text.size(), "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min,
                              local.tm_sec, static_cast<int>(millis));
  return n > 0 ? std::string(text.data(), static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

std::string EscapeBytes(const std::uint8_t* bytes, long count) {
  std::string text = "\"";
  for (long i = 0; i < count; ++i) {
    const std::uint8_t byte = bytes[i];
    switch (byte) {
      case '\n': text += "\\n"; break;
      case '\r': text += "\\r"; break;
      case '\t': text += "\\t"; break;
      case '"': text += "\\\""; break;
      case '\\': text += "\\\\"; break;
      default:
        if (byte >= 0x20 && byte < 0x7F) {
          text += static_cast<char>(byte);
        } else {
          std::array<char, 8> escaped{};
          std::snprintf(escaped.data(), escaped.size(), "\\x%02X", byte);
          text += escaped.data();
        }
    }
  }
  return text + "\"";
}

std::string DescribeCall(const Call& call, const Outcome& outcome) {
  return std::string(call.entry) + " board=" + std::to_string(call.board) + " " + AddressField(call) + " " +
         DataField(call, outcome) + " ibsta=" + Hex(static_cast<unsigned>(outcome.sta) & 0xFFFFu, 4) +
         " iberr=" + std::to_string(outcome.err) + " cnt=" + std::to_string(outcome.cnt);
}

Trace::~Trace() { closeFile(); }

void Trace::closeFile() {
  if (ownsFile_ && file_) std::fclose(file_);
  file_ = nullptr;
  ownsFile_ = false;
}

bool Trace::configure(const std::string& target, std::string& problem) {
  closeFile();
  sink_ = nullptr;
  if (target.empty()) return true;
  if (target == "stderr") {
    file_ = stderr;
    return true;
  }
  file_ = std::fopen(target.c_str(), "a");
  if (!file_) {
    problem = "gpibdrv: cannot open the bus trace file " + target + ": " + std::strerror(errno);
    return false;
  }
  ownsFile_ = true;
  return true;
}

void Trace::setSink(std::function<void(std::string_view)> sink) { sink_ = std::move(sink); }

void Trace::write(std::string_view text) {
  if (!enabled()) return;
  const std::string line = TimeStamp() + " " + std::string(text);
  if (sink_) {
    sink_(line);
    return;
  }
  std::fprintf(file_, "%s\n", line.c_str());
  std::fflush(file_);
}

}  // namespace gpibdrv
