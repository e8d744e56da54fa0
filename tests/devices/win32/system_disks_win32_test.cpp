// The physical disks and volumes of a Windows system: what the system's
// answers are made into, and the calls themselves as far as Wine has them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/decrypted_volume.h"
#include "platform/physical_disks.h"
#include "platform/win32/disk_extents.h"
#include "platform/win32/storage_descriptor.h"
#include "platform/win32/system_volumes.h"

#include <windows.h>
#include <winioctl.h>

namespace velmora {
namespace {

// A STORAGE_DEVICE_DESCRIPTOR with its texts after the fixed part.
std::vector<std::byte> Descriptor(const char* vendor, const char* product, bool removable) {
  std::vector<std::byte> reply(sizeof(STORAGE_DEVICE_DESCRIPTOR));
  STORAGE_DEVICE_DESCRIPTOR fixed{};
  fixed.Version = sizeof fixed;
  fixed.RemovableMedia = removable;
  fixed.BusType = BusTypeUsb;
  const auto append = [&reply](const char* text) -> DWORD {
    if (text == nullptr) return 0;
    const auto offset = static_cast<DWORD>(reply.size());
    for (const char* c = text; *c != '\0'; ++c) reply.push_back(static_cast<std::byte>(*c));
    reply.push_back(std::byte{0});
    return offset;
  };
  fixed.VendorIdOffset = append(vendor);
  fixed.ProductIdOffset = append(product);
  fixed.Size = static_cast<DWORD>(reply.size());
  std::memcpy(reply.data(), &fixed, sizeof fixed);
  return reply;
}

TEST(StorageDescriptor, GivesTheModelAndWhetherTheMediumIsRemovable) {
  const StorageDescription stick = ParseStorageDescriptor(Descriptor("SanDisk ", "Cruzer Blade    ", true));
  EXPECT_EQ(stick.model, "SanDisk Cruzer Blade");
  EXPECT_TRUE(stick.removable);
  const StorageDescription ssd = ParseStorageDescriptor(Descriptor(nullptr, "Samsung SSD 870 EVO 1TB", false));
  EXPECT_EQ(ssd.model, "Samsung SSD 870 EVO 1TB");
  EXPECT_FALSE(ssd.removable);

  // Offsets past the reply, a text without its end, a reply cut short.
  std::vector<std::byte> broken = Descriptor("Vendor", "Product", false);
  const DWORD past = static_cast<DWORD>(broken.size() + 10);
  std::memcpy(broken.data() + offsetof(STORAGE_DEVICE_DESCRIPTOR, VendorIdOffset), &past, sizeof past);
  broken.pop_back();  // "Product" loses its zero
  EXPECT_EQ(ParseStorageDescriptor(broken).model, "Product");
  EXPECT_EQ(ParseStorageDescriptor(std::span(broken).first(6)).model, "");
}

TEST(PhysicalDisks, EveryDiskListedIsNamedByItsNumber) {
  for (const PhysicalDisk& disk : ListPhysicalDisks({})) {
    const auto number = PhysicalDriveNumber(disk.name);
    ASSERT_TRUE(number) << disk.name;
    EXPECT_EQ(disk.devicePath, "\\\\.\\PhysicalDrive" + std::to_string(*number));
    EXPECT_GT(disk.sizeBytes, 0U);
  }
  EXPECT_EQ(PhysicalDriveNumber("physicaldrive12"), 12U);
  EXPECT_EQ(PhysicalDriveNumber("PhysicalDrive"), std::nullopt);
  EXPECT_EQ(PhysicalDriveNumber("PhysicalDrive1x"), std::nullopt);
  EXPECT_EQ(PhysicalDriveNumber("PhysicalDrive99999999999"), std::nullopt);
}

// A laptop's disk 0 with its EFI partition, C: (BitLocker, unlocked) and a
// recovery partition without a letter; disk 1 with a volume mounted in a
// folder only, one still locked, and one spread over two disks.
TEST(DecryptedVolume, TheVolumeAtAPartitionsStartIsReadThroughItsOwnDevice) {
  constexpr std::uint64_t kMiB = 1 << 20;
  const std::wstring efi = L"\\\\?\\Volume{11111111-0000-0000-0000-000000000001}\\";
  const std::wstring system = L"\\\\?\\Volume{11111111-0000-0000-0000-000000000002}\\";
  const std::wstring recovery = L"\\\\?\\Volume{11111111-0000-0000-0000-000000000003}\\";
  const std::wstring data = L"\\\\?\\Volume{11111111-0000-0000-0000-000000000004}\\";
  const std::wstring locked = L"\\\\?\\Volume{11111111-0000-0000-0000-000000000005}\\";
  const std::wstring spanned = L"\\\\?\\Volume{11111111-0000-0000-0000-000000000006}\\";
  const std::vector<SystemVolume> volumes = {
      {efi, {}, {{0, 1 * kMiB, 100 * kMiB}}, true},
      {system, {L"C:\\", L"D:\\mnt\\c\\"}, {{0, 117 * kMiB, 400000 * kMiB}}, true},
      {recovery, {}, {{0, 400117 * kMiB, 800 * kMiB}}, true},
      {data, {L"C:\\data\\"}, {{1, 1 * kMiB, 9000 * kMiB}}, true},
      {locked, {L"E:\\"}, {{1, 9001 * kMiB, 9000 * kMiB}}, false},
      {spanned, {L"F:\\"}, {{1, 18001 * kMiB, 500 * kMiB}, {2, 1 * kMiB, 500 * kMiB}}, true},
  };
  const struct {
    std::uint32_t disk;
    std::uint64_t start;
    std::optional<std::wstring> device;
  } cases[] = {
      {0, 117 * kMiB, L"\\\\.\\C:"},
      {0, 400117 * kMiB, recovery.substr(0, recovery.size() - 1)},  // the volume, not its root folder
      {1, 1 * kMiB, data.substr(0, data.size() - 1)},
      {1, 117 * kMiB, std::nullopt},
      {0, 2 * kMiB, std::nullopt},
      {1, 9001 * kMiB, std::nullopt},   // locked: Windows reads no file system on it
      {1, 18001 * kMiB, std::nullopt},  // on two disks
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VolumeDeviceAt(volumes, c.disk, c.start), c.device) << c.disk << " at " << c.start;
  }
  // The system's own list, as far as it gives one.
  for (const SystemVolume& volume : ListSystemVolumes()) EXPECT_TRUE(volume.guidPath.starts_with(L"\\\\?\\Volume{"));
  EXPECT_EQ(DecryptedVolumePath({}, "sdb", 0), std::nullopt);
}

}  // namespace
}  // namespace velmora
