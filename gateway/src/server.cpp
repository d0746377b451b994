#include "server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "vxi11.h"

namespace gateway {
namespace {

// How often the accept loop looks at the calls in progress for an I/O time-out.
constexpr int kTickMs = 10;
// A client that takes no reply bytes for this long is dropped rather than wait on forever.
constexpr timeval kSendTimeout{5, 0};

int Listen(const std::string& address, std::uint16_t port, std::uint16_t& bound, std::string& error) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  if (inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1) {
    error = "not an IPv4 address: " + address;
    return -1;
  }
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  socklen_t length = sizeof addr;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 64) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
    error = "cannot listen on " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return -1;
  }
  bound = ntohs(addr.sin_port);
  return fd;
}

}  // namespace

Server::Server(GatewayState& gw, RequestLog& log, ServerConfig config)
    : gw_(gw), log_(log), config_(std::move(config)) {}

Server::~Server() {
  closeAll();
  for (int fd : {coreFd_, abortFd_, wake_[0], wake_[1]}) {
    if (fd >= 0) ::close(fd);
  }
}

bool Server::open(std::string& error) {
  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  coreFd_ = Listen(config_.listen, config_.port, corePort_, error);
  if (coreFd_ < 0) return false;
  abortFd_ = Listen(config_.listen, config_.abortPort, abortPort_, error);
  if (abortFd_ < 0) return false;
  gw_.abortPort = abortPort_;
  gw_.calls = this;
  return true;
}

void Server::run() {
  pollfd fds[3] = {{coreFd_, POLLIN, 0}, {abortFd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
  while (!stopping_) {
    if (poll(fds, 3, kTickMs) < 0 && errno != EINTR) break;
    if (fds[0].revents & POLLIN) accept(coreFd_, CoreProgram());
    if (fds[1].revents & POLLIN) accept(abortFd_, AbortProgram());
    tick();
  }
  closeAll();
}

void Server::stop() {
  stopping_ = true;
  const char byte = 1;
  if (wake_[1] >= 0) [[maybe_unused]] const ssize_t ignored = ::write(wake_[1], &byte, 1);
}

void Server::accept(int listenFd, const Program& program) {
  sockaddr_in addr{};
  socklen_t length = sizeof addr;
  const int fd = accept4(listenFd, reinterpret_cast<sockaddr*>(&addr), &length, SOCK_CLOEXEC);
  if (fd < 0) return;
  const std::uint32_t peer = ntohl(addr.sin_addr.s_addr);
  const std::uint16_t port = ntohs(addr.sin_port);
  std::lock_guard<std::mutex> lock(mutex_);
  if (!config_.allow.allows(peer) || clients_.size() >= config_.maxClients) {
    log_.event(peer, port, config_.allow.allows(peer) ? "refused: too many clients" : "refused: not allowed");
    ::close(fd);
    return;
  }
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &kSendTimeout, sizeof kSendTimeout);
  auto connection = std::make_shared<Connection>(gw_, log_, program, fd, nextId_++, peer, port);
  Connection* raw = connection.get();
  clients_.push_back(Client{std::move(connection), std::thread([raw] { raw->serve(); })});
}

void Server::tick() {
  std::vector<std::shared_ptr<Connection>> running;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = clients_.begin(); it != clients_.end();) {
      if (it->connection->finished()) {
        it->thread.join();
        it = clients_.erase(it);
        continue;
      }
      running.push_back(it->connection);
      ++it;
    }
  }
  const auto now = CallControl::Clock::now();
  for (const std::shared_ptr<Connection>& connection : running) connection->checkIoDeadline(now);
}

bool Server::abort(ConnectionId connection, LinkId lid) {
  std::shared_ptr<Connection> target;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Client& client : clients_) {
      if (client.connection->id() == connection) target = client.connection;
    }
  }
  // Outside the lock: the answer may wait for the connection's socket, the accept loop must not.
  return target && target->answerEarly(lid, VXI11_ERR_ABORT);
}

void Server::closeAll() {
  std::list<Client> ending;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Client& client : clients_) client.connection->shutdown();
    ending.swap(clients_);
  }
  for (Client& client : ending) {
    if (client.thread.joinable()) client.thread.join();
  }
}

}  // namespace gateway
