#include "sim/instrument_factory.h"

namespace sim {

SimSetup MakeInstrument(const std::string& /*rackFile*/, std::string* /*error*/) { return {}; }

}  // namespace sim
