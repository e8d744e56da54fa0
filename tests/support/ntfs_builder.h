#pragma once
// Builders for crafted NTFS structures: a valid MFT record or a small volume in
// memory, which a test then changes in one place.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ntfs/layout.h"
#include "platform/memory_device.h"

namespace velmora::testing {

using Bytes = std::vector<std::byte>;

// The root folder (entry 5) with sequence number 5, as mkntfs makes it.
// A file reference: the entry number with its sequence number in the top bits.
constexpr std::uint64_t FileReference(std::uint64_t entry, std::uint64_t sequence) {
  return entry | (sequence << ntfs_layout::kSequenceShift);
}
inline constexpr std::uint64_t kRootReference = FileReference(5, 5);

Bytes ToBytes(std::string_view text);
// `size` bytes that differ from place to place and by `seed`: file contents
// whose every piece can be told apart.
Bytes Pattern(std::size_t size, int seed);
Bytes Slice(const Bytes& b, std::size_t from, std::size_t length);
void Put16(Bytes& b, std::size_t offset, std::uint16_t v);
void Put32(Bytes& b, std::size_t offset, std::uint32_t v);
void Put64(Bytes& b, std::size_t offset, std::uint64_t v);
Bytes Utf16(std::u16string_view text);

// One run for EncodeRuns: `length` clusters at `lcn`, or sparse.
struct Run {
  std::uint64_t length;
  std::optional<std::uint64_t> lcn;  // nullopt: sparse
};
// A run list as NTFS stores it, with its end byte.
Bytes EncodeRuns(const std::vector<Run>& runs);

class RecordBuilder {
 public:
  explicit RecordBuilder(std::uint32_t size = 1024);

  RecordBuilder& InUse(bool inUse);
  RecordBuilder& Directory(bool directory);
  RecordBuilder& Sequence(std::uint16_t sequence);
  // The record's own MFT number in its header (VolumeBuilder::SetRecord
  // fills in the entry's where this leaves 0).
  RecordBuilder& Number(std::uint32_t number);
  RecordBuilder& BaseRecord(std::uint64_t reference);
  // The $STANDARD_INFORMATION flags that the next StandardInformation writes
  // (archive until told otherwise).
  RecordBuilder& StandardFlags(std::uint32_t flags);
  RecordBuilder& StandardInformation(std::uint64_t creation, std::uint64_t modification, std::uint64_t mftChange,
                                     std::uint64_t access,
                                     std::size_t valueLength = ntfs_layout::standard_information::kSizeNtfs30);
  RecordBuilder& FileName(std::u16string_view name, std::uint8_t nameSpace = ntfs_layout::file_name::kNamespaceWin32,
                          std::uint32_t flags = ntfs_layout::file_attribute::kArchive, std::uint64_t allocatedSize = 0,
                          std::uint64_t parent = kRootReference);
  RecordBuilder& ResidentData(const Bytes& value, std::u16string_view name = u"");
  RecordBuilder& NonResidentData(const Bytes& runList, std::uint64_t firstVcn, std::uint64_t lastVcn,
                                 std::uint64_t realSize, std::optional<std::uint64_t> initializedSize = {},
                                 std::u16string_view name = u"", std::uint16_t flags = 0);
  RecordBuilder& ResidentAttribute(std::uint32_t type, const Bytes& value, std::u16string_view name = u"");
  RecordBuilder& IndexRoot();
  // Raw bytes appended as they are, for attributes no builder call makes.
  RecordBuilder& Raw(const Bytes& attribute);

  // The record with its end marker and, unless told otherwise, its update
  // sequence applied as on disk.
  Bytes Build(bool withFixups = true) const;
  std::uint32_t Size() const { return size_; }

 private:
  std::uint32_t size_;
  std::uint16_t flags_ = ntfs_layout::record::kFlagInUse;
  std::uint16_t sequence_ = 1;
  std::uint32_t number_ = 0;
  std::uint64_t baseRecord_ = 0;
  std::uint32_t standardFlags_ = ntfs_layout::file_attribute::kArchive;
  Bytes attributes_;
};

// Writes the update sequence of a record in place, as a file system does before a write.
void ApplyFixupsForDisk(Bytes& record, std::uint16_t usn = 0x0102);

// A small volume in memory: boot sector, an MFT at `mftCluster` whose record 0
// is made for it, further records, and cluster contents.
class VolumeBuilder {
 public:
  std::uint16_t bytesPerSector = 512;
  std::uint8_t sectorsPerCluster = 8;
  std::int8_t clustersPerRecord = -10;
  std::uint64_t mftCluster = 4;
  std::uint64_t totalClusters = 256;
  std::string oemId = "NTFS    ";

  std::uint32_t ClusterSize() const { return std::uint32_t{bytesPerSector} * sectorsPerCluster; }
  std::uint32_t RecordSize() const;
  // Record `index` of the MFT (index 0 is made by Build unless set here).
  void SetRecord(std::uint64_t index, Bytes record);
  void SetCluster(std::uint64_t lcn, const Bytes& bytes);
  // Bytes of the whole device; the volume starts at `startSector` × 512.
  Bytes Build(std::uint64_t startSector = 0) const;
  Bytes BootSector() const;
  // The default record 0: "$MFT" with one run covering `records` records.
  Bytes MftRecord(std::uint64_t records) const;

 private:
  std::map<std::uint64_t, Bytes> records_;
  std::map<std::uint64_t, Bytes> clusters_;
};

}  // namespace velmora::testing
