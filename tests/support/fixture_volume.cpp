/*
 * Locates fixture volumes under the build's VELMORA_FIXTURE_DIR and reads what their generators
 * recorded: manifest.tsv rows into ManifestRow, other tables through ReadFixtureTable, and
 * expected contents from each fixture's expected folder. Expected files are named by entry and
 * stream ("<entry>.data", "<entry>.<stream>.stream"), or for disk images by image stem, start
 * sector and entry. Each reader here throws std::runtime_error when its file cannot be opened.
 */
#include "fixture_volume.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace velmora::testing {

namespace {

// Used both for tab fields and for the comma list of streams; a trailing separator yields a final
// empty field.
std::vector<std::string> SplitTabs(const std::string& line, char separator = '\t') {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, separator)) fields.push_back(field);
  if (!line.empty() && line.back() == separator) fields.emplace_back();
  return fields;
}

}  // namespace

std::vector<std::string> FixtureVolumes() { return {"ntfs-1k", "ntfs-4k"}; }

std::filesystem::path FixtureDir(const std::string& volume) {
  return std::filesystem::path(VELMORA_FIXTURE_DIR) / volume;
}

std::vector<ManifestRow> ReadManifest(const std::string& volume) {
  std::ifstream in(FixtureDir(volume) / "manifest.tsv");
  if (!in) throw std::runtime_error("no manifest for " + volume);
  std::string line;
  // The header line is read and discarded.
  std::getline(in, line);
  std::vector<ManifestRow> rows;
  while (std::getline(in, line)) {
    const auto f = SplitTabs(line);
    // Rows with fewer than 13 fields are skipped; a 14th field holding the streams is optional.
    if (f.size() < 13) continue;
    ManifestRow row;
    row.entry = std::stoull(f[0]);
    row.caseName = f[1];
    row.deleted = f[2] == "1";
    row.directory = f[3] == "1";
    row.name = f[4];
    row.path = f[5];
    row.size = std::stoull(f[6]);
    // Attributes are written in hex, so "20" gives 0x20; the other numbers are decimal.
    row.attributes = static_cast<std::uint32_t>(std::stoul(f[7], nullptr, 16));
    row.clusters = std::stoull(f[8]);
    row.creation = std::stoull(f[9]);
    row.modification = std::stoull(f[10]);
    row.mftChange = std::stoull(f[11]);
    row.access = std::stoull(f[12]);
    // A comma list: "a,b" gives {"a", "b"}.
    if (f.size() > 13 && !f[13].empty()) row.streams = SplitTabs(f[13], ',');
    rows.push_back(row);
  }
  return rows;
}

const ManifestRow& ManifestCase(const std::vector<ManifestRow>& rows, const std::string& caseName) {
  for (const ManifestRow& row : rows) {
    if (row.caseName == caseName) return row;
  }
  throw std::runtime_error("no manifest case " + caseName);
}

std::vector<std::byte> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::byte> bytes(chars.size());
  for (std::size_t i = 0; i < chars.size(); ++i) bytes[i] = static_cast<std::byte>(chars[i]);
  return bytes;
}

std::vector<std::byte> ExpectedData(const std::string& volume, std::uint64_t entry, const std::string& stream) {
  // An empty stream name selects the main data: entry 5 gives "5.data", and stream "x" gives
  // "5.x.stream".
  const std::string file = std::to_string(entry) + (stream.empty() ? ".data" : "." + stream + ".stream");
  return ReadWholeFile(FixtureDir(volume) / "expected" / file);
}

std::vector<FixtureRow> ReadFixtureManifest(const std::string& fixture, const std::string& table) {
  return ReadFixtureTable(FixtureDir(fixture) / table);
}

std::vector<std::byte> ExpectedFile(const std::string& fixture, const std::string& file) {
  return ReadWholeFile(FixtureDir(fixture) / "expected" / file);
}

std::vector<std::byte> ExpectedDiskFile(const std::string& fixture, const std::string& image,
                                        std::uint64_t startSector, std::uint64_t entry) {
  // stem drops the folder and the last extension, so "disks/mbr.img" with sector 2048 and entry 36
  // gives "mbr-2048-36.data".
  const std::string stem = std::filesystem::path(image).stem().string();
  return ExpectedFile(fixture, stem + "-" + std::to_string(startSector) + "-" + std::to_string(entry) + ".data");
}

}  // namespace velmora::testing
