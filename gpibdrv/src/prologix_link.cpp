#include "prologix_link.h"

#include <fcntl.h>
#include <netdb.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace gpibdrv::prologix {
namespace {

constexpr auto kConnectTime = std::chrono::seconds(3);
// A write that cannot go on for this long means the adapter no longer takes bytes.
constexpr auto kWriteTime = std::chrono::seconds(2);

int MillisecondsUntil(AdapterLink::Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - AdapterLink::Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

std::string Why(int error) { return std::strerror(error); }

/// Waits for events on fd until deadline; the revents, 0 at the deadline.
short WaitFor(int fd, short events, AdapterLink::Clock::time_point deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    const int n = ::poll(&entry, 1, MillisecondsUntil(deadline));
    if (n > 0) return entry.revents;
    if (n == 0) return 0;
    if (errno != EINTR) return POLLERR;
  }
}

}  // namespace

void AdapterLink::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void AdapterLink::lose(std::string& problem, const char* what) {
  problem = "gpibdrv: the prologix adapter on " + name_ + " " + what;
  close();
}

bool AdapterLink::open(const Target& target, std::string& problem) {
  close();
  name_ = DescribeTarget(target);
  return target.tcp ? connectTcp(target, problem) : openSerial(target.path, problem);
}

bool AdapterLink::openSerial(const std::string& path, std::string& problem) {
  socket_ = false;
  fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    problem = "gpibdrv: cannot open the prologix adapter " + path + ": " + Why(errno);
    return false;
  }
  termios mode{};
  if (::tcgetattr(fd_, &mode) != 0) {
    problem = "gpibdrv: " + path + " is not a serial device: " + Why(errno);
    close();
    return false;
  }
  // Raw bytes both ways: no echo, no CR/LF translation, no flow control characters.
  ::cfmakeraw(&mode);
  mode.c_cflag |= CLOCAL | CREAD;
  mode.c_cc[VMIN] = 0;
  mode.c_cc[VTIME] = 0;
  ::cfsetispeed(&mode, B115200);
  ::cfsetospeed(&mode, B115200);
  ::tcsetattr(fd_, TCSANOW, &mode);
  ::tcflush(fd_, TCIOFLUSH);
  learnSerialKind(path);
  return true;
}

void AdapterLink::learnSerialKind(const std::string& path) {
  kind_ = LinkKind::Serial;
  latencyTimer_.reset();
  struct stat device {};
  // Unix98 pseudo-terminal slaves have majors 136 to 143: an emulator, no USB in between.
  if (::fstat(fd_, &device) == 0 && S_ISCHR(device.st_mode) && major(device.st_rdev) >= 136 &&
      major(device.st_rdev) <= 143) {
    kind_ = LinkKind::Local;
    return;
  }
  // An FTDI converter's driver shows its latency timer; /dev/serial/by-id names lead there too.
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(path, error);
  if (error) return;
  std::ifstream timer("/sys/class/tty/" + real.filename().string() + "/device/latency_timer");
  int milliseconds = 0;
  if (timer >> milliseconds && milliseconds >= 0) latencyTimer_ = std::chrono::milliseconds(milliseconds);
}

void AdapterLink::learnTcpKind() {
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  kind_ = LinkKind::Network;
  latencyTimer_.reset();
  if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return;
  if (peer.ss_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&peer);
    if ((ntohl(v4->sin_addr.s_addr) >> 24) == 127) kind_ = LinkKind::Local;
  } else if (peer.ss_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&peer);
    if (IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr)) kind_ = LinkKind::Local;
  }
}

bool AdapterLink::connectTcp(const Target& target, std::string& problem) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(target.port);
  if (const int rc = ::getaddrinfo(target.host.c_str(), port.c_str(), &hints, &found); rc != 0) {
    problem = "gpibdrv: cannot find the prologix adapter " + name_ + ": " + ::gai_strerror(rc);
    return false;
  }
  socket_ = true;
  int error = ECONNREFUSED;
  for (const addrinfo* a = found; a && fd_ < 0; a = a->ai_next) {
    fd_ = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd_ < 0) continue;
    const bool started = ::connect(fd_, a->ai_addr, a->ai_addrlen) == 0 || errno == EINPROGRESS;
    socklen_t length = sizeof error;
    error = started ? 0 : errno;
    if (started && (WaitFor(fd_, POLLOUT, Clock::now() + kConnectTime) & POLLOUT) == 0) error = ETIMEDOUT;
    if (error == 0) ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length);
    if (error != 0) close();
  }
  ::freeaddrinfo(found);
  if (fd_ < 0) {
    problem = "gpibdrv: cannot connect to the prologix adapter " + name_ + ": " + Why(error);
    return false;
  }
  const int yes = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  learnTcpKind();
  return true;
}

bool AdapterLink::write(std::string_view bytes, std::string& problem) {
  const auto deadline = Clock::now() + kWriteTime;
  while (!bytes.empty()) {
    if (fd_ < 0) return false;
    // A socket whose peer has gone must not raise SIGPIPE in the host program.
    const ssize_t written =
        socket_ ? ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) : ::write(fd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno != EAGAIN && errno != EINTR) {
      const std::string why = "has gone (" + Why(errno) + ")";
      lose(problem, why.c_str());
      return false;
    }
    if ((WaitFor(fd_, POLLOUT, deadline) & POLLOUT) == 0) {
      lose(problem, "takes no more bytes");
      return false;
    }
  }
  return true;
}

AdapterLink::Wait AdapterLink::read(std::string& into, Clock::time_point deadline, std::string& problem) {
  std::array<char, 4096> buffer{};
  while (fd_ >= 0) {
    const short events = WaitFor(fd_, POLLIN, deadline);
    if (events == 0) return Wait::Quiet;
    const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
    if (n > 0) {
      into.append(buffer.data(), static_cast<std::size_t>(n));
      return Wait::Data;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR) && (events & (POLLHUP | POLLERR)) == 0) continue;
    // End of file on the socket, or EIO on a serial device whose USB adapter was pulled.
    const std::string why = n == 0 ? "has closed the connection" : "has gone (" + Why(n < 0 ? errno : EIO) + ")";
    lose(problem, why.c_str());
  }
  return Wait::Lost;
}

bool AdapterLink::hungUp() const {
  if (fd_ < 0) return false;
  pollfd entry{fd_, static_cast<short>(POLLIN | POLLRDHUP), 0};
  return ::poll(&entry, 1, 0) > 0 && (entry.revents & (POLLHUP | POLLERR | POLLRDHUP | POLLNVAL)) != 0;
}

std::string AdapterLink::drain() {
  std::string stale;
  std::array<char, 4096> buffer{};
  // A port that never stops talking is drained of this much at a time, not forever.
  constexpr std::size_t kMostStale = 256 * 1024;
  while (fd_ >= 0 && stale.size() < kMostStale) {
    const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
    if (n <= 0) break;
    stale.append(buffer.data(), static_cast<std::size_t>(n));
  }
  return stale;
}

}  // namespace gpibdrv::prologix
