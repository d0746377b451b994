// The transport: one board index, one instrument address and the two 256-byte buffers shared
// by every export, the library-wide lock, and the three operations that carry a command to
// the instrument and check that it completed it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace kx81 {

inline constexpr std::size_t kBufferSize = 256;
/// Longest command text: the send buffer less its zero byte.
inline constexpr std::size_t kMaxCommandLength = kBufferSize - 1;
/// Most reply bytes one read may request: the whole receive buffer.
inline constexpr std::int32_t kMaxReplyCount = 256;
/// How long the completion check polls for a status byte with the service-request bit.
inline constexpr std::uint32_t kCompletionLimitMs = 10000;

struct LibraryState {
  std::int16_t iId = 0;       // GPIB board index
  std::int16_t iAddress = 0;  // instrument address, primary address in the low byte
  char szSend[kBufferSize] = {};
  char szReceive[kBufferSize] = {};
};

/// The library's one set of state; touch it only while holding a CallGuard.
LibraryState& State();

/// Holds the library-wide lock for one export's whole transaction.
class CallGuard {
 public:
  CallGuard();

 private:
  std::lock_guard<std::mutex> lock_;
};

/// Sends szString (up to its zero byte; the driver adds linefeed and EOI), then PostTest.
std::int32_t GPIBSend(const char* szString);
/// Sends szCommand, reads up to lCount (0..256) reply bytes into szResult, zero-terminates at
/// lCount when lCount < 256 (whatever arrived), then PostTest. A completed command whose reply
/// had fewer than lCount bytes gives KX81_SHORT_REPLY.
std::int32_t GPIBSendReceive(const char* szCommand, char* szResult, std::int32_t lCount);
/// Completion check: waits for the service request and serial-polls until bit 0x40 shows or
/// 10 000 ms have passed.
std::int32_t PostTest();
/// Stores board index and address for all later transfers.
void SetAddress(std::int16_t iI, std::int16_t iA);

}  // namespace kx81
