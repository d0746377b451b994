#include "record_io.h"

#include <sys/socket.h>

#include <array>
#include <cerrno>

namespace gateway {
namespace {

constexpr std::uint32_t kLastFragment = 0x80000000u;

bool ReadExact(int fd, std::uint8_t* out, std::size_t n) {
  while (n > 0) {
    const ssize_t got = recv(fd, out, n, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    out += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

bool Discard(int fd, std::size_t n) {
  std::array<std::uint8_t, 4096> sink;
  while (n > 0) {
    const std::size_t chunk = std::min(n, sink.size());
    if (!ReadExact(fd, sink.data(), chunk)) return false;
    n -= chunk;
  }
  return true;
}

}  // namespace

RecordRead ReadRecord(int fd, std::vector<std::uint8_t>& record, std::size_t limit) {
  record.clear();
  bool truncated = false;
  for (;;) {
    std::array<std::uint8_t, 4> mark;
    if (!ReadExact(fd, mark.data(), mark.size())) return RecordRead::Closed;
    const std::uint32_t word = (std::uint32_t{mark[0]} << 24) | (std::uint32_t{mark[1]} << 16) |
                               (std::uint32_t{mark[2]} << 8) | std::uint32_t{mark[3]};
    const std::size_t length = word & ~kLastFragment;
    const std::size_t keep = std::min(length, limit - record.size());
    const std::size_t start = record.size();
    record.resize(start + keep);
    if (!ReadExact(fd, record.data() + start, keep) || !Discard(fd, length - keep)) return RecordRead::Closed;
    truncated = truncated || keep < length;
    if (word & kLastFragment) return truncated ? RecordRead::Truncated : RecordRead::Complete;
  }
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(sent));
  }
  return true;
}

}  // namespace gateway
