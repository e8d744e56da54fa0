// What a source device holds and how it is closed, alike on every system;
// opening and reading it are the system's own (platform/linux,
// platform/win32).
#include "platform/file_device.h"

#include <utility>

namespace velmora {

FileDevice::FileDevice(NativeHandle handle, std::string path, std::uint64_t size, bool isBlock,
                       std::uint32_t sectorSize, std::uint32_t logicalSectorSize)
    : handle_(handle),
      path_(std::move(path)),
      size_(size),
      isBlockDevice_(isBlock),
      sectorSize_(sectorSize),
      logicalSectorSize_(logicalSectorSize) {}

FileDevice::~FileDevice() {
  CloseNativeHandle(handle_);
  if (directHandle_ != kNoNativeHandle) CloseNativeHandle(directHandle_);
}

}  // namespace velmora
