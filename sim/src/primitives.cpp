// Binary commands: the nine-character header ("<" or ">", two hex digits of the channel's
// high part, a one-hot slot word of four digits, the opcode), argument digits, and a binary
// reply whose bytes 0..3 echo the header (high part, slot word high and low byte, opcode).
// Errors of the message itself go to the status byte; what the card makes of a well-formed
// primitive goes to its command-status word.
#include <bit>
#include <cctype>
#include <cstdlib>
#include <string>

#include "primitive_ops.h"

namespace sim {
namespace {

constexpr std::size_t kHeaderLength = 9;
constexpr int kWriteOpcodes = 0x80;

struct Header {
  bool read = false;
  unsigned high = 0;
  unsigned slotWord = 0;
  int slot = 0;
  int opcode = 0;
  std::string_view digits;
};

bool AllHex(std::string_view s) {
  for (char c : s) {
    if (std::isxdigit(static_cast<unsigned char>(c)) == 0) return false;
  }
  return true;
}

unsigned HexField(std::string_view s) {
  const std::string copy(s);
  return static_cast<unsigned>(std::strtoul(copy.c_str(), nullptr, 16));
}

std::optional<Header> ParseHeader(std::string_view m) {
  if (m.size() < kHeaderLength || (m[0] != '<' && m[0] != '>') || !AllHex(m.substr(1))) return std::nullopt;
  Header h;
  h.read = m[0] == '<';
  h.high = HexField(m.substr(1, 2));
  h.slotWord = HexField(m.substr(3, 4));
  if (std::popcount(h.slotWord) != 1) return std::nullopt;
  h.slot = static_cast<int>(h.high * 16 + static_cast<unsigned>(std::countr_zero(h.slotWord)));
  h.opcode = static_cast<int>(HexField(m.substr(7, 2)));
  h.digits = m.substr(kHeaderLength);
  return h;
}

Outcome BinaryReply(const Header& h, int length, const std::array<std::uint8_t, 8>& value,
                    std::uint8_t status) {
  Outcome o;
  o.status = status;
  if (!h.read) return o;
  o.hasReply = true;
  o.reply.assign(static_cast<std::size_t>(length), '\0');
  o.reply[0] = static_cast<char>(h.high);
  o.reply[1] = static_cast<char>(h.slotWord >> 8);
  o.reply[2] = static_cast<char>(h.slotWord & 0xFF);
  o.reply[3] = static_cast<char>(h.opcode);
  for (std::size_t i = 4; i < o.reply.size(); ++i) o.reply[i] = static_cast<char>(value[i - 4]);
  return o;
}

}  // namespace

Outcome ExecutePrimitive(Session& session, std::string_view message) {
  const auto h = ParseHeader(message);
  if (!h) return Status(kStatusInvalidCommand);
  const Primitive* p = FindPrimitive(h->opcode);
  // A read gets a reply whatever happens, so the controller's read ends; a write opcode sent
  // as a read gets the default length.
  const int length = (p && p->replyLength > 0) ? p->replyLength : kDefaultReplyLength;
  const std::array<std::uint8_t, 8> none{};
  if (p && (h->read != (p->opcode < kWriteOpcodes) ||
            static_cast<int>(h->digits.size()) < p->minDigits ||
            static_cast<int>(h->digits.size()) > p->maxDigits))
    return BinaryReply(*h, length, none, kStatusInvalidCommand);
  Card* card = session.cardAt(h->slot);
  if (card == nullptr) return BinaryReply(*h, length, none, kStatusInvalidParameter);
  if (p == nullptr) {
    card->commandStatus = kCmdUnknownOpcode;
    return BinaryReply(*h, length, none, 0);
  }
  if (p->amplifierOnly && card->kind() != CardKind::Amplifier) {
    card->commandStatus = kCmdNotOnThisCard;
    return BinaryReply(*h, length, none, 0);
  }
  PrimitiveCall call{session, *card, h->digits};
  const std::uint16_t word = p->run(call);
  if (p->opcode != 0x00) {
    card->commandStatus = word;
    session.rack.faults.takeCommandStatus(p->opcode, h->slot, card->commandStatus);
  }
  Outcome o = BinaryReply(*h, length, call.value, 0);
  o.busy = call.busy;
  return o;
}

}  // namespace sim
