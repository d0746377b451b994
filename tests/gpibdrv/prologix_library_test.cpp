// The KX81CAL library's representative calls of every family over backend prologix, against
// the adapter emulator in front of the built-in rack on a pty and on TCP: each call returns
// what it returns on the sim backend, and the rack receives the same messages, polls and
// clears in the same order.
#include <gtest/gtest.h>

#include "kx81cal.h"
#include "kxtest/adapter_session.h"
#include "kxtest/library_calls.h"
#include "kxtest/recording_device.h"
#include "gpibdrv/sim_bus.h"
#include "sim/default_rack.h"
#include "sim/rack.h"

namespace {

using kxtest::Transport;

struct CallRecord {
  std::string result;
  std::vector<std::string> events;
  bool operator==(const CallRecord&) const = default;
};

void PrintTo(const CallRecord& record, std::ostream* os) {
  *os << record.result << " after";
  for (const std::string& event : record.events) *os << " " << testing::PrintToString(event);
}

std::shared_ptr<kxtest::RecordingDevice> FreshRack() {
  return std::make_shared<kxtest::RecordingDevice>(std::make_shared<sim::Rack>(sim::DefaultRack()));
}

std::vector<CallRecord> RunAll(kxtest::RecordingDevice& rack) {
  kx81SetAddress(0, 29);
  std::vector<CallRecord> records;
  for (const kxtest::LibraryCall& call : kxtest::RepresentativeLibraryCalls()) {
    rack.clearEvents();
    const std::string result = call.run();
    records.push_back({result, rack.events()});
  }
  return records;
}

class PrologixLibrary : public ::testing::TestWithParam<Transport> {};

TEST_P(PrologixLibrary, EveryFamilyReachesTheRackAsOnTheSimBackend) {
  const auto simRack = FreshRack();
  gpibdrv::simbus::Reset();
  gpibdrv::simbus::InstallDevice(0, simRack);
  const std::vector<CallRecord> onSim = RunAll(*simRack);
  gpibdrv::simbus::Reset();

  const auto rack = FreshRack();
  kxtest::AdapterSession adapter(rack, GetParam(), sim::prologix::Flavour::Genuine, std::chrono::milliseconds(2000));
  const std::vector<CallRecord> onAdapter = RunAll(*rack);
  const auto& calls = kxtest::RepresentativeLibraryCalls();
  ASSERT_EQ(onAdapter.size(), calls.size());
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(onAdapter[i], onSim[i]) << calls[i].family << " " << calls[i].name;
    EXPECT_EQ(onAdapter[i].result.substr(0, 8), std::string(calls[i].family) == "refused" ? "00040040" : "00000000")
        << calls[i].name;
  }
}

INSTANTIATE_TEST_SUITE_P(Transports, PrologixLibrary, ::testing::Values(Transport::Pty, Transport::Tcp),
                         [](const auto& info) { return kxtest::TransportName(info.param); });

}  // namespace
