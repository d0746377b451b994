// The signal chain of an amplifier channel: what its input sees in each input mode, the
// amplifier's gain and offsets, the trim DACs, the auto-zero correction and the converter.
#pragma once

#include <cstdint>

#include "sim/card.h"

namespace sim {

/// Balance DAC step, in mV/V of bridge output per count away from the centre.
inline constexpr double kBalanceStepMvPerV = 0.001;
/// Largest correction an auto-zero holds, as a fraction of the converter's full scale.
inline constexpr double kAutoZeroRange = 0.25;

/// Excitation that reaches the bridge, in volts (0 while excitation is off).
double BridgeVolts(const AmplifierState& amp);
/// Bridge output without balance, in mV/V, at converter sample n.
double RawBridgeMvPerV(const AmplifierState& amp, std::uint64_t n);
/// Noise-free converter counts of the present input at sample n, before clipping, in the
/// digitizer's reply scale; withAutoZero subtracts the correction the last auto-zero holds.
double IdealCounts(const Card& card, std::uint64_t n, bool shortedInput, bool withAutoZero);
/// Takes the next sample: ideal counts plus seeded noise, clipped to the digitizer.
std::int16_t TakeSample(Card& card);
/// Clips counts to the digitizer's range (a left-justified 12-bit type in steps of 16).
std::int16_t ClipCounts(int digitizer, double counts);
/// Seeds the noise generator of the channel in a slot.
void SeedNoise(AmplifierState& amp, std::uint64_t rackSeed, int slot);

}  // namespace sim
