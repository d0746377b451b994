// Faults a test (or a rack file) can inject into the simulated 8100 to exercise the
// controller's error paths. Each rule is bounded: a count of commands it still applies to
// (kForever for no limit).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

inline constexpr int kForever = -1;

/// A message pattern: '*' matches any run of characters, '?' any one character; every other
/// character stands for itself. The whole message must match.
bool PatternMatches(std::string_view pattern, std::string_view message);

enum class ReplyFault { Short, Garbled };

struct StatusFault {
  std::string pattern;
  std::uint8_t bits = 0;   // added to the status byte of a matching command
  int count = kForever;
};

struct ReplyFaultRule {
  std::string pattern;
  ReplyFault kind = ReplyFault::Short;
  int keepBytes = 1;       // Short: bytes that still arrive before EOI
  int count = kForever;
};

struct CommandStatusFault {
  int opcode = 0;          // primitive opcode whose outcome is forced
  int slot = -1;           // -1: every slot
  std::uint16_t word = 0;  // command-status word the card then reports
  int count = kForever;
};

class Faults {
 public:
  /// The next n messages complete without a service request.
  void suppressSrq(int messages) { srqless_ = messages < 0 ? 0 : messages; }
  void addStatusBits(StatusFault rule) { status_.push_back(std::move(rule)); }
  void addReplyFault(ReplyFaultRule rule) { replies_.push_back(std::move(rule)); }
  void addCommandStatus(CommandStatusFault rule) { commandStatus_.push_back(rule); }
  void clear();

  /// Whether this message's service request is withheld; counts the message.
  bool takeSrqSuppression();
  /// Extra status bits for the message; counts each matching rule once.
  std::uint8_t takeStatusBits(std::string_view message);
  /// Applies a matching reply rule to the reply (shortening or garbling it).
  void applyReplyFault(std::string_view message, std::string& reply);
  /// A forced command-status word for the opcode on the slot, when a rule says so.
  bool takeCommandStatus(int opcode, int slot, std::uint16_t& word);

  int srqSuppressed() const { return srqless_; }

 private:
  int srqless_ = 0;
  std::vector<StatusFault> status_;
  std::vector<ReplyFaultRule> replies_;
  std::vector<CommandStatusFault> commandStatus_;
};

}  // namespace sim
