#pragma once
#include <ostream>
#include <string_view>

#include "cli/cli_options.h"
#include "search/row_store.h"

namespace velmora::cli {

// Writes listed rows as TSV (with a header line) or as a JSON array.
class RowOutput {
 public:
  // `withOrigin` adds the columns origin and offset (of a deep listing).
  RowOutput(std::ostream& out, OutputFormat format, bool withOrigin = false)
      : out_(out), format_(format), withOrigin_(withOrigin) {}

  void Begin();
  void Row(const RowStore& store, const FoundRow& row);
  void End();

  // A value with backslash, tab, newline and carriage return escaped as \\,
  // \t, \n, \r and other control characters as \xHH, so that a name read from
  // a disk can neither break the columns nor drive a terminal.
  static std::string TsvField(std::string_view value);
  // A JSON string literal, quotes included.
  static std::string JsonString(std::string_view value);

 private:
  std::ostream& out_;
  OutputFormat format_;
  bool withOrigin_;
  bool first_ = true;
  std::string line_;
};

}  // namespace velmora::cli
