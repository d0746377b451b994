// The four settings of the voltage-calibration attenuator and how a reading maps onto them.
#pragma once

#include <array>

namespace panel::dialogs {

inline constexpr int kAttenuatorOptionCount = 4;

/// Attenuation of options 0..3.
inline constexpr std::array<float, kAttenuatorOptionCount> kAttenuation{1.0f, 0.1f, 0.01f, 0.001f};

/// Captions of options 0..3.
inline constexpr std::array<const char*, kAttenuatorOptionCount> kAttenuatorCaptions{
    "1.000", "0.100", "0.010", "0.001"};

/// The option whose attenuation equals value exactly in single precision, or -1 when the
/// instrument reports a value none of them has (then no option is shown selected).
int AttenuatorOptionFor(float value);

}  // namespace panel::dialogs
