#include "connection.h"

#include <sys/socket.h>
#include <unistd.h>

#include "interrupt_channels.h"
#include "record_io.h"
#include "rpc_message.h"
#include "vxi11.h"

namespace gateway {

Connection::Connection(GatewayState& gw, RequestLog& log, const Program& program, int fd, ConnectionId id,
                       std::uint32_t peer, std::uint16_t port)
    : gw_(gw), log_(log), program_(program), fd_(fd), id_(id), peer_(peer), port_(port) {}

Connection::~Connection() { ::close(fd_); }

void Connection::serve() {
  log_.event(peer_, port_, "connected");
  std::vector<std::uint8_t> record;
  const std::size_t limit = MaxRecordBytes(gw_.limits);
  for (;;) {
    const RecordRead read = ReadRecord(fd_, record, limit);
    if (read == RecordRead::Closed) break;
    runOne(record, read == RecordRead::Truncated);
  }
  gw_.links.dropConnection(id_);
  if (gw_.interrupts) gw_.interrupts->destroy(id_);
  log_.event(peer_, port_, "closed");
  finished_ = true;
}

void Connection::runOne(std::vector<std::uint8_t>& record, bool truncated) {
  const auto start = CallControl::Clock::now();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    busy_ = true;
    answered_ = false;
    lid_ = CallLink(program_, record, xid_, proc_);
    control_.reset();
  }
  const Caller caller{.connection = id_, .peer = peer_, .control = &control_, .replyData = &replyData_};
  const CallOutcome outcome = HandleCall(gw_, caller, program_, record, truncated, reply_);
  std::lock_guard<std::mutex> lock(mutex_);
  busy_ = false;
  if (answered_) return;
  // A client that does not take its replies within the socket's send time-out is dropped.
  if (!reply_.empty() && !WriteAll(fd_, reply_)) ::shutdown(fd_, SHUT_RDWR);
  log_.request(peer_, port_, outcome, CallControl::Clock::now() - start);
}

bool Connection::answerEarly(std::optional<LinkId> lid, int error) {
  std::unique_lock<std::mutex> lock(mutex_);
  return answerLocked(lid, error);
}

bool Connection::answerLocked(std::optional<LinkId> lid, int error) {
  if (!busy_ || answered_ || (lid && lid_ != lid)) return false;
  ErrorReply(program_, proc_, xid_, error, early_);
  if (early_.empty()) return false;  // a procedure without an error reply runs to its end
  answered_ = true;
  control_.cancel();
  gw_.links.wakeWaiters();
  WriteAll(fd_, early_);
  CallOutcome outcome;
  outcome.error = error;
  outcome.lid = lid_.value_or(0);
  outcome.procedureNumber = proc_;
  outcome.procedure = error == VXI11_ERR_ABORT ? "aborted" : "timed out";
  log_.request(peer_, port_, outcome, {});
  return true;
}

void Connection::checkIoDeadline(CallControl::Clock::time_point now) {
  const std::optional<CallControl::Clock::time_point> deadline = control_.ioDeadline();
  if (!deadline || now < *deadline) return;
  // The watch never waits for a connection busy writing: it looks again at the next tick.
  std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
  if (lock) answerLocked(std::nullopt, VXI11_ERR_IO_TIMEOUT);
}

void Connection::shutdown() {
  control_.cancel();
  gw_.links.wakeWaiters();
  ::shutdown(fd_, SHUT_RDWR);
}

}  // namespace gateway
