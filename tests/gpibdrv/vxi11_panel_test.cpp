// The front panel through backend vxi11 (offscreen): its start-up maps the built-in rack behind
// our gateway as it does on the sim backend, with the same bytes on the rack and no message.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "bus_test_util.h"
#include "gateway_process.h"
#include "main/frm_panel81.h"
#include "model/system_model.h"

namespace {

using namespace gpibdrv_test;

/// Starts the panel as a technician does and returns what the mapping found.
std::size_t StartPanel() {
  panel::SystemModel model;
  panel::frmPanel81 window(model);
  window.Form_Load();
  window.show();
  QApplication::processEvents();
  return model.aChannel.size();
}

TEST(Vxi11Panel, StartUpMapsTheRackBehindTheGatewayAsOnTheSimBackend) {
  std::vector<std::string> direct;
  {
    gpibdrv::simbus::Reset();
    TraceCapture trace;
    ASSERT_EQ(StartPanel(), 7u);
    direct = trace.lines;
  }
  GatewayProcess gateway;
  ASSERT_TRUE(gateway.start()) << gateway.error();
  setenv("GPIBDRV_BACKEND", "vxi11", 1);
  setenv("GPIBDRV_VXI11_HOST", gateway.endpoint().c_str(), 1);
  gpibdrv::simbus::Reset();
  EXPECT_EQ(StartPanel(), 7u);
  gateway.stop();
  unsetenv("GPIBDRV_BACKEND");
  unsetenv("GPIBDRV_VXI11_HOST");
  gpibdrv::simbus::Reset();
  const std::vector<std::string> expected = BusBytes(direct);
  EXPECT_GT(expected.size(), 100u);
  EXPECT_EQ(BusBytes(gateway.traceLines()), expected);
}

}  // namespace
