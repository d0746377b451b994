#include "signal_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sim {
namespace {

constexpr double kFineStepVolts = 0.1e-6;    // fine offset DAC, referred to the input
constexpr double kCoarseStepVolts = 1.0e-3;  // coarse offset DAC, at the output
constexpr double kOutputFullScaleVolts = 10.0;
constexpr double kMonitorVoltsPerVolt = 0.1; // excitation voltage monitor divider
constexpr double kMonitorVoltsPerMa = 0.1;   // excitation current monitor shunt
constexpr double kWidestFilterHz = 10000.0;  // noise figures hold at this bandwidth

double LoadMvPerV(const SignalParams& s, std::uint64_t n) {
  const double period = s.periodSamples > 0 ? s.periodSamples : 1.0;
  return s.loadMvPerV +
         s.swingMvPerV * std::sin(2.0 * std::numbers::pi * static_cast<double>(n) / period);
}

// Calibration resistor across one arm of the bridge: the step it gives, in mV/V.
double ShuntStepMvPerV(const AmplifierState& amp, int resistor) {
  const auto& r = amp.table(Table::Resistors).values;
  if (static_cast<std::size_t>(resistor) >= r.size() || r[static_cast<std::size_t>(resistor)] < 0)
    return 0.0;  // not fitted: an open circuit adds nothing
  const double rb = amp.signal.bridgeOhms;
  return 1000.0 * rb / (4.0 * (rb + r[static_cast<std::size_t>(resistor)]));
}

double BalanceMvPerV(const AmplifierState& amp) {
  if ((amp.opMode & kOpBalance) == 0) return 0.0;
  return (amp.dacs[static_cast<int>(Dac::Balance)] - kBalanceDacCentre) * kBalanceStepMvPerV;
}

double ExcitationVolts(const AmplifierState& amp) {
  if ((amp.opMode & kOpExcitation) == 0) return 0.0;
  if (amp.opMode & kOpCurrentExcitation) return amp.current * 1e-3 * amp.signal.bridgeOhms;
  return amp.voltage;
}

double InputVolts(const AmplifierState& amp, std::uint64_t n) {
  const double vb = BridgeVolts(amp);
  const double bridge = vb * 1e-3 * (RawBridgeMvPerV(amp, n) - BalanceMvPerV(amp));
  switch (amp.input) {
    case InputMode::TR: return bridge;
    case InputMode::VC: return amp.signal.vcalVolts * kAttenuatorSteps[static_cast<std::size_t>(amp.attenuator)];
    case InputMode::R1: return vb * 1e-3 * ShuntStepMvPerV(amp, 0);
    case InputMode::R2: return vb * 1e-3 * ShuntStepMvPerV(amp, 1);
    case InputMode::S1: return bridge + vb * 1e-3 * ShuntStepMvPerV(amp, 2);
    case InputMode::S2: return bridge + vb * 1e-3 * ShuntStepMvPerV(amp, 3);
    case InputMode::MV: return ExcitationVolts(amp) * kMonitorVoltsPerVolt;
    case InputMode::MI:
      return ((amp.opMode & (kOpExcitation | kOpCurrentExcitation)) ==
              (kOpExcitation | kOpCurrentExcitation)) ? amp.current * kMonitorVoltsPerMa : 0.0;
    case InputMode::MX: return vb * kMonitorVoltsPerVolt;
  }
  return 0.0;
}

// xorshift64*: small, fast and the same on every platform, so noise is repeatable.
double NextUniform(std::uint64_t& state) {
  state ^= state >> 12;
  state ^= state << 25;
  state ^= state >> 27;
  const std::uint64_t r = state * 0x2545F4914F6CDD1DULL;
  return static_cast<double>(r >> 11) * (1.0 / 9007199254740992.0) * 2.0 - 1.0;
}

// Triangular noise in -peak..peak: the sum of two uniform draws.
double Noise(std::uint64_t& state, double peak) {
  return peak * 0.5 * (NextUniform(state) + NextUniform(state));
}

}  // namespace

double BridgeVolts(const AmplifierState& amp) {
  const double v = ExcitationVolts(amp);
  if (amp.opMode & (kOpRemoteSense | kOpCurrentExcitation)) return v;
  const double rb = amp.signal.bridgeOhms;
  return v * rb / (rb + 2.0 * amp.signal.leadOhms);
}

double RawBridgeMvPerV(const AmplifierState& amp, std::uint64_t n) {
  return amp.signal.unbalanceMvPerV + LoadMvPerV(amp.signal, n);
}

double IdealCounts(const Card& card, std::uint64_t n, bool shortedInput, bool withAutoZero) {
  const AmplifierState& amp = *card.amp;
  const bool shorted = shortedInput || (amp.opMode & kOpZcal) != 0;
  const double vin = (shorted ? 0.0 : InputVolts(amp, n)) + amp.signal.inputOffsetUv * 1e-6 -
                     amp.dacs[static_cast<int>(Dac::Fine)] * kFineStepVolts;
  const double vout = vin * amp.gain + amp.signal.outputOffsetMv * 1e-3 -
                      amp.dacs[static_cast<int>(Dac::Coarse)] * kCoarseStepVolts;
  const double fs = FullScale(card.digitizer);
  double counts = vout / kOutputFullScaleVolts * fs -
                  amp.dacs[static_cast<int>(Dac::Digital)] * (fs / 32768.0);
  if (withAutoZero) counts -= amp.autoZeroCounts;
  return counts;
}

std::int16_t ClipCounts(int digitizer, double counts) {
  if (digitizer == 2) return static_cast<std::int16_t>(std::clamp(std::lround(counts), -32768L, 32767L));
  const long step = digitizer == 4 ? 16 : 1;  // left-justified: the 12 bits sit at the top
  const long c12 = std::clamp(std::lround(counts / static_cast<double>(step)), -2048L, 2047L);
  return static_cast<std::int16_t>(c12 * step);
}

std::int16_t TakeSample(Card& card) {
  AmplifierState& amp = *card.amp;
  const std::uint64_t n = amp.sampleIndex++;
  const double fs = FullScale(card.digitizer);
  const double bandwidth = std::clamp(amp.filter / kWidestFilterHz, 0.0025, 1.0);
  const double inputNoise = Noise(amp.noiseState, amp.signal.noiseUv * 1e-6 * std::sqrt(bandwidth));
  const double counts = IdealCounts(card, n, false, true) +
                        inputNoise * amp.gain / kOutputFullScaleVolts * fs +
                        Noise(amp.noiseState, amp.signal.converterNoiseCounts) * fs / 2048.0;
  return ClipCounts(card.digitizer, counts);
}

void SeedNoise(AmplifierState& amp, std::uint64_t rackSeed, int slot) {
  std::uint64_t z = (rackSeed ^ amp.signal.seed) + 0x9E3779B97F4A7C15ULL * static_cast<std::uint64_t>(slot + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  amp.noiseState = z != 0 ? z : 0x9E3779B97F4A7C15ULL;
}

}  // namespace sim
