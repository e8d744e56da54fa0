// The physical disks of a Linux system, and the decrypted device of an
// unlocked BitLocker partition, from a fake sysfs and /dev.
#include "platform/physical_disks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "fake_system_tree.h"
#include "ntfs_builder.h"
#include "platform/decrypted_volume.h"
#include "search/volume_scan.h"
#include "sources/volume_source.h"

namespace velmora {
namespace {

using testing::FakeSystemTree;

// Bus paths for NVMe, USB and MMC disks. The tree uses them only as folder names under
// sys/devices.
constexpr const char* kNvmeBus = "pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0";
constexpr const char* kUsbBus = "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0";
constexpr const char* kMmcBus = "pci0000:00/0000:00:1c.0/mmc_host/mmc0/mmc0:aaaa";

TEST(PhysicalDisks, ListsTheWholeDisksOnHardwareWithTheirModels) {
  FakeSystemTree tree;
  // The vendor is padded with spaces as the kernel pads it. The expected model drops it, because
  // an "ATA" vendor says nothing.
  tree.Disk("sda", 976773168).Attribute("sda", "device/vendor", "ATA     ");
  tree.Attribute("sda", "device/model", "Samsung SSD 860 EVO 500GB").Partition("sda", "sda1", 1024000);
  tree.Disk("nvme0n1", 1000215216, kNvmeBus).Attribute("nvme0n1", "device/model", "WDC PC SN730 SDBQNTY-512G   ");
  // Marked hidden, so it must not appear among the four disks listed.
  tree.Disk("nvme0c0n1", 1000215216, kNvmeBus).Attribute("nvme0c0n1", "hidden", "1");
  tree.Disk("sdb", 30310400, kUsbBus).Attribute("sdb", "removable", "1").Attribute("sdb", "device/vendor", "SanDisk ");
  tree.Attribute("sdb", "device/model", "Cruzer Blade    ");
  tree.Disk("mmcblk0", 62333952, kMmcBus).Attribute("mmcblk0", "device/name", "SD32G");
  // A removable disk of 0 sectors must not be listed.
  tree.Disk("sde", 0).Attribute("sde", "removable", "1");  // a card reader without a card
  // Removable and 2097152 sectors, yet it is absent from the expected list.
  tree.Disk("sr0", 2097152).Attribute("sr0", "removable", "1");
  // Disks on the virtual bus, such as loop0 and md0, must be left out.
  tree.Disk("loop0", 2048, FakeSystemTree::kVirtualBus);
  tree.Disk("md0", 4096, FakeSystemTree::kVirtualBus);
  // dm-0 is a holder on sda1 and lies on the virtual bus, so it adds no disk.
  tree.Holder("sda1", "dm-0", "CRYPT-BITLK-5f8a-bitlk");

  std::vector<PhysicalDisk> disks = ListPhysicalDisks(tree.Roots());
  // The listing order is not asserted, so results are sorted by name before being matched to the
  // expected rows.
  std::sort(disks.begin(), disks.end(), [](const PhysicalDisk& a, const PhysicalDisk& b) { return a.name < b.name; });
  // Only mmcblk0, nvme0n1, sda and sdb remain out of the ten block devices. The later loop relies
  // on this count to index expected.
  ASSERT_EQ(disks.size(), 4U);
  const struct {
    const char* name;
    const char* model;
    std::uint64_t sizeBytes;
    bool removable;
  } expected[] = {
      {"mmcblk0", "SD32G", 62333952ULL * 512, false},
      {"nvme0n1", "WDC PC SN730 SDBQNTY-512G", 1000215216ULL * 512, false},
      {"sda", "Samsung SSD 860 EVO 500GB", 976773168ULL * 512, false},
      {"sdb", "SanDisk Cruzer Blade", 30310400ULL * 512, true},
  };
  for (std::size_t i = 0; i < disks.size(); ++i) {
    EXPECT_EQ(disks[i].name, expected[i].name);
    // The device path is the disk's name under the tree's dev root.
    EXPECT_EQ(disks[i].devicePath, (tree.Roots().dev / expected[i].name).string());
    EXPECT_EQ(disks[i].model, expected[i].model);
    EXPECT_EQ(disks[i].sizeBytes, expected[i].sizeBytes);
    EXPECT_EQ(disks[i].removable, expected[i].removable);
  }
  // Roots pointing at folders that do not exist give an empty list rather than an error.
  EXPECT_TRUE(ListPhysicalDisks({tree.Root() / "none", tree.Root() / "none"}).empty());
}

TEST(PhysicalDisks, TheModelLeavesOutVendorsThatSayNothing) {
  const struct {
    const char* vendor;
    const char* product;
    const char* model;
  } cases[] = {
      {"ATA     ", "ST2000DM008-2FR102  ", "ST2000DM008-2FR102"},
      {"SanDisk ", "Cruzer Blade    ", "SanDisk Cruzer Blade"},
      {"Samsung", "Samsung SSD 870", "Samsung SSD 870"},
      {"", "  KINGSTON SA400  ", "KINGSTON SA400"},
      {"Generic-", "", "Generic-"},
      {"", "", ""},
  };
  // Cases cover trimming spaces on both sides, dropping "ATA", dropping a vendor already at the
  // start of the product, and an empty product leaving the vendor alone.
  for (const auto& c : cases) EXPECT_EQ(DiskModelText(c.vendor, c.product), c.model) << c.vendor << c.product;
}

// A BitLocker partition unlocked by cryptsetup ("cryptsetup bitlkOpen"):
// the partition shows the encrypted volume, the device mapper device built
// on it the NTFS volume within.
TEST(DecryptedVolume, AnUnlockedBitLockerPartitionIsReadThroughItsDeviceMapperDevice) {
  testing::VolumeBuilder volume;
  // The one record is marked not in use, yet the scan is expected to list it below as the single
  // row.
  volume.SetRecord(30, testing::RecordBuilder().InUse(false).StandardInformation(1, 2, 3, 4).FileName(u"tax.pdf").Build());
  const testing::Bytes bytes = volume.Build();
  FakeSystemTree tree;
  // The partitions lie end to end: 2048 + 1024000 = 1026048, where sda2 starts, and 1026048 +
  // 409600 = 1435648, where sda3 starts.
  tree.Disk("sda", 976773168).Partition("sda", "sda1", 1024000, 2048).Partition("sda", "sda2", 409600, 1026048);
  tree.Partition("sda", "sda3", 409600, 1435648);
  // The CRYPT-BITLK prefix of the UUID marks dm-0 as BitLocker. Its /dev node holds the NTFS
  // image.
  tree.Holder("sda2", "dm-0", "CRYPT-BITLK-5f8a0c3e-bitlk", std::string(reinterpret_cast<const char*>(bytes.data()),
                                                                        bytes.size()));
  tree.Holder("sda3", "dm-1", "CRYPT-LUKS2-81b2-home");
  // The holder sits on the whole disk sdb, not on a partition.
  tree.Disk("sdb", 30310400).Holder("sdb", "dm-2", "CRYPT-BITLK-77aa-stick");
  const SystemRoots roots = tree.Roots();

  // The byte offset 1026048 × 512 is sda2's start, so sda2's BitLocker holder dm-0 is returned.
  EXPECT_EQ(DecryptedVolumePath(roots, "sda", 1026048ULL * 512), (roots.dev / "dm-0").string());
  // Offset 0 means the disk itself, whose holder is dm-2.
  EXPECT_EQ(DecryptedVolumePath(roots, "sdb", 0), (roots.dev / "dm-2").string());  // a disk encrypted whole
  EXPECT_EQ(DecryptedVolumePath(roots, "sda", 2048ULL * 512), std::nullopt);        // not encrypted, or locked
  EXPECT_EQ(DecryptedVolumePath(roots, "sda", 1435648ULL * 512), std::nullopt);     // LUKS, not BitLocker
  // sdb has no partition starting at that offset.
  EXPECT_EQ(DecryptedVolumePath(roots, "sdb", 1026048ULL * 512), std::nullopt);
  // sdc does not exist in the tree.
  EXPECT_EQ(DecryptedVolumePath(roots, "sdc", 0), std::nullopt);

  // The volume within reads as any other: mounted from its first sector.
  std::unique_ptr<FileDevice> device;
  CNTFSDrive drive;
  const std::string path = *DecryptedVolumePath(roots, "sda", 1026048ULL * 512);
  // The decrypted device begins with the volume itself, so the volume is opened at offset 0 with
  // no sector limit.
  ASSERT_TRUE(OpenVolume(path, 0, std::nullopt, device, drive).Ok());
  RowStore rows;
  VolumeScan(drive, rows).Run({});
  ASSERT_EQ(rows.Size(), 1U);
  EXPECT_EQ(rows[0].fileName, "tax.pdf");
}

// The first sector of a BitLocker volume, as the disk shows it.
void WriteBitLockerHeader(const std::filesystem::path& device, std::uint64_t startSector) {
  // Opening for both reading and writing keeps the file's other bytes. That fails when the file
  // does not exist, so the file is reopened for writing only, which creates it.
  std::fstream file(device, std::ios::binary | std::ios::in | std::ios::out);
  if (!file) file.open(device, std::ios::binary | std::ios::out);
  std::string sector(512, '\0');
  // The eight bytes at offset 3 hold the OEM ID, and "-FVE-FS-" is the BitLocker signature.
  sector.replace(3, 8, "-FVE-FS-");
  // The seek goes to startSector × 512, for example byte 525336576 for sector 1026048. Writing
  // there lengthens a shorter file.
  file.seekp(static_cast<std::streamoff>(startSector * 512));
  // operator<< on std::string writes all 512 characters, zeros included.
  file << sector;
}

// Opening a volume where the disk shows BitLocker reads the volume within
// through the device that unlocked it, or says that it is locked.
TEST(DecryptedVolume, OpeningAnEncryptedPartitionReadsItDecryptedOrSaysItIsLocked) {
  testing::VolumeBuilder volume;
  volume.SetRecord(30, testing::RecordBuilder().InUse(false).StandardInformation(1, 2, 3, 4).FileName(u"tax.pdf").Build());
  const testing::Bytes bytes = volume.Build();
  FakeSystemTree tree;
  tree.Disk("sda", 976773168).Partition("sda", "sda2", 409600, 1026048);
  tree.Holder("sda2", "dm-0", "CRYPT-BITLK-5f8a0c3e-bitlk", std::string(reinterpret_cast<const char*>(bytes.data()),
                                                                        bytes.size()));
  // sdc gets no holder, so its BitLocker volume counts as locked.
  tree.Disk("sdc", 30310400);
  const SystemRoots roots = tree.Roots();
  // Holder writes only dev/dm-0, so this call creates dev/sda as a file with the header at sda2's
  // start.
  WriteBitLockerHeader(roots.dev / "sda", 1026048);
  WriteBitLockerHeader(roots.dev / "sdc", 0);

  std::unique_ptr<FileDevice> device;
  CNTFSDrive drive;
  // The start 1026048 and length 409600 match sda2, so the header found there leads through roots
  // to sda2's holder dm-0.
  const VolumeOpenResult unlocked = OpenVolume((roots.dev / "sda").string(), 1026048, 409600, device, drive, roots);
  ASSERT_TRUE(unlocked.Ok()) << unlocked.Explain("sda");
  EXPECT_TRUE(unlocked.bitLocker);
  EXPECT_EQ(unlocked.decryptedThrough, (roots.dev / "dm-0").string());
  // The device is reopened on dm-0, not on the disk path that was passed in.
  EXPECT_EQ(device->Path(), (roots.dev / "dm-0").string());
  RowStore rows;
  VolumeScan(drive, rows).Run({});
  ASSERT_EQ(rows.Size(), 1U);
  EXPECT_EQ(rows[0].fileName, "tax.pdf");

  // device and drive are reused from the unlocked case, so the null check below shows that a
  // locked volume leaves no device open.
  const VolumeOpenResult locked = OpenVolume((roots.dev / "sdc").string(), 0, std::nullopt, device, drive, roots);
  EXPECT_EQ(locked.code, ERROR_FILE_ENCRYPTED);
  EXPECT_TRUE(locked.bitLocker);
  EXPECT_EQ(device, nullptr);
  // The explanation text must contain the unlock advice.
  EXPECT_NE(locked.Explain("/dev/sdc").find(BitLockerUnlockAdvice()), std::string::npos);
}

}  // namespace
}  // namespace velmora
