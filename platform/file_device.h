#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/native_handle.h"
#include "platform/raw_device.h"

namespace velmora {

// A disk or volume device, or an image file, opened for reading only: no
// code path can open it for writing.
// Linux: a block device node or a regular file.
// Windows: "\\.\PhysicalDriveN", a volume ("\\.\D:", or "D:" for short; a
// volume GUID path "\\?\Volume{…}"; a shadow copy
// "\\?\GLOBALROOT\Device\HarddiskVolumeShadowCopyN") or a regular file. A
// volume is read whole, its last sector (the backup boot sector) included.
class FileDevice final : public RawDevice {
 public:
  // Opens `path` (UTF-8); on failure `device` stays empty and the code says why.
  static ResultCode Open(const std::string& path, std::unique_ptr<FileDevice>& device);

  ~FileDevice() override;
  FileDevice(const FileDevice&) = delete;
  FileDevice& operator=(const FileDevice&) = delete;

  ResultCode ReadAt(std::uint64_t offset, std::span<std::byte> destination) override;
  std::uint64_t Size() const override { return size_; }
  std::uint32_t LogicalSectorSize() const override { return logicalSectorSize_; }
  // Linux: asks the kernel to read the range into the page cache in the
  // background. Windows: nothing.
  void ReadSoon(std::uint64_t offset, std::uint64_t length) override;

  const std::string& Path() const { return path_; }
  NativeHandle Handle() const { return handle_; }
  // A disk or volume rather than an image file.
  bool IsBlockDevice() const { return isBlockDevice_; }
  // Reads of the device start and end on multiples of this (1 where any
  // byte range can be read); ReadAt takes care of it for its callers.
  std::uint32_t SectorSize() const { return sectorSize_; }
  // Linux: the block device opened a second time, for reads that pass the
  // page cache (kNoNativeHandle where it could not be). Windows: unused.
  NativeHandle DirectHandle() const { return directHandle_; }

 private:
  FileDevice(NativeHandle handle, std::string path, std::uint64_t size, bool isBlock, std::uint32_t sectorSize,
             std::uint32_t logicalSectorSize);

  NativeHandle handle_;
  NativeHandle directHandle_ = kNoNativeHandle;
  std::string path_;
  std::uint64_t size_;
  bool isBlockDevice_;
  std::uint32_t sectorSize_;
  std::uint32_t logicalSectorSize_;
};

}  // namespace velmora
