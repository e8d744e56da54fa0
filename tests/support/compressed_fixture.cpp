/*
 * Locates the NTFS-compressed fixture volumes inside the fixture folder and reads each volume's
 * manifest.tsv into CompressedCase rows and its expected/<entry>.data files into bytes. The
 * manifest's first line is a header and is skipped. Each later line is split at tabs, and its
 * first nine fields fill a row in order.
 */
#include "compressed_fixture.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "fixture_volume.h"

namespace velmora::testing {

namespace {

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) fields.push_back(field);
  // getline gives no field after a trailing tab, so an empty one is added: "a\t" gives {"a", ""}.
  if (!line.empty() && line.back() == '\t') fields.emplace_back();
  return fields;
}

}  // namespace

std::vector<std::string> CompressedVolumes() { return {"cluster-4096", "cluster-512"}; }

std::filesystem::path CompressedVolumeDir(const std::string& volume) {
  return FixtureDir("ntfs-compressed") / volume;
}

std::vector<CompressedCase> ReadCompressedManifest(const std::string& volume) {
  std::ifstream in(CompressedVolumeDir(volume) / "manifest.tsv");
  if (!in) throw std::runtime_error("no manifest for " + volume);
  std::string line;
  std::getline(in, line);
  std::vector<CompressedCase> rows;
  while (std::getline(in, line)) {
    const auto f = SplitTabs(line);
    // Lines with fewer than nine fields are skipped; a number field that does not parse makes
    // stoull throw.
    if (f.size() < 9) continue;
    CompressedCase row;
    row.entry = std::stoull(f[0]);
    row.caseName = f[1];
    row.deleted = f[2] == "1";
    row.name = f[3];
    row.size = std::stoull(f[4]);
    row.sha256 = f[5];
    row.units = std::stoull(f[6]);
    row.kinds = f[7];
    row.runs = f[8];
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::byte> CompressedExpectedData(const std::string& volume, std::uint64_t entry) {
  return ReadWholeFile(CompressedVolumeDir(volume) / "expected" / (std::to_string(entry) + ".data"));
}

}  // namespace velmora::testing
