#include "odd_gateway.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bus_test_util.h"
#include "vxi11.h"

namespace gpibdrv_test {
namespace {

// The generated dispatcher calls free functions: they find the behaviour here. One odd
// gateway at a time.
std::mutex gMutex;
OddBehaviour gBehaviour;
OddRequests gRequests;
SVCXPRT* gListener = nullptr;

constexpr auto kPollMs = 20;
constexpr auto kDrain = std::chrono::milliseconds(500);

}  // namespace

OddGateway::OddGateway() {
  const int fd = BindLoopback(port_);
  listen(fd, 4);
  {
    std::lock_guard<std::mutex> lock(gMutex);
    gBehaviour = {};
    gRequests = {};
  }
  gListener = svc_vc_create(fd, 0, 0);
  // Protocol 0: served here only, never registered with the portmapper.
  svc_register(gListener, DEVICE_CORE, DEVICE_CORE_VERSION, device_core_1, 0);
  thread_ = std::thread(&OddGateway::serve, this);
}

OddGateway::~OddGateway() {
  stopping_ = true;
  thread_.join();
  svc_destroy(gListener);
  gListener = nullptr;
}

void OddGateway::serve() {
  const auto connections = [] {
    return std::count_if(svc_pollfd, svc_pollfd + svc_max_pollfd, [](const pollfd& p) { return p.fd >= 0; }) - 1;
  };
  // On a stop, the connections a client closed are taken down first (with their memory).
  const auto drainedBy = [](std::chrono::steady_clock::time_point t) { return std::chrono::steady_clock::now() > t; };
  std::chrono::steady_clock::time_point limit{};
  while (!stopping_ || (connections() > 0 && !drainedBy(limit))) {
    if (stopping_ && limit == std::chrono::steady_clock::time_point{}) limit = std::chrono::steady_clock::now() + kDrain;
    std::vector<pollfd> watched(svc_pollfd, svc_pollfd + svc_max_pollfd);
    const int ready = poll(watched.data(), watched.size(), kPollMs);
    if (ready > 0) svc_getreq_poll(watched.data(), ready);
  }
}

void OddGateway::set(const OddBehaviour& behaviour) {
  std::lock_guard<std::mutex> lock(gMutex);
  gBehaviour = behaviour;
}

OddRequests OddGateway::requests() const {
  std::lock_guard<std::mutex> lock(gMutex);
  return gRequests;
}

}  // namespace gpibdrv_test

using gpibdrv_test::gBehaviour;
using gpibdrv_test::gMutex;
using gpibdrv_test::gRequests;

extern "C" {

bool_t create_link_1_svc(Create_LinkParms*, Create_LinkResp* result, struct svc_req*) {
  std::lock_guard<std::mutex> lock(gMutex);
  ++gRequests.links;
  *result = {gBehaviour.linkError, gRequests.links, 0, 1024};
  return TRUE;
}

bool_t device_write_1_svc(Device_WriteParms* parms, Device_WriteResp* result, struct svc_req*) {
  std::lock_guard<std::mutex> lock(gMutex);
  ++gRequests.writes;
  *result = {gBehaviour.writeError, gBehaviour.writeTakesNothing ? 0u : parms->data.data_len};
  return TRUE;
}

bool_t device_read_1_svc(Device_ReadParms*, Device_ReadResp* result, struct svc_req*) {
  std::lock_guard<std::mutex> lock(gMutex);
  ++gRequests.reads;
  static std::string data;  // lives until the reply is sent; one request at a time
  data = gBehaviour.readData;
  *result = {gBehaviour.readError, gBehaviour.readReason, {static_cast<u_int>(data.size()), data.data()}};
  return TRUE;
}

bool_t device_readstb_1_svc(Device_GenericParms*, Device_ReadStbResp* result, struct svc_req*) {
  *result = {0, 0x40};
  return TRUE;
}

bool_t device_docmd_1_svc(Device_DocmdParms* parms, Device_DocmdResp* result, struct svc_req*) {
  std::lock_guard<std::mutex> lock(gMutex);
  static char answer[2];
  answer[0] = 0;
  answer[1] = 0;
  if (parms->cmd == VXI11_DOCMD_BUS_STATUS) {
    ++gRequests.busStatus;
    answer[1] = gBehaviour.srqAsserted ? 1 : 0;
  }
  *result = {0, {2, answer}};
  return TRUE;
}

bool_t create_intr_chan_1_svc(Device_RemoteFunc*, Device_Error* result, struct svc_req*) {
  std::lock_guard<std::mutex> lock(gMutex);
  ++gRequests.interruptChannels;
  *result = {VXI11_ERR_NOT_SUPPORTED};
  return TRUE;
}

static bool_t Answer(Device_Error* result, int error) {
  result->error = error;
  return TRUE;
}

// What the backend never asks for here.
bool_t device_trigger_1_svc(Device_GenericParms*, Device_Error* r, struct svc_req*) { return Answer(r, 8); }
bool_t device_clear_1_svc(Device_GenericParms*, Device_Error* r, struct svc_req*) { return Answer(r, 0); }
bool_t device_remote_1_svc(Device_GenericParms*, Device_Error* r, struct svc_req*) { return Answer(r, 8); }
bool_t device_local_1_svc(Device_GenericParms*, Device_Error* r, struct svc_req*) { return Answer(r, 8); }
bool_t device_lock_1_svc(Device_LockParms*, Device_Error* r, struct svc_req*) { return Answer(r, 8); }
bool_t device_unlock_1_svc(Device_Link*, Device_Error* r, struct svc_req*) { return Answer(r, 8); }
bool_t device_enable_srq_1_svc(Device_EnableSrqParms*, Device_Error* r, struct svc_req*) { return Answer(r, 8); }
bool_t destroy_link_1_svc(Device_Link*, Device_Error* r, struct svc_req*) { return Answer(r, 0); }
bool_t destroy_intr_chan_1_svc(void*, Device_Error* r, struct svc_req*) { return Answer(r, 6); }

// The results point into static storage: nothing to free.
int device_core_1_freeresult(SVCXPRT*, xdrproc_t, caddr_t) { return 1; }

}  // extern "C"
