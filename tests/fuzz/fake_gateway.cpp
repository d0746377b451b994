#include "fake_gateway.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace kxfuzz {
namespace {

constexpr std::uint32_t kLastFragment = 0x80000000u;
constexpr std::size_t kLongestRecord = 1 << 20;
constexpr std::size_t kProcOffset = 20;  // xid, message type, RPC version, program, version, procedure

bool ReadAll(int fd, std::uint8_t* out, std::size_t n) {
  while (n > 0) {
    const ssize_t got = read(fd, out, n);
    if (got <= 0) return false;
    out += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::uint32_t Word(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
         static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

// One whole call record (all its fragments); false at the end of the connection.
bool ReadRecord(int fd, std::vector<std::uint8_t>& record) {
  record.clear();
  for (;;) {
    std::uint8_t mark[4];
    if (!ReadAll(fd, mark, sizeof mark)) return false;
    const std::uint32_t header = Word(std::vector<std::uint8_t>(mark, mark + 4), 0);
    const std::size_t length = header & ~kLastFragment;
    if (record.size() + length > kLongestRecord) return false;
    const std::size_t start = record.size();
    record.resize(start + length);
    if (!ReadAll(fd, record.data() + start, length)) return false;
    if ((header & kLastFragment) != 0) return true;
  }
}

}  // namespace

void PutWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(word >> shift));
}

FakeGateway::FakeGateway(Answer answer) : answer_(std::move(answer)) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 4) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error("fake gateway: cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
  thread_.detach();
}

void FakeGateway::serve() {
  for (;;) {
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    converse(connection);
    close(connection);
  }
}

void FakeGateway::converse(int connection) {
  std::vector<std::uint8_t> record;
  while (ReadRecord(connection, record)) {
    if (record.size() < kProcOffset + 4) return;
    std::vector<std::uint8_t> reply = {0, 0, 0, 0};  // record mark, filled in below
    PutWord(reply, Word(record, 0));                 // the caller's xid
    if (!answer_(Word(record, kProcOffset), reply)) return;
    const auto length = static_cast<std::uint32_t>(reply.size() - 4) | kLastFragment;
    for (int i = 0; i < 4; ++i) reply[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    if (!WriteAll(connection, reply)) return;
  }
}

}  // namespace kxfuzz
