#include "sim/instrument_factory.h"

#include "sim/default_rack.h"
#include "sim/rack_file.h"

namespace sim {

SimSetup MakeInstrument(const std::string& rackFile, std::string* error) {
  SimSetup setup;
  if (rackFile.empty()) {
    setup.device = std::make_shared<Rack>(DefaultRack());
    return setup;
  }
  auto file = LoadRackFile(rackFile, error);
  if (!file) return setup;
  setup.device = std::make_shared<Rack>(std::move(file->rack));
  setup.board = file->board;
  setup.boardNotCic = file->boardNotCic;
  return setup;
}

}  // namespace sim
