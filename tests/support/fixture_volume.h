#pragma once
// The volumes and disks made by mkntfs and ntfs-3g (tests/fixtures,
// tests/devices/fixtures), extracted into the build tree, and the manifests
// of what was written to them.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fixture_table.h"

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
// The folder an archive was unpacked into, by the archive's name without its
// extension. Volumes ("ntfs-1k", "ntfs-4k", "ntfs-reused", "ntfs-formatted",
// "ntfs-mft-zeroed", "ntfs-mft-attrlist", "ntfs-extension-records") hold
// volume.img, manifest.tsv and expected/; the disk sets ("lost_volumes",
// "gpt_4kn") hold their images, volumes.tsv, files.tsv and expected/.
std::filesystem::path FixtureDir(const std::string& volume);
// A manifest of one of the newer fixtures, read by column name.
std::vector<FixtureRow> ReadFixtureManifest(const std::string& fixture, const std::string& table = "manifest.tsv");
// expected/<file> of a fixture: the bytes that were written.
std::vector<std::byte> ExpectedFile(const std::string& fixture, const std::string& file);
// The bytes written to a file of a volume inside a disk image of a disk set:
// expected/<image without .img>-<start sector>-<entry>.data.
std::vector<std::byte> ExpectedDiskFile(const std::string& fixture, const std::string& image,
                                        std::uint64_t startSector, std::uint64_t entry);
std::vector<ManifestRow> ReadManifest(const std::string& volume);
const ManifestRow& ManifestCase(const std::vector<ManifestRow>& rows, const std::string& caseName);
std::vector<std::byte> ReadWholeFile(const std::filesystem::path& path);
// The bytes written to a file of the volume (its unnamed stream, or a named one).
std::vector<std::byte> ExpectedData(const std::string& volume, std::uint64_t entry, const std::string& stream = "");

}  // namespace velmora::testing
