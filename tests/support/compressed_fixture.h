#pragma once
// The NTFS-compressed volumes made by ntfs-3g (tests/fixtures,
// ntfs-compressed.tar.gz), extracted into the build tree, and the manifest
// of what was written to them.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora::testing {

struct CompressedCase {
  std::uint64_t entry = 0;
  std::string caseName;
  bool deleted = false;
  std::string name;
  std::uint64_t size = 0;
  std::string sha256;
  // The compression units up to the size, one letter each: C compressed,
  // U stored uncompressed, S sparse. Empty for resident data.
  std::uint64_t units = 0;
  std::string kinds;
  std::string runs;  // "lcn+count" or "sparse+count", comma-separated; "resident"
};

// The volumes in the archive: "cluster-4096" and "cluster-512".
std::vector<std::string> CompressedVolumes();
// The folder that holds the volume's volume.img, manifest.tsv and expected/.
std::filesystem::path CompressedVolumeDir(const std::string& volume);
std::vector<CompressedCase> ReadCompressedManifest(const std::string& volume);
// The bytes written to a file of the volume.
std::vector<std::byte> CompressedExpectedData(const std::string& volume, std::uint64_t entry);

}  // namespace velmora::testing
