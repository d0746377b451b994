// ONC RPC record marking over a TCP socket: a record is fragments, each behind a 32-bit mark
// (top bit: last fragment; low 31 bits: its length).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace gateway {

enum class RecordRead {
  Complete,   // the whole record is in the buffer
  Truncated,  // longer than the limit: its first `limit` bytes are in the buffer, the rest was read and dropped
  Closed      // the peer closed the connection or the socket failed
};

/// Reads one record from fd into record (replacing its contents), keeping at most limit bytes.
RecordRead ReadRecord(int fd, std::vector<std::uint8_t>& record, std::size_t limit);

/// Writes a reply whose first four bytes are room for the record mark (already filled in).
bool WriteAll(int fd, std::span<const std::uint8_t> bytes);

}  // namespace gateway
