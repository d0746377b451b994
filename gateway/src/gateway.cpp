#include "gateway.h"

#include "handlers.h"

namespace gateway {

Gateway::Gateway(const GatewaySettings& settings)
    : state_(settings.limits, settings.defaultDevice),
      srq_([this](int board) { SignalSrq(state_, board); }),
      server_(state_, log_, settings.server) {
  log_.enable(settings.log);
  state_.interrupts = &interrupts_;
  state_.srq = &srq_;
}

Gateway::~Gateway() { srq_.stop(); }

void Gateway::run() {
  server_.run();
  srq_.stop();
}

}  // namespace gateway
