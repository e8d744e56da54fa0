// velmora-cli: the command line of Velmora, on the same engine as the window.
#include <iostream>
#include <string>
#include <vector>

#include "cli/cat_command.h"
#include "cli/cli_options.h"
#include "cli/device_commands.h"
#include "cli/list_command.h"
#include "cli/recover_command.h"
#include "platform/console.h"

int main(int argc, char** argv) {
  using namespace velmora::cli;
  // With syncing off, the C++ streams buffer apart from C stdio; only cat is handed the C `stdout`
  // handle instead of std::cout.
  std::ios::sync_with_stdio(false);
  // Held as a local for the whole of main, so it spans every command run below.
  const velmora::Utf8Console console;
  const std::vector<std::string> args = velmora::ProgramArguments(argc, argv);
  std::string error;
  // An empty result means `error` holds the reason; it is printed with a hint and the run ends
  // with kExitUsage.
  const auto options = ParseCommandLine(args, error);
  if (!options) {
    std::cerr << "velmora-cli: " << error << "\nTry 'velmora-cli --help'.\n";
    return kExitUsage;
  }
  if (options->command == "help") {
    std::cout << UsageText();
    return kExitOk;
  }
  if (options->command == "list") return RunList(*options, std::cout, std::cerr);
  if (options->command == "cat") return RunCat(*options, stdout, std::cerr);
  if (options->command == "recover") return RunRecover(*options, std::cout, std::cerr);
  if (options->command == "partitions") return RunPartitions(*options, std::cout, std::cerr);
  // Any command not matched above runs drives.
  return RunDrives(std::cout, std::cerr);
}
