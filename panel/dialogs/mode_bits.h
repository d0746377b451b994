// The bits of a card's three mode words that the system mode dialog offers as check boxes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace panel::dialogs {

/// The three mode words of a card.
enum class ModeWord { SysMode, SysMode2, DebugMode };

inline constexpr std::uint16_t kSysModeDebug = 0x01;
inline constexpr std::uint16_t kSysModeDefault8120 = 0x80;
inline constexpr std::uint16_t kSysMode2TwelveBit = 0x01;
inline constexpr std::uint16_t kDebugEchoInput = 0x01;
inline constexpr std::uint16_t kDebugPrintMessage = 0x02;
inline constexpr std::uint16_t kDebugFormatResponse = 0x04;
inline constexpr std::uint16_t kDebugDecodeMessage = 0x08;
inline constexpr std::uint16_t kDebugChannelStrings = 0x10;
inline constexpr std::uint16_t kDebugAzroDiagnostic = 0x20;
inline constexpr std::uint16_t kDebugAbalanceDiagnostic = 0x40;
inline constexpr std::uint16_t kDebugEepromStrings = 0x80;

/// One check box: the word and bit it shows, the box's object name and its caption.
struct ModeBitBox {
  ModeWord word;
  std::uint16_t mask;
  const char* name;
  const char* caption;
};

inline constexpr int kModeBitBoxCount = 11;

/// Boxes of the system mode frame first, then the eight debug options top to bottom.
inline constexpr std::array<ModeBitBox, kModeBitBoxCount> kModeBitBoxes{{
    {ModeWord::SysMode, kSysModeDebug, "chkDebug", "Debug"},
    {ModeWord::SysMode, kSysModeDefault8120, "chkDefault8120", "Default 8120"},
    {ModeWord::SysMode2, kSysMode2TwelveBit, "chk12Bit", "12 bit output"},
    {ModeWord::DebugMode, kDebugEchoInput, "chkDebugOption0", "Echo Input"},
    {ModeWord::DebugMode, kDebugPrintMessage, "chkDebugOption1", "Print Message Received"},
    {ModeWord::DebugMode, kDebugFormatResponse, "chkDebugOption2", "Format Response"},
    {ModeWord::DebugMode, kDebugDecodeMessage, "chkDebugOption3", "Decode Message"},
    {ModeWord::DebugMode, kDebugChannelStrings, "chkDebugOption4", "Channel Strings"},
    {ModeWord::DebugMode, kDebugAzroDiagnostic, "chkDebugOption5", "Azro Diagnostic"},
    {ModeWord::DebugMode, kDebugAbalanceDiagnostic, "chkDebugOption6", "Abalance Diagnostic"},
    {ModeWord::DebugMode, kDebugEepromStrings, "chkDebugOption7", "EEPROM Strings"},
}};

/// Index of the first debug option in kModeBitBoxes.
inline constexpr int kFirstDebugOptionBox = 3;

/// The three words as the dialog holds them between reading and writing.
/// A word not yet read is 0.
struct ModeWords {
  std::array<std::int16_t, 3> value{};

  std::int16_t& operator[](ModeWord word) { return value[static_cast<std::size_t>(word)]; }
  std::int16_t operator[](ModeWord word) const { return value[static_cast<std::size_t>(word)]; }
};

/// The low byte of a word as a refusal names it (the card takes only that byte):
/// "Sys Mode = 83h", "Sys Mode 2 = 01h", "Debug Mode = A5h".
std::string ModeWordText(ModeWord word, std::int16_t value);

/// True when the box's bit is set in words.
bool ModeBitChecked(const ModeWords& words, const ModeBitBox& box);
/// Sets or clears the box's bit in its word; every other bit stays as it was.
void SetModeBit(ModeWords& words, const ModeBitBox& box, bool checked);

}  // namespace panel::dialogs
