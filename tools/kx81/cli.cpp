#include "cli.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "board_driver.h"
#include "commands.h"
#include "file_place.h"
#include "kx81cal.h"
#include "return_code.h"

namespace kx81tool {
namespace {

// A rack file, or a bare name such as "example" that is no file here: the board driver then
// takes the rack of that name installed beside it.
CLI::Validator RackFileOrName() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        const bool bareName = value.find('/') == std::string::npos && !std::filesystem::exists(value);
        return bareName ? std::string() : CLI::ExistingFile(value);
      },
      "FILE");
}

// The bus trace's file must be one the board driver can append to: checked here, since the
// driver could only fail every routine for it.
CLI::Validator TraceFile() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        const std::string problem = value == "stderr" ? std::string() : NewFileProblem(value);
        return problem.empty() ? problem : value + ": " + problem;
      },
      "FILE|stderr");
}

void AddGlobalOptions(CLI::App& app, GlobalOptions& o) {
  app.add_option("--board", o.bus.board, "GPIB board index")->check(CLI::Range(0, 15))->capture_default_str();
  app.add_option("--address", o.bus.address, "the instrument's GPIB primary address")
      ->check(CLI::Range(0, 30))->capture_default_str();
  app.add_option("--backend", o.backend, "board driver backend (sim, linux-gpib, ...); default: GPIBDRV_BACKEND or sim");
  app.add_option("--rack", o.rack, "rack file for the sim backend, or the name of an installed rack (example); "
                                   "default: GPIBDRV_RACK or the built-in rack")
      ->check(RackFileOrName());
  app.add_option("--trace", o.trace, "bus trace: a file (appended) or stderr; default: GPIBDRV_TRACE")
      ->check(TraceFile());
  app.add_flag("--json", o.json, "machine-readable output (JSON; JSON lines for readings)");
}

// The board driver reads its settings from the environment when it starts, which is at the
// first bus call below; the options override what the environment says.
void ApplyGlobalOptions(const GlobalOptions& o) {
  if (!o.backend.empty()) setenv("GPIBDRV_BACKEND", o.backend.c_str(), 1);
  if (!o.rack.empty()) setenv("GPIBDRV_RACK", o.rack.c_str(), 1);
  if (!o.trace.empty()) setenv("GPIBDRV_TRACE", o.trace.c_str(), 1);
  LoadBoardDriver();
  kx81SetAddress(o.bus.board, o.bus.address);
}

const char* kFooter =
    "Exit codes: 0 success, 1 the instrument or the bus failed (or what it holds differs), 2 bad usage or "
    "input file.\nCH is the slot number of a card, as `kx81 map` lists them.";

// What was printed must have reached its place: an image dumped into a full disk through
// standard output is no backup, and must not end as a success.
bool OutputWritten(Streams& io) {
  errno = 0;
  io.out.flush();
  if (io.out) return true;
  io.err << "kx81: writing standard output failed" << (errno != 0 ? std::string(": ") + std::strerror(errno) : "") << '\n';
  return false;
}

// The command given so far ("kx81 eeprom restore"): the deepest subcommand that was parsed.
const CLI::App* Deepest(const CLI::App& app, std::string& path) {
  const CLI::App* at = &app;
  path = "kx81";
  while (!at->get_subcommands().empty()) {
    at = at->get_subcommands().front();
    path += " " + at->get_name();
  }
  return at;
}

// A command-line mistake in one line: what is wrong, and where the help for it is.
std::string UsageText(const CLI::App& app, const CLI::ParseError& e) {
  std::string path;
  const CLI::App* command = Deepest(app, path);
  std::string what = e.what();
  if (dynamic_cast<const CLI::RequiredError*>(&e) != nullptr && command->get_require_subcommand_min() > 0 &&
      command->get_subcommands().empty()) {
    std::string names;
    for (const CLI::App* sub : command->get_subcommands({})) names += (names.empty() ? "" : ", ") + sub->get_name();
    std::vector<std::string> left = command->remaining();
    if (left.empty()) left = app.remaining();
    what = !left.empty() ? "unknown command \"" + left.front() + "\"; " + path + " has " + names
                         : path + " needs a command: " + names;
  }
  return what + " (" + path + " --help tells more)";
}

}  // namespace

CLI::Option* AddSlotArgument(CLI::App& command, int& slot) {
  const CLI::Validator slotNumber(
      [](std::string& value) -> std::string {
        int number = -1;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
        const bool whole = error == std::errc() && end == value.data() + value.size();
        return whole && number >= 0 && number <= 127 ? std::string() : value + " is not a slot number (0..127)";
      },
      "SLOT");
  return command.add_option("CH", slot, "the card's slot (0..127)")->required()->check(slotNumber);
}

int Run(int argc, const char* const* argv, Streams io) {
  Context ctx{io, {}};
  CLI::App app("kx81: the 8100 system from the command line", "kx81");
  app.footer(kFooter);
  app.set_version_flag("--version", "kx81 " KX81_VERSION);
  app.fallthrough();
  app.require_subcommand(1);
  AddGlobalOptions(app, ctx.options);
  Commands commands;
  AddMapCommand(app, ctx, commands);
  AddChannelCommands(app, ctx, commands);
  AddReadCommand(app, ctx, commands);
  AddEepromCommands(app, ctx, commands);
  AddBackupCommand(app, ctx, commands);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) {  // --help, --version
      app.exit(e, io.out, io.err);
      return kExitOk;
    }
    io.err << "kx81: " << UsageText(app, e) << '\n';
    return kExitUsage;
  }
  try {
    ApplyGlobalOptions(ctx.options);
    commands.runParsed();
  } catch (const UsageError& e) {
    io.err << "kx81: " << e.what() << '\n';
    return kExitUsage;
  } catch (const Failure& e) {
    io.err << "kx81: " << e.what();
    if (e.code() != 0) io.err << ": " << DescribeReturnCode(e.code());
    io.err << '\n';
    return kExitFailure;
  } catch (const std::exception& e) {
    io.err << "kx81: " << e.what() << '\n';
    return kExitFailure;
  }
  return OutputWritten(io) ? kExitOk : kExitFailure;
}

}  // namespace kx81tool
