// The command procedures that send a setting; none has a reply.
#include <string>

#include "link/command_support.h"
#include "link/commands.h"
#include "link/message_box.h"
#include "link/number_text.h"

namespace panel {

using commands::Command;
using commands::Row;

void kx81DoAbal(InstrumentLink& link) { Command(link, "B1"); }

void kx81DoAzro(InstrumentLink& link) { Command(link, "B2"); }

void kx81SetAttenuator(InstrumentLink& link, float sngAtten) {
  Command(link, "X" + FourDecimalText(sngAtten));
}

void kx81SetAzroMode(InstrumentLink& link, std::int16_t iMode) {
  const auto command = Row(commands::kAzroModes, iMode);
  if (!command) {
    ShowMessage("iMode=" + SignedIntText(iMode), "kx81SetAzroMode");
    return;
  }
  Command(link, *command);
}

void kx81SetChannel(InstrumentLink& link, std::int16_t iChannel) {
  Command(link, "S" + SignedIntText(iChannel));
}

void kx81SetExcI(InstrumentLink& link, float sngExc) {
  Command(link, "I" + ShortNumberText(sngExc));
}

void kx81SetExcV(InstrumentLink& link, float sngExc) {
  Command(link, "V" + ShortNumberText(sngExc));
}

void kx81SetFilter(InstrumentLink& link, float sngFreq) {
  Command(link, "F" + WholeNumberText(sngFreq));
}

void kx81SetGain(InstrumentLink& link, float sngGain, std::int16_t bVariable) {
  Command(link, (bVariable != 0 ? "G*" : "G") + ShortNumberText(sngGain));
}

void kx81SetInputMode(InstrumentLink& link, std::int16_t iMode) {
  if (const auto mode = Row(commands::kInputModes, iMode)) {
    Command(link, mode->command);
  }
}

void kx81SetOpMode2(InstrumentLink& link, std::int16_t iWhich, std::int16_t iOn) {
  const auto command = Row(commands::kOpModeSwitches, iWhich);
  if (!command) {
    ShowMessage("What are we doing here?!");
    return;
  }
  Command(link, std::string(*command) + (iOn != 0 ? "1" : "0"));
}

void kx81SetResistor(InstrumentLink& link, std::int16_t iWhich, float sngValue) {
  const auto command = Row(commands::kResistors, iWhich);
  if (!command) {
    return;
  }
  // A negative value selects the resistor without changing its value.
  std::string text(*command);
  if (sngValue >= 0) {
    text += ShortNumberText(sngValue);
  }
  Command(link, text);
}

void kx81TweakGain(InstrumentLink& link, std::int16_t bUp) { Command(link, bUp != 0 ? "G+" : "G-"); }

}  // namespace panel
