// The commands of kx81, each registered as a CLI11 subcommand with the action it runs once the
// whole command line is parsed and the global options are in force.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "context.h"

namespace kx81tool {

class Commands {
 public:
  void add(CLI::App* command, std::function<void()> action) { actions_.emplace_back(command, std::move(action)); }
  /// Runs the action of the command that was given; false when none was.
  bool runParsed() const {
    for (const auto& [command, action] : actions_) {
      if (command->parsed()) {
        action();
        return true;
      }
    }
    return false;
  }

 private:
  std::vector<std::pair<CLI::App*, std::function<void()>>> actions_;
};

/// The slot argument every channel command takes.
CLI::Option* AddSlotArgument(CLI::App& command, int& slot);

void AddMapCommand(CLI::App& app, Context& ctx, Commands& commands);
void AddChannelCommands(CLI::App& app, Context& ctx, Commands& commands);
void AddReadCommand(CLI::App& app, Context& ctx, Commands& commands);
void AddEepromCommands(CLI::App& app, Context& ctx, Commands& commands);
void AddBackupCommand(CLI::App& app, Context& ctx, Commands& commands);

}  // namespace kx81tool
