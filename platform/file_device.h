#pragma once
#include <memory>
#include <string>

#include "platform/raw_device.h"

namespace velmora {

// A block device or an image file, opened for reading only. No code path can
// open it for writing: the only open flags used are kOpenFlags.
class FileDevice final : public RawDevice {
 public:
  static const int kOpenFlags;

  // Opens `path`; on failure `device` stays empty and the code says why.
  static ResultCode Open(const std::string& path, std::unique_ptr<FileDevice>& device);

  ~FileDevice() override;
  FileDevice(const FileDevice&) = delete;
  FileDevice& operator=(const FileDevice&) = delete;

  ResultCode ReadAt(std::uint64_t offset, std::span<std::byte> destination) override;
  std::uint64_t Size() const override { return size_; }
  // Asks the kernel to read the range into the page cache in the background.
  void ReadSoon(std::uint64_t offset, std::uint64_t length) override;

  const std::string& Path() const { return path_; }
  // The descriptor, for tests that check how the source was opened.
  int Descriptor() const { return fd_; }
  bool IsBlockDevice() const { return isBlockDevice_; }
  // Device number of the block device, or of the file system that holds the
  // image file: what an output folder is compared with before recovery.
  std::uint64_t DeviceNumber() const { return deviceNumber_; }

 private:
  FileDevice(int fd, std::string path, std::uint64_t size, bool isBlock, std::uint64_t deviceNumber);

  int fd_;
  std::string path_;
  std::uint64_t size_;
  bool isBlockDevice_;
  std::uint64_t deviceNumber_;
};

}  // namespace velmora
