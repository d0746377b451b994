#include "sim/faults.h"

#include <algorithm>

namespace sim {
namespace {

constexpr char kGarbleMask = 0x5A;

// Counts one use of a rule; false once a bounded rule is used up.
template <typename Rule>
bool Use(Rule& rule) {
  if (rule.count == 0) return false;
  if (rule.count > 0) --rule.count;
  return true;
}

template <typename Rule>
void DropSpent(std::vector<Rule>& rules) {
  std::erase_if(rules, [](const Rule& r) { return r.count == 0; });
}

}  // namespace

bool PatternMatches(std::string_view pattern, std::string_view message) {
  // Iterative wildcard match with one back-tracking point: linear in practice, never
  // recursive, so any message is safe to test.
  std::size_t p = 0, m = 0, starP = std::string_view::npos, starM = 0;
  while (m < message.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == message[m])) {
      ++p, ++m;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starM = m;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      m = ++starM;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

void Faults::clear() {
  srqless_ = 0;
  status_.clear();
  replies_.clear();
  commandStatus_.clear();
}

bool Faults::takeSrqSuppression() {
  if (srqless_ == 0) return false;
  --srqless_;
  return true;
}

std::uint8_t Faults::takeStatusBits(std::string_view message) {
  std::uint8_t bits = 0;
  for (StatusFault& rule : status_) {
    if (PatternMatches(rule.pattern, message) && Use(rule)) bits |= rule.bits;
  }
  DropSpent(status_);
  return bits;
}

void Faults::applyReplyFault(std::string_view message, std::string& reply) {
  for (ReplyFaultRule& rule : replies_) {
    if (!PatternMatches(rule.pattern, message) || !Use(rule)) continue;
    if (rule.kind == ReplyFault::Short) {
      reply.resize(std::min(reply.size(), static_cast<std::size_t>(std::max(rule.keepBytes, 1))));
    } else {
      // Garbled: every byte changed, length and EOI as usual.
      for (char& c : reply) c = static_cast<char>(c ^ kGarbleMask);
    }
    break;
  }
  DropSpent(replies_);
}

bool Faults::takeCommandStatus(int opcode, int slot, std::uint16_t& word) {
  bool forced = false;
  for (CommandStatusFault& rule : commandStatus_) {
    if (rule.opcode == opcode && (rule.slot < 0 || rule.slot == slot) && Use(rule)) {
      word = rule.word;
      forced = true;
      break;
    }
  }
  DropSpent(commandStatus_);
  return forced;
}

}  // namespace sim
