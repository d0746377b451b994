// The status line's texts for every way a mapping can end, without a window.
#include "main/mapping_status.h"

#include <gtest/gtest.h>

#include "link/gpib_device.h"

namespace panel {
namespace {

LinkTarget Target(std::string backend, std::string rackFile = {}) {
  LinkTarget t;
  t.backend = std::move(backend);
  t.rackFile = std::move(rackFile);
  t.address = 29;
  return t;
}

MappingOutcome NotFound(std::int16_t status, std::int16_t iberr = 0) {
  MappingOutcome o;
  o.iFindStatus = status;
  o.iberr = iberr;
  return o;
}

MappingOutcome Mapped(int channels, std::vector<std::int16_t> incomplete = {}) {
  MappingOutcome o;
  o.bOnline = true;
  o.iChannels = channels;
  o.incomplete = std::move(incomplete);
  return o;
}

MappingOutcome Stopped(int channels, std::int16_t slot, std::string failure) {
  MappingOutcome o = Mapped(channels);
  o.iSlot = slot;
  o.failure = std::move(failure);
  return o;
}

TEST(StatusLine, NamesWhatThePanelTalksToAndWhatTheMappingFound) {
  struct Case {
    LinkTarget target;
    MappingOutcome outcome;
    const char* line;
  };
  MappingOutcome keptList = NotFound(kFindNoListener);
  keptList.bKeptList = true;
  const Case cases[] = {
      {Target("sim"), Mapped(7), "Board 0, address 29, sim backend, built-in rack: 7 channels."},
      {Target("sim", "/racks/lab.json"), Mapped(1),
       "Board 0, address 29, sim backend, rack file /racks/lab.json: 1 channel."},
      {Target("linux-gpib"), Mapped(3, {5, 8}),
       "Board 0, address 29, linux-gpib backend: 3 channels; the settings of slots 5, 8 could "
       "not all be read, so they are not shown."},
      {Target("sim"), Mapped(0), "Board 0, address 29, sim backend, built-in rack: the system "
                                 "reports no card in any slot."},
      {Target("sim"), keptList,
       "Board 0, address 29, sim backend, built-in rack: no system found. Nothing answers at "
       "address 29. Check the address (Gpib, Configure...) and that the instrument is on, then "
       "map again (Remap, System). The list shows the channels of the last mapping."},
      {Target("sim", "/tmp/bad.json"), NotFound(kFindFailed, 0),
       "Board 0, address 29, sim backend, rack file /tmp/bad.json: no system found. The board "
       "driver is not working (EDVR): it could not use the rack file; its message on the "
       "standard error output says why."},
      {Target("linux-gpib"), NotFound(kFindFailed, 0),
       "Board 0, address 29, linux-gpib backend: no system found. The board driver is not "
       "working (EDVR); its message on the standard error output says why."},
      {Target("linux-gpib"), NotFound(kFindFailed, 4),
       "Board 0, address 29, linux-gpib backend: no system found. The board driver refused the "
       "listener search (EARG); the board may not be configured."},
      {Target("linux-gpib"), NotFound(kFindFailed, 3),
       "Board 0, address 29, linux-gpib backend: no system found. The listener search failed "
       "(iberr 3 EADR)."},
      {Target("sim"), NotFound(kFindIfcFailed, 1),
       "Board 0, address 29, sim backend, built-in rack: no system found. The board is not "
       "controller-in-charge and its interface clear failed."},
      {Target("sim"), Stopped(-1, -1, "Instrument returned error, Status Byte: 2h InvalidCommand"),
       "Board 0, address 29, sim backend, built-in rack: the system query failed: Instrument "
       "returned error, Status Byte: 2h InvalidCommand."},
      {Target("sim"), Stopped(3, 7, "GPIB error during Receive, iberr:  6 - EABO"),
       "Board 0, address 29, sim backend, built-in rack: mapping stopped at slot 7: GPIB error "
       "during Receive, iberr:  6 - EABO."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StatusLine(c.target, c.outcome), c.line);
  }
  EXPECT_EQ(NotMappedLine(Target("sim")),
            "Board 0, address 29, sim backend, built-in rack: not mapped yet; Remap, System maps "
            "the system there.");
}

TEST(StatusLine, ReportTextsOnOneLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"Instrument returned error\nStatus Byte: 2h InvalidCommand",
       "Instrument returned error, Status Byte: 2h InvalidCommand"},
      {"Instrument returned error\n", "Instrument returned error"},
      {"Status Byte: 4h InvalidParameter", "Status Byte: 4h InvalidParameter"},
      {"", ""},
  };
  for (const auto& [text, line] : cases) EXPECT_EQ(OneLine(text), line);
}

}  // namespace
}  // namespace panel
