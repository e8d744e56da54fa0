/*
 * Runs the command line's commands inside the test process and turns their text output into lines
 * and rows that tests can check. Cli parses the arguments, sends them to the list, partitions or
 * recover runner with string streams standing in for standard output and error, and returns the
 * status with both texts. Lines and TsvRows split that output. TempDir gives each test a folder
 * path cleared of earlier runs.
 */
#include "cli_run.h"

#include <sstream>

#include "cli/cli_options.h"
#include "cli/device_commands.h"
#include "cli/list_command.h"
#include "cli/recover_command.h"
#include "remove_tree.h"
#include "test_system.h"

namespace velmora::cli {

CliRun Cli(std::vector<std::string> args) {
  std::string error;
  const auto options = ParseCommandLine(args, error);
  // A command line the parser refuses gives kExitUsage, empty output, and the parser's message as
  // the error text.
  if (!options) return {kExitUsage, "", error};
  std::ostringstream out, err;
  // Any parsed command other than list or partitions is run as recover.
  const int status = options->command == "list"         ? RunList(*options, out, err)
                     : options->command == "partitions" ? RunPartitions(*options, out, err)
                                                        : RunRecover(*options, out, err);
  return {status, out.str(), err.str()};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::filesystem::path TempDir(const std::string& name) {
  const std::filesystem::path dir = velmora::testing::TempPath("cli-" + name);
  // Only removes what an earlier run left. The folder is not created, so a test that needs it must
  // create it itself.
  velmora::testing::RemoveTree(dir);
  return dir;
}

std::vector<std::map<std::string, std::string>> TsvRows(const std::string& text) {
  std::vector<std::map<std::string, std::string>> rows;
  std::vector<std::string> header;
  for (const std::string& line : Lines(text)) {
    // Starting with one empty field makes a line with no tab a single field, and "a\t\tb" three
    // fields with an empty middle one.
    std::vector<std::string> fields{""};
    for (const char c : line) {
      if (c == '\t') fields.emplace_back();
      else fields.back() += c;
    }
    // The first line, the header, supplies the keys for every later row.
    if (header.empty()) {
      header = fields;
      continue;
    }
    std::map<std::string, std::string> row;
    // Fields past the header's width are dropped, and a short row simply lacks the later keys.
    for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i) row[header[i]] = fields[i];
    rows.push_back(row);
  }
  return rows;
}

}  // namespace velmora::cli
