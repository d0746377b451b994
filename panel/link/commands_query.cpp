// The command procedures that query the instrument and decode its reply.
#include <algorithm>
#include <string>

#include "link/command_support.h"
#include "link/commands.h"
#include "link/errors.h"
#include "link/number_text.h"
#include "link/reports.h"
#include "link/transactions.h"

namespace panel {

using commands::Query;
using commands::QueryWhole;

namespace {

constexpr std::int32_t kNumberReply = 8;
constexpr std::int32_t kAttenuatorReply = 6;
constexpr std::int32_t kInputModeReply = 2;
constexpr std::int32_t kNameReply = 8;
constexpr std::int32_t kVersionReply = 12;
constexpr std::int32_t kSystemReply = 32;
constexpr int kSystemMapChars = 16;
constexpr int kBitsPerChar = 8;
constexpr std::int32_t kSampleBytes = 2;
constexpr char kVariableGainMark = '*';

unsigned Code(char c) { return static_cast<unsigned char>(c); }

// Samples come high byte first as a two's-complement 16-bit value.
std::int16_t Sample(const std::string& reply, std::size_t at) {
  const unsigned v = Code(reply[at]) * 256U + Code(reply[at + 1]);
  return static_cast<std::int16_t>(v > 32767U ? static_cast<int>(v) - 65536 : static_cast<int>(v));
}

void QueryNumber(InstrumentLink& link, std::string_view text, std::int32_t lCount, float& value) {
  std::string reply;
  Query(link, text, reply, lCount);
  value = ToSingle(NumberScan(reply));
}

}  // namespace

void kx81GetAttenuator(InstrumentLink& link, float& sngAtten) {
  QueryNumber(link, "X?", kAttenuatorReply, sngAtten);
}

void kx81GetExcI(InstrumentLink& link, float& sngExc) { QueryNumber(link, "I?", kNumberReply, sngExc); }

void kx81GetExcV(InstrumentLink& link, float& sngExc) { QueryNumber(link, "V?", kNumberReply, sngExc); }

void kx81GetFilter(InstrumentLink& link, float& sngFreq) {
  QueryNumber(link, "F?", kNumberReply, sngFreq);
}

void kx81GetGain(InstrumentLink& link, float& sngGain, std::int16_t& bVariable) {
  std::string reply;
  Query(link, "G?", reply, kNumberReply);
  // A starred reply ("*12.3456") is a variable gain.
  const bool variable = reply.front() == kVariableGainMark;
  const double gain = NumberScan(variable ? std::string_view(reply).substr(1) : reply);
  sngGain = ToSingle(gain);
  bVariable = variable ? kTrue : kFalse;
}

void kx81GetInputMode(InstrumentLink& link, std::int16_t& iMode) {
  std::string reply;
  Query(link, "C2?", reply, kInputModeReply);
  iMode = -1;
  for (std::size_t i = 0; i < commands::kInputModes.size(); ++i) {
    if (reply == commands::kInputModes[i].reply) {
      iMode = static_cast<std::int16_t>(i);
    }
  }
}

void kx81GetModelNumber(InstrumentLink& link, std::string& sModel) {
  Query(link, "Q56", sModel, kNameReply);
}

void kx81GetSerialNumber(InstrumentLink& link, std::string& sSerial) {
  Query(link, "Q57", sSerial, kNameReply);
}

void kx81GetSystemVersion(InstrumentLink& link, std::string& sVersion) {
  Query(link, "Q0", sVersion, kVersionReply);
}

void kx81GetOpMode(InstrumentLink& link, std::int16_t& iOpMode) {
  std::string reply;
  Query(link, "C1D?", reply, 1);
  iOpMode = static_cast<std::int16_t>(Code(reply[0]));
}

void kx81GetSystem(InstrumentLink& link, std::array<std::int16_t, kSlotCount>& bInstalled) {
  std::string reply(kSystemReply, ' ');
  SendPolledQuery(link, "Q2", reply, kSystemReply);
  ReportCommandError(link);
  // 128 presence flags, eight per character, lowest bit first; the last 16 characters are
  // not used. A character that never arrived is still the blank the buffer was filled
  // with, whose bit 5 would invent a card in every eighth slot: it counts as no card.
  const int arrived = std::clamp<int>(link.lRecvCount, 0, kSystemMapChars);
  for (int i = 0; i < kSystemMapChars; ++i) {
    const unsigned flags = i < arrived ? Code(reply[static_cast<std::size_t>(i)]) : 0U;
    for (int j = 0; j < kBitsPerChar; ++j) {
      const bool present = (flags & (1U << j)) != 0;
      bInstalled[static_cast<std::size_t>(i * kBitsPerChar + j)] = present ? kTrue : kFalse;
    }
  }
}

void kx81GetTable(InstrumentLink& link, std::int16_t iTable, std::span<float> sngTable) {
  const auto size = commands::Row(commands::kTableSizes, static_cast<std::int16_t>(iTable - 1));
  if (!size) {
    return;
  }
  std::string reply;
  Query(link, "Q5" + SignedIntText(iTable), reply, *size);
  const auto entries = static_cast<std::size_t>(*size / commands::kTableEntryWidth);
  for (std::size_t i = 0; i < entries; ++i) {
    if (i >= sngTable.size()) {
      RaiseError(kErrSubscriptOutOfRange);
    }
    const auto entry = std::string_view(reply).substr(i * commands::kTableEntryWidth,
                                                      commands::kTableEntryWidth);
    sngTable[i] = ToSingle(NumberScan(entry));
  }
}

void kx81ReadData(InstrumentLink& link, std::int16_t& iSample) {
  std::string reply;
  QueryWhole(link, "R1D1", reply, kSampleBytes);
  iSample = Sample(reply, 0);
}

void kx81ReadData128(InstrumentLink& link, std::array<std::int16_t, kBlockSamples>& iSamples) {
  std::string reply;
  QueryWhole(link, "R1D128", reply, kBlockSamples * kSampleBytes);
  for (std::size_t i = 0; i < iSamples.size(); ++i) {
    iSamples[i] = Sample(reply, i * kSampleBytes);
  }
}

}  // namespace panel
