/*
 * Formats RowStore rows for the list output, either as TSV with a header line or as a JSON array
 * of objects. Columns come in a fixed order: the store's texts from kFields, the raw times from
 * kTimeFields through member pointers, the extras from ExtraColumns, and then origin/offset and
 * end when the constructor asked for them. Begin, Row for each row, then End must be called in
 * that order. Begin writes the header or the opening bracket, and `first_` decides whether a JSON
 * row needs a leading comma. The header in Begin and the values in Row must list the same columns
 * in the same order.
 */
#include "cli/row_output.h"

#include <algorithm>
#include <cstdio>

#include "search/carving/carved_file.h"
#include "search/date_text.h"

namespace velmora::cli {

namespace {

// `number` marks the columns JSON writes unquoted, straight from the store's text.
struct Field {
  const char* key;
  RowColumn column;
  bool number;
};

// Columns that the command line shows and the window does not: the data's
// own times from $STANDARD_INFORMATION.
struct TimeField {
  const char* key;
  // A pointer to a FoundRow member, read as row.*time.
  std::uint64_t FoundRow::*time;
};

constexpr TimeField kTimeFields[] = {
    {"data_modified", &FoundRow::modificationTime},
    {"accessed", &FoundRow::accessTime},
};

// This order is the column order of both the header and every row; `key` is both the TSV header
// name and the JSON key.
constexpr Field kFields[] = {
    {"index", RowColumn::kItemIndex, true},     {"name", RowColumn::kFileName, false},
    {"attributes", RowColumn::kAttributes, false}, {"clusters", RowColumn::kClusters, true},
    {"size", RowColumn::kSize, true},           {"created", RowColumn::kCreated, false},
    {"modified", RowColumn::kModified, false},  {"path", RowColumn::kFolder, false},
};

// kMft and any value not listed fall through to "mft".
const char* OriginText(const FoundRow& row) {
  switch (row.Origin()) {
    case RowOrigin::kFound: return "found";
    case RowOrigin::kCarved: return "carved";
    case RowOrigin::kMft: break;
  }
  return "mft";
}

// Where a row found otherwise than in the MFT lies: its record's offset, or
// where a carved file begins.
std::string OffsetText(const FoundRow& row) {
  switch (row.Origin()) {
    // A found row's offset is its record's offset, read through Record().
    case RowOrigin::kFound: return std::to_string(row.address.Record()->Offset());
    case RowOrigin::kCarved:
      // A carved row with no pieces gets an empty offset, which JSON writes as null.
      return row.address.CarvedPieces().empty() ? std::string() : std::to_string(row.address.CarvedPieces().front().offset);
    case RowOrigin::kMft: break;
  }
  return {};
}

// How a carved file's end was found; empty for the other rows.
std::string EndText(const FoundRow& row) {
  return row.Origin() == RowOrigin::kCarved ? carving::CarvedEndName(row.carvedEnd) : "";
}

constexpr const char* kRecoverableKey = "recoverable";
constexpr const char* kStateKey = "state";
constexpr const char* kMftEntryKey = "mft_entry";
constexpr const char* kOwnerKey = "overwritten_by";

}  // namespace

void RowOutput::ExtraColumns(const FoundRow& row, std::vector<Extra>& extras) const {
  extras.clear();
  // These three extras are pushed for every row, so Begin writes their keys unconditionally;
  // overwritten_by follows only when ShowOwners set a lookup.
  extras.push_back({kRecoverableKey, RecoverablePercentText(row.recoverability), true});
  extras.push_back({kStateKey, RecoverabilityStateKey(row.recoverability.state), false});
  const std::optional<std::uint64_t> entry = row.MftEntry();
  // A row without an MFT entry gets an empty value; because the column is numeric, JSON writes it
  // as null.
  extras.push_back({kMftEntryKey, entry ? std::to_string(*entry) : std::string(), true});
  if (owners_) extras.push_back({kOwnerKey, owners_(row), false});
}

std::string RowOutput::TsvField(std::string_view value) {
  // Most names need no escaping, so they are copied once without the loop below.
  const bool plain = std::none_of(value.begin(), value.end(), [](char c) {
    return c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
  if (plain) return std::string(value);
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          char escape[8];
          // For example, byte 0x01 becomes \x01.
          std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(c));
          out += escape;
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string RowOutput::JsonString(std::string_view value) {
  std::string out = "\"";
  for (char c : value) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", u);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

void RowOutput::Begin() {
  if (format_ == OutputFormat::kJson) {
    out_ << "[";
    return;
  }
  // The header is written only for TSV; JSON has none.
  for (std::size_t i = 0; i < std::size(kFields); ++i) out_ << (i ? "\t" : "") << kFields[i].key;
  for (const TimeField& field : kTimeFields) out_ << '\t' << field.key;
  out_ << '\t' << kRecoverableKey << '\t' << kStateKey << '\t' << kMftEntryKey;
  if (owners_) out_ << '\t' << kOwnerKey;
  if (withOrigin_) out_ << "\torigin\toffset";
  if (withEnd_) out_ << "\tend";
  out_ << '\n';
}

void RowOutput::Row(const RowStore& store, const FoundRow& row) {
  if (format_ == OutputFormat::kTsv) {
    line_.clear();
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
      if (i != 0) line_ += '\t';
      line_ += TsvField(store.Text(row, kFields[i].column));
    }
    // Each time is turned into text by RowDateText.
    for (const TimeField& field : kTimeFields) line_.append(1, '\t').append(RowDateText(row, row.*field.time));
    ExtraColumns(row, extras_);
    for (const Extra& extra : extras_) line_.append(1, '\t').append(TsvField(extra.value));
    if (withOrigin_) line_.append(1, '\t').append(OriginText(row)).append(1, '\t').append(OffsetText(row));
    if (withEnd_) line_.append(1, '\t').append(EndText(row));
    line_ += '\n';
    // The whole line is built in `line_`, which is reused between rows, and written in one call.
    out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
    return;
  }
  // The first object opens on a new line with no comma; every later one is preceded by a comma.
  out_ << (first_ ? "\n  {" : ",\n  {");
  for (std::size_t i = 0; i < std::size(kFields); ++i) {
    const std::string text = store.Text(row, kFields[i].column);
    out_ << (i ? ", " : "") << '"' << kFields[i].key << "\": " << (kFields[i].number ? text : JsonString(text));
  }
  for (const TimeField& field : kTimeFields) out_ << ", \"" << field.key << "\": " << JsonString(RowDateText(row, row.*field.time));
  ExtraColumns(row, extras_);
  for (const Extra& extra : extras_) {
    const std::string value =
        !extra.number ? JsonString(extra.value) : extra.value.empty() ? std::string("null") : extra.value;
    out_ << ", \"" << extra.key << "\": " << value;
  }
  if (withOrigin_) {
    const std::string offset = OffsetText(row);
    out_ << ", \"origin\": \"" << OriginText(row) << "\", \"offset\": " << (offset.empty() ? "null" : offset);
  }
  if (withEnd_) {
    const std::string end = EndText(row);
    out_ << ", \"end\": " << (end.empty() ? "null" : JsonString(end));
  }
  out_ << "}";
  first_ = false;
}

void RowOutput::End() {
  // An array with no rows prints "[]"; otherwise the closing bracket goes on its own line. TSV
  // writes nothing at the end.
  if (format_ == OutputFormat::kJson) out_ << (first_ ? "]\n" : "\n]\n");
}

}  // namespace velmora::cli
