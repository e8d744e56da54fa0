/*
 * Reads a tab-separated fixture table whose first line names the columns into FixtureRow values
 * that share one column list and find values by name. ReadFixtureTable requires every non-blank
 * row to hold exactly as many values as there are columns. The row accessors throw on an unknown
 * column or on a value that is not a whole decimal number. FindFixtureRow returns a reference into
 * the given vector, which holds only while that vector lives unchanged.
 */
#include "fixture_table.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <stdexcept>

namespace velmora::testing {

namespace {

// Keeps empty pieces: "a\t\tb" gives {"a", "", "b"} and "" gives {""}. On the last piece `end` is
// npos, so substr takes the rest.
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.emplace_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::uint64_t ParseNumber(std::string_view text, std::string_view column) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars must use every character, so "12x", "-1", "" and values beyond 64 bits all throw.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
    throw std::runtime_error("column " + std::string(column) + " holds '" + std::string(text) +
                             "', not a number");
  }
  return value;
}

}  // namespace

FixtureRow::FixtureRow(std::shared_ptr<const std::vector<std::string>> columns, std::vector<std::string> values)
    : columns_(std::move(columns)), values_(std::move(values)) {}

bool FixtureRow::Has(std::string_view column) const {
  return std::find(columns_->begin(), columns_->end(), column) != columns_->end();
}

const std::string& FixtureRow::Text(std::string_view column) const {
  const auto found = std::find(columns_->begin(), columns_->end(), column);
  if (found == columns_->end()) throw std::runtime_error("no column " + std::string(column));
  // A value sits at its column's position, and ReadFixtureTable made the two vectors equal in
  // length.
  return values_[static_cast<std::size_t>(found - columns_->begin())];
}

std::uint64_t FixtureRow::Number(std::string_view column) const { return ParseNumber(Text(column), column); }

bool FixtureRow::Flag(std::string_view column) const { return Text(column) == "1"; }

std::vector<std::string> FixtureRow::List(std::string_view column, char separator) const {
  const std::string& value = Text(column);
  // An empty value gives no items, not Split's single empty piece.
  if (value.empty()) return {};
  return Split(value, separator);
}

std::vector<std::uint64_t> FixtureRow::Numbers(std::string_view column) const {
  std::vector<std::uint64_t> numbers;
  // Splits at single spaces, so a doubled space gives an empty part, which throws.
  for (const std::string& part : List(column, ' ')) numbers.push_back(ParseNumber(part, column));
  return numbers;
}

std::vector<FixtureRow> ReadFixtureTable(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::string line;
  if (!std::getline(in, line)) throw std::runtime_error(file.string() + " is empty");
  const auto columns = std::make_shared<const std::vector<std::string>>(Split(line, '\t'));
  std::vector<FixtureRow> rows;
  while (std::getline(in, line)) {
    // Blank lines are skipped. The file is opened in binary, so a CR from CRLF endings stays at
    // the end of each line's last value.
    if (line.empty()) continue;
    std::vector<std::string> values = Split(line, '\t');
    if (values.size() != columns->size()) {
      throw std::runtime_error(file.string() + ": a row has " + std::to_string(values.size()) + " values for " +
                               std::to_string(columns->size()) + " columns");
    }
    rows.emplace_back(columns, std::move(values));
  }
  return rows;
}

const FixtureRow& FindFixtureRow(const std::vector<FixtureRow>& rows, std::string_view column,
                                 std::string_view value) {
  for (const FixtureRow& row : rows) {
    if (row.Text(column) == value) return row;
  }
  throw std::runtime_error("no row with " + std::string(column) + " = " + std::string(value));
}

}  // namespace velmora::testing
