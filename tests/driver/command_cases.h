// The tables of command texts and reply decodings, shared by the tests against the scripted
// board and those through the real board driver with the scripted instrument.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace kxtest {

/// An ASCII command: the call and the one text it sends.
struct CommandCase {
  const char* name;
  std::function<std::int32_t()> call;
  const char* text;
};

/// A primitive write: the call, its command and the command-status read that follows.
struct WriteCase {
  const char* name;
  std::function<std::int32_t()> call;
  const char* text;    // the command
  const char* status;  // the command-status read that follows
};

/// When a read primitive stores its value: before or after the command-status check.
enum class Timing { Early, OnSuccess };

/// A primitive read: the call, its command, the reply and the value it yields.
struct ReadCase {
  const char* name;
  std::function<std::int32_t(std::int16_t*)> call;
  const char* text;
  std::size_t replyLength;
  std::vector<std::uint8_t> replyAt4;
  std::int16_t value;
  Timing timing;
};

const std::vector<CommandCase>& AsciiCommandCases();
const std::vector<WriteCase>& WriteCases();
const std::vector<ReadCase>& ReadCases();

/// Failure messages name the case and its command.
inline void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name << " \"" << c.text << '"'; }
inline void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name << " \"" << c.text << '"'; }
inline void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name << " \"" << c.text << '"'; }

/// Test names from the cases' own names.
struct CaseName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return info.param.name;
  }
};

}  // namespace kxtest
