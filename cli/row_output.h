#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include <vector>

#include "cli/cli_options.h"
#include "search/row_store.h"

namespace velmora::cli {

// Writes listed rows as TSV (with a header line) or as a JSON array.
class RowOutput {
 public:
  // `withOrigin` adds the columns origin and offset (of a deep listing or a
  // content search), `withEnd` the column end (of a content search).
  RowOutput(std::ostream& out, OutputFormat format, bool withOrigin = false, bool withEnd = false)
      : out_(out), format_(format), withOrigin_(withOrigin), withEnd_(withEnd) {}
  // The path of the live file holding a row's clusters (--owners).
  using OwnerLookup = std::function<std::string(const FoundRow& row)>;

  // Adds the overwritten_by column, filled by `owners`; before Begin.
  void ShowOwners(OwnerLookup owners) { owners_ = std::move(owners); }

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
  // The columns after those of the row's texts: recoverable, state,
  // mft_entry and, with owners, overwritten_by. Values as TSV shows them; JSON quotes the texts.
  struct Extra {
    const char* key;
    std::string value;
    bool number;
  };
  void ExtraColumns(const FoundRow& row, std::vector<Extra>& extras) const;

  std::ostream& out_;
  OutputFormat format_;
  bool withOrigin_;
  bool withEnd_;
  OwnerLookup owners_;
  std::vector<Extra> extras_;
  bool first_ = true;
  std::string line_;
};

}  // namespace velmora::cli
