#pragma once
// The volumes made by mkntfs and ntfs-3g (tests/fixtures), extracted into the
// build tree, and the manifest of what was written to them.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora::testing {

struct ManifestRow {
  std::uint64_t entry = 0;
  std::string caseName;
  bool deleted = false;
  bool directory = false;
  std::string name;
  std::string path;
  std::uint64_t size = 0;
  std::uint32_t attributes = 0;
  std::uint64_t clusters = 0;
  std::uint64_t creation = 0, modification = 0, mftChange = 0, access = 0;
  std::vector<std::string> streams;
};

// The names of the fixture volumes: "ntfs-1k" and "ntfs-4k".
std::vector<std::string> FixtureVolumes();
// The folder that holds volume.img, manifest.tsv and expected/.
std::filesystem::path FixtureDir(const std::string& volume);
std::vector<ManifestRow> ReadManifest(const std::string& volume);
const ManifestRow& ManifestCase(const std::vector<ManifestRow>& rows, const std::string& caseName);
std::vector<std::byte> ReadWholeFile(const std::filesystem::path& path);
// The bytes written to a file of the volume (its unnamed stream, or a named one).
std::vector<std::byte> ExpectedData(const std::string& volume, std::uint64_t entry, const std::string& stream = "");

}  // namespace velmora::testing
