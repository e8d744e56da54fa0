#pragma once
// A manifest of the fixture generators: UTF-8, tab-separated, one header
// line naming the columns, no quoting. Values are read by column name.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::testing {

class FixtureRow {
 public:
  FixtureRow(std::shared_ptr<const std::vector<std::string>> columns, std::vector<std::string> values);

  bool Has(std::string_view column) const;
  // The value as written; throws if the table has no such column.
  const std::string& Text(std::string_view column) const;
  // A whole decimal number; throws if the value is empty or not a number.
  std::uint64_t Number(std::string_view column) const;
  // "1" is true, anything else false.
  bool Flag(std::string_view column) const;
  // The value split at `separator`; empty for an empty value.
  std::vector<std::string> List(std::string_view column, char separator) const;
  // A space-separated list of numbers (cluster or record numbers).
  std::vector<std::uint64_t> Numbers(std::string_view column) const;

 private:
  std::shared_ptr<const std::vector<std::string>> columns_;
  std::vector<std::string> values_;
};

std::vector<FixtureRow> ReadFixtureTable(const std::filesystem::path& file);

// The first row whose `column` holds `value`; throws if there is none.
const FixtureRow& FindFixtureRow(const std::vector<FixtureRow>& rows, std::string_view column,
                                 std::string_view value);

}  // namespace velmora::testing
