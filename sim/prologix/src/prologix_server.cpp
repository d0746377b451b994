#include "sim/prologix_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace sim::prologix {
namespace {

// The loop looks at stop() and unplug() at least this often.
constexpr auto kTick = std::chrono::milliseconds(20);
// Output a host does not read is dropped beyond this, as the adapter's buffers would hold the
// talker instead; the emulator's memory stays bounded either way.
constexpr std::size_t kMaxOutbox = 1 << 20;

std::string Problem(const char* what) {
  return std::string("prologix emulator: ") + what + ": " + std::strerror(errno);
}

void SetNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

void Close(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

std::unique_ptr<Server> Server::onPty(std::shared_ptr<gpibdrv::BusDevice> device, Flavour flavour,
                                      std::string& error) {
  std::unique_ptr<Server> server(new Server(std::move(device), flavour));
  std::array<char, 128> name{};
  termios raw{};
  ::cfmakeraw(&raw);
  if (::openpty(&server->hostFd_, &server->keepFd_, name.data(), &raw, nullptr) != 0) {
    error = Problem("cannot open a pseudo-terminal");
    return nullptr;
  }
  SetNonBlocking(server->hostFd_);
  server->path_ = name.data();
  return server;
}

std::unique_ptr<Server> Server::onTcp(std::shared_ptr<gpibdrv::BusDevice> device, Flavour flavour,
                                      std::uint16_t port, std::string& error) {
  std::unique_ptr<Server> server(new Server(std::move(device), flavour));
  server->listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int yes = 1;
  ::setsockopt(server->listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // the loopback interface only
  address.sin_port = htons(port);
  socklen_t length = sizeof address;
  if (server->listenFd_ < 0 || ::bind(server->listenFd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(server->listenFd_, 1) != 0 ||
      ::getsockname(server->listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    error = Problem("cannot listen on 127.0.0.1");
    return nullptr;
  }
  SetNonBlocking(server->listenFd_);
  server->path_ = "tcp:127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  return server;
}

Server::~Server() { closeAll(); }

void Server::closeAll() {
  Close(hostFd_);
  Close(keepFd_);
  Close(listenFd_);
}

AdapterCounts Server::counts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return emulator_.counts();
}

AdapterSettings Server::settings() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return emulator_.settings();
}

void Server::run(std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (!stopping_ && Clock::now() < end) {
    if (unplugging_.exchange(false)) {
      dropHost();
      if (listenFd_ < 0) closeAll();
    }
    std::chrono::milliseconds wait = kTick;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (const auto wake = emulator_.wakeAt()) {
        wait = std::clamp(std::chrono::ceil<std::chrono::milliseconds>(*wake - Clock::now()),
                          std::chrono::milliseconds(0), kTick);
      }
    }
    serveOnce(wait);
  }
}

void Server::serveOnce(std::chrono::milliseconds wait) {
  std::array<pollfd, 2> fds{};
  nfds_t count = 0;
  if (hostFd_ >= 0) {
    fds[count++] = {hostFd_, static_cast<short>(POLLIN | (outbox_.empty() ? 0 : POLLOUT)), 0};
  }
  if (listenFd_ >= 0) fds[count++] = {listenFd_, POLLIN, 0};
  if (count == 0) {
    ::usleep(static_cast<useconds_t>(std::chrono::microseconds(kTick).count()));
    return;
  }
  ::poll(fds.data(), count, static_cast<int>(wait.count()));
  if (listenFd_ >= 0 && (fds[count - 1].revents & POLLIN)) acceptHost();
  if (hostFd_ >= 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) readHost();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    emulator_.advance(Clock::now());
    outbox_ += emulator_.takeOutput();
  }
  if (outbox_.size() > kMaxOutbox) outbox_.erase(0, outbox_.size() - kMaxOutbox);
  writeHost();
}

void Server::acceptHost() {
  const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return;
  // One host at a time, as on the adapter: a new connection replaces the old one.
  dropHost();
  const int yes = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  hostFd_ = fd;
}

void Server::readHost() {
  std::array<std::uint8_t, 4096> buffer{};
  const ssize_t n = ::read(hostFd_, buffer.data(), buffer.size());
  if (n > 0) {
    std::lock_guard<std::mutex> lock(mutex_);
    emulator_.input(std::span(buffer.data(), static_cast<std::size_t>(n)), Clock::now());
  } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
    // The TCP host has gone; a pty master never gets here while we hold its slave.
    if (listenFd_ >= 0) dropHost();
  }
}

void Server::writeHost() {
  if (hostFd_ < 0 || outbox_.empty()) return;
  const ssize_t n = ::write(hostFd_, outbox_.data(), outbox_.size());
  if (n > 0) outbox_.erase(0, static_cast<std::size_t>(n));
}

void Server::dropHost() {
  Close(hostFd_);
  outbox_.clear();
}

}  // namespace sim::prologix
