#pragma once

#include <span>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "app/morvel.h"
#include "cli/cli_host.h"

namespace talvoren {

// What a step works on: the program state and the host that answers its dialogs.
struct CliContext {
  TMorvel& morvel;
  CliHost& host;
};

// One word of the command line and what it does; args are the words that follow it.
struct CliStep {
  const char* name;
  const char* usage;  // the words after the name, for --help
  const char* help;   // one German line
  // How many of the following words the step takes (the words are those that follow it).
  std::size_t (*arity)(std::span<const std::string> following);
  // Runs the step on its arguments, which accepts() has approved; nullptr runs the command.
  void (*run)(CliContext& context, std::span<const std::string> args) = nullptr;
  // Whether the arguments are usable; nullptr accepts any.
  bool (*accepts)(std::span<const std::string> args) = nullptr;
  // The command of the command table whose step this is; nullptr for the command line's own.
  const Command* command = nullptr;

  void runOn(CliContext& context, std::span<const std::string> args) const;
};

// The steps in the order --help lists them.
std::span<const CliStep> cliSteps();

// Whether Ctrl+C stopped the last transmission.
bool interruptedByUser();

}  // namespace talvoren
