// The rack-file loader on any text; a rack it accepts then answers every query and primitive
// on every slot it describes, so a value that passed the checks cannot hurt the model later.
#include <cstdint>
#include <string>

#include "rack_script.h"
#include "sim/rack_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto file = sim::ParseRackFile(text, &error);
  if (!file) {
    // Every refusal names what it refused.
    if (error.empty()) __builtin_trap();
    return 0;
  }
  sim::Rack rack(std::move(file->rack));
  kxfuzz::ExerciseRack(rack);
  return 0;
}
