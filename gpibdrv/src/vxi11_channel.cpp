#include "vxi11_channel.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <rpc/pmap_prot.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace gpibdrv {
namespace {

constexpr int kPortmapperPort = 111;
constexpr std::size_t kMaxHostLength = 253;  // the longest DNS name

bool HostCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-' || c == '_';
}

/// The IPv4 address of host (VXI-11's interrupt channel knows no other family).
bool Resolve(const std::string& host, int port, sockaddr_in& address, std::string& problem) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (const int error = getaddrinfo(host.c_str(), nullptr, &hints, &found); error != 0 || !found) {
    problem = "cannot resolve " + host + ": " + gai_strerror(error);
    return false;
  }
  std::memcpy(&address, found->ai_addr, sizeof address);
  freeaddrinfo(found);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  return true;
}

/// Waits for a non-blocking connect to finish; false with problem set.
bool FinishConnect(int fd, std::chrono::milliseconds limit, std::string& problem) {
  pollfd wait{fd, POLLOUT, 0};
  const int ready = poll(&wait, 1, static_cast<int>(limit.count()));
  if (ready == 0) {
    problem = "no answer within " + std::to_string(limit.count()) + " ms";
    return false;
  }
  int error = 0;
  socklen_t length = sizeof error;
  if (ready < 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
  if (error != 0) {
    problem = std::strerror(error);
    return false;
  }
  return true;
}

timeval ToTimeval(std::chrono::milliseconds limit) {
  return {static_cast<time_t>(limit.count() / 1000), static_cast<suseconds_t>(limit.count() % 1000 * 1000)};
}

CLIENT* MakeClient(int fd, sockaddr_in& peer, rpcprog_t program, rpcvers_t version) {
  netbuf address{sizeof peer, sizeof peer, &peer};
  CLIENT* client = clnt_vc_create(fd, &address, program, version, 0, 0);
  if (client) clnt_control(client, CLSET_FD_CLOSE, nullptr);
  return client;
}

}  // namespace

namespace {

sigset_t PipeSignal() {
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  return pipe;
}

}  // namespace

QuietPipe::QuietPipe() {
  const sigset_t pipe = PipeSignal();
  pthread_sigmask(SIG_BLOCK, &pipe, &previous_);
}

void QuietPipe::drain() {
  if (heldBefore()) return;
  const sigset_t pipe = PipeSignal();
  const timespec now{0, 0};
  while (sigtimedwait(&pipe, nullptr, &now) == SIGPIPE) {
  }
}

QuietPipe::~QuietPipe() {
  if (!heldBefore()) pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

bool ParseVxi11Endpoint(std::string_view text, Vxi11Endpoint& endpoint, std::string& problem) {
  const std::size_t colon = text.find(':');
  const std::string_view host = text.substr(0, colon);
  bool good = !host.empty() && host.size() <= kMaxHostLength;
  for (const char c : host) good = good && HostCharacter(c);
  int port = 0;
  if (good && colon != std::string_view::npos) {
    const std::string_view digits = text.substr(colon + 1);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    good = ec == std::errc() && end == digits.data() + digits.size() && port >= 1 && port <= 65535;
  }
  if (!good) {
    problem = "gpibdrv: GPIBDRV_VXI11_HOST=" + std::string(text) +
              " is not host[:port] (a host name or IPv4 address, a port from 1 to 65535)";
    return false;
  }
  endpoint = {std::string(host), port};
  return true;
}

int ConnectTcp(const std::string& host, int port, std::chrono::milliseconds limit, sockaddr_in& peer,
               std::string& problem) {
  if (!Resolve(host, port, peer, problem)) return -1;
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    problem = std::string("socket: ") + std::strerror(errno);
    return -1;
  }
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const bool started = connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0 || errno == EINPROGRESS;
  if (!started) problem = std::strerror(errno);
  if (!started || !FinishConnect(fd, limit, problem)) {
    ::close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, flags);
  // A record the RPC library writes in more than one piece must not wait for an ACK.
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return fd;
}

int CoreChannel::lookUpPort(const std::string& host, std::chrono::milliseconds limit, std::string& problem) {
  sockaddr_in portmapper{};
  const int fd = ConnectTcp(host, kPortmapperPort, limit, portmapper, problem);
  if (fd < 0) {
    problem = "portmapper: " + problem;
    return 0;
  }
  CLIENT* client = MakeClient(fd, portmapper, PMAPPROG, PMAPVERS);
  if (!client) {
    ::close(fd);
    problem = "portmapper: " + std::string(clnt_spcreateerror(""));
    return 0;
  }
  ++roundTrips_;
  pmap query{DEVICE_CORE, DEVICE_CORE_VERSION, IPPROTO_TCP, 0};
  u_long port = 0;
  QuietPipe quiet;
  const enum clnt_stat status =
      clnt_call(client, PMAPPROC_GETPORT, reinterpret_cast<xdrproc_t>(xdr_pmap), reinterpret_cast<char*>(&query),
                reinterpret_cast<xdrproc_t>(xdr_u_long), reinterpret_cast<char*>(&port), ToTimeval(limit));
  clnt_destroy(client);
  if (status != RPC_SUCCESS) {
    quiet.drain();
    problem = "portmapper: " + std::string(clnt_sperrno(status));
    return 0;
  }
  if (port == 0 || port > 65535) problem = "no VXI-11 server registered with the portmapper";
  return port > 65535 ? 0 : static_cast<int>(port);
}

bool CoreChannel::open(const Vxi11Endpoint& endpoint, std::chrono::milliseconds limit, std::string& problem) {
  close();
  const int port = endpoint.port ? endpoint.port : lookUpPort(endpoint.host, limit, problem);
  if (port == 0) return false;
  const int fd = ConnectTcp(endpoint.host, port, limit, peer_, problem);
  if (fd < 0) return false;
  socklen_t length = sizeof local_;
  getsockname(fd, reinterpret_cast<sockaddr*>(&local_), &length);
  client_ = MakeClient(fd, peer_, DEVICE_CORE, DEVICE_CORE_VERSION);
  if (!client_) {
    ::close(fd);
    problem = clnt_spcreateerror("");
    return false;
  }
  return true;
}

void CoreChannel::close() {
  if (client_) clnt_destroy(client_);
  client_ = nullptr;
}

void CoreChannel::setTimeLimit(std::chrono::milliseconds limit) {
  timeval wait = ToTimeval(limit);
  clnt_control(client_, CLSET_TIMEOUT, reinterpret_cast<char*>(&wait));
}

}  // namespace gpibdrv
