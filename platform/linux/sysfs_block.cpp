/*
 * Reads block-device facts from sysfs. Each lookup by name first turns the name into the device's
 * canonical folder through DeviceFolder, refusing names that could leave the folder. It then reads
 * small attribute files there or in the holding disk's folder, and missing files give defaults
 * rather than errors.
 */
#include "platform/linux/sysfs_block.h"

#include "platform/physical_disks.h"

#include <charconv>
#include <fstream>
#include <system_error>

namespace velmora {

namespace fs = std::filesystem;

namespace {

// Rejects names that could step out of class/block once joined to it.
bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// The first line of a sysfs attribute file.
std::optional<std::string> ReadAttribute(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  // An empty file gives nothing; getline drops the trailing newline.
  if (!in || !std::getline(in, line)) return std::nullopt;
  return line;
}

std::optional<std::uint64_t> ReadNumber(const fs::path& file) {
  const auto text = ReadAttribute(file);
  if (!text) return std::nullopt;
  std::uint64_t value = 0;
  // Only leading decimal digits are read: "12 " gives 12, while " 12" and "" give nothing.
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc{} || end == text->data()) return std::nullopt;
  return value;
}

bool ReadFlag(const fs::path& file) { return ReadNumber(file).value_or(0) != 0; }

bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(path, error);
}

// A folder is a block device's when it carries the "dev" attribute.
bool IsBlockDeviceFolder(const fs::path& folder) { return Exists(folder / "dev"); }

constexpr std::uint64_t kSizeUnit = 512;
constexpr unsigned kScsiTypeWorm = 4;
constexpr unsigned kScsiTypeOptical = 5;

std::vector<std::string> EntriesOf(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // Stops at the first error and keeps the names read so far.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  return names;
}

// The vendor and model of a disk's device, or the name of an SD card.
std::string ModelOf(const fs::path& diskFolder) {
  const fs::path device = diskFolder / "device";
  const auto model = ReadAttribute(device / "model");
  return DiskModelText(ReadAttribute(device / "vendor").value_or(""),
                       model ? *model : ReadAttribute(device / "name").value_or(""));
}

bool LiesUnder(const fs::path& folder, const fs::path& top) {
  // Both paths are canonical, so a lexical test is enough: .../devices/virtual/block/loop0 under
  // .../devices/virtual gives "block/loop0", while a disk elsewhere gives a path that starts with
  // "..".
  const fs::path relative = folder.lexically_relative(top);
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

bool IsOpticalDrive(const BlockDeviceFacts& facts) {
  return facts.name.starts_with("sr") || facts.scsiType == kScsiTypeOptical || facts.scsiType == kScsiTypeWorm;
}

SysfsBlockTree::SysfsBlockTree(fs::path sysfsRoot) : classBlock_(sysfsRoot / "class" / "block") {
  std::error_code error;
  // Resolved like the device folders so that LiesUnder compares like with like; when this fails,
  // no device counts as virtual.
  const fs::path devices = fs::canonical(sysfsRoot / "devices" / "virtual", error);
  if (!error) virtualDevices_ = devices;
}

std::vector<std::string> SysfsBlockTree::Names() const { return EntriesOf(classBlock_); }

std::optional<fs::path> SysfsBlockTree::DeviceFolder(std::string_view name) const {
  if (!IsPlainName(name)) return std::nullopt;
  std::error_code error;
  // canonical follows the class/block link to the device's real folder, and that is where
  // partitions nest inside their disk.
  fs::path folder = fs::canonical(classBlock_ / fs::path(name), error);
  if (error || !fs::is_directory(folder, error)) return std::nullopt;
  return folder;
}

std::optional<BlockDeviceFacts> SysfsBlockTree::Facts(std::string_view name) const {
  const auto folder = DeviceFolder(name);
  if (!folder) return std::nullopt;
  BlockDeviceFacts facts;
  facts.name = std::string(name);
  // A size of 1000 units gives 512000 bytes; a missing size gives 0.
  facts.sizeBytes = ReadNumber(*folder / "size").value_or(0) * kSizeUnit;
  facts.isPartition = Exists(*folder / "partition");
  facts.hidden = ReadFlag(*folder / "hidden");
  fs::path diskFolder = *folder;
  if (facts.isPartition) {
    // A partition's folder sits inside its disk's folder, so the parent is taken as the disk when
    // it has a dev attribute.
    diskFolder = folder->parent_path();
    if (IsBlockDeviceFolder(diskFolder)) facts.holdingDisk = diskFolder.filename().string();
  }
  facts.removable = ReadFlag(diskFolder / "removable");
  if (const auto type = ReadNumber(diskFolder / "device" / "type")) facts.scsiType = static_cast<unsigned>(*type);
  facts.isVirtual = !virtualDevices_.empty() && LiesUnder(*folder, virtualDevices_);
  if (facts.isPartition) facts.startSector = ReadNumber(*folder / "start");
  facts.model = ModelOf(diskFolder);
  return facts;
}

std::optional<std::string> SysfsBlockTree::Attribute(std::string_view name, const fs::path& file) const {
  const auto folder = DeviceFolder(name);
  if (!folder) return std::nullopt;
  return ReadAttribute(*folder / file);
}

std::vector<std::string> SysfsBlockTree::Holders(std::string_view name) const {
  const auto folder = DeviceFolder(name);
  return folder ? EntriesOf(*folder / "holders") : std::vector<std::string>{};
}

}  // namespace velmora
