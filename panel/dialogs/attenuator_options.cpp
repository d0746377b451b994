#include "attenuator_options.h"

namespace panel::dialogs {

int AttenuatorOptionFor(float value) {
  for (int i = 0; i < kAttenuatorOptionCount; ++i) {
    if (kAttenuation[static_cast<std::size_t>(i)] == value) {
      return i;
    }
  }
  return -1;
}

}  // namespace panel::dialogs
