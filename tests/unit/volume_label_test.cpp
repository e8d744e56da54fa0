// The volume label, read from $Volume without loading the MFT.
#include "ntfs/volume_label.h"

#include <gtest/gtest.h>

#include <functional>

#include "ntfs_builder.h"
#include "platform/memory_device.h"

namespace velmora {
namespace {

using testing::Bytes;
using testing::RecordBuilder;
using testing::Utf16;
using testing::VolumeBuilder;

// NTFS attribute type code for $VOLUME_NAME.
constexpr std::uint32_t kVolumeNameType = 0x60;
// The volume starts at sector 63 and not at 0, so the reader must add the partition offset it is
// given.
constexpr std::uint64_t kStartSector = 63;

Bytes VolumeRecord(std::u16string_view label) {
  return RecordBuilder().FileName(u"$Volume").ResidentAttribute(kVolumeNameType, Utf16(label)).Build();
}

TEST(VolumeLabel, IsReadFromTheVolumeEntryOrIsEmpty) {
  struct Case {
    const char* what;
    std::function<void(VolumeBuilder&, Bytes& disk)> make;
    std::string label;
  };
  // Partition start plus 4 * 4096 plus record 3 at 1024 bytes each. This assumes the builder's
  // defaults put the MFT there.
  const std::uint64_t volumeRecordAt = kStartSector * 512 + 4 * 4096 + 3 * 1024;
  const Case cases[] = {
      {"a label", [](VolumeBuilder& v, Bytes&) { v.SetRecord(3, VolumeRecord(u"USBDATA")); }, "USBDATA"},
      {"outside Latin-1", [](VolumeBuilder& v, Bytes&) { v.SetRecord(3, VolumeRecord(u"Фото 😀")); }, "Фото 😀"},
      {"an empty label", [](VolumeBuilder& v, Bytes&) { v.SetRecord(3, VolumeRecord(u"")); }, ""},
      {"no $VOLUME_NAME", [](VolumeBuilder& v, Bytes&) { v.SetRecord(3, RecordBuilder().FileName(u"$Volume").Build()); },
       ""},
      {"no record 3", [](VolumeBuilder&, Bytes&) {}, ""},
      {"not NTFS", [](VolumeBuilder& v, Bytes&) { v.oemId = "EXFAT   "; }, ""},
      {"bytes per sector 0",
       [](VolumeBuilder& v, Bytes& disk) {
         v.SetRecord(3, VolumeRecord(u"USBDATA"));
         disk = v.Build(kStartSector);
         // Boot sector offset 0x0B holds the bytes per sector. A value of 0 must stop the read
         // before it is used in any arithmetic.
         testing::Put16(disk, kStartSector * 512 + 0x0B, 0);
       },
       ""},
      {"MFT past the device",
       [](VolumeBuilder& v, Bytes& disk) {
         v.SetRecord(3, VolumeRecord(u"USBDATA"));
         disk = v.Build(kStartSector);
         // Boot sector offset 0x30 holds the MFT's starting cluster. Cluster 2^40 lies far beyond
         // the in-memory disk.
         testing::Put64(disk, kStartSector * 512 + 0x30, 1ULL << 40);
       },
       ""},
      {"MFT cluster that overflows",
       [](VolumeBuilder& v, Bytes& disk) {
         disk = v.Build(kStartSector);
         // An all-ones cluster number overflows once it is scaled to a byte offset.
         testing::Put64(disk, kStartSector * 512 + 0x30, ~0ULL);
       },
       ""},
      {"torn record",
       [volumeRecordAt](VolumeBuilder& v, Bytes& disk) {
         v.SetRecord(3, VolumeRecord(u"USBDATA"));
         disk = v.Build(kStartSector);
         // Byte 510 of the record is the end of its first sector, one of the words the update
         // sequence check compares.
         disk[volumeRecordAt + 510] ^= std::byte{0xFF};  // a stride end without the update sequence number
       },
       ""},
  };
  for (const Case& c : cases) {
    VolumeBuilder volume;
    Bytes disk;
    c.make(volume, disk);
    // Cases that only set up the builder get their disk built here. Cases that built and patched
    // the disk themselves keep it.
    if (disk.empty()) disk = volume.Build(kStartSector);
    MemoryDevice device(disk);
    // Every failing case expects an empty label, not an error code.
    EXPECT_EQ(ReadVolumeLabel(device, kStartSector * 512), c.label) << c.what;
  }
}

}  // namespace
}  // namespace velmora
