// What a new file does alike on every system; writing to it is the system's
// own (platform/linux, platform/win32).
#include "platform/new_file.h"

#include <utility>

namespace velmora {

NewFile::~NewFile() { Close(); }

NewFile::NewFile(NewFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoNativeHandle)), sparse_(other.sparse_) {}

NewFile& NewFile::operator=(NewFile&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, kNoNativeHandle);
    sparse_ = other.sparse_;
  }
  return *this;
}

ResultCode NewFile::Close() {
  if (handle_ == kNoNativeHandle) return ERROR_SUCCESS;
  return CloseNativeHandle(std::exchange(handle_, kNoNativeHandle));
}

}  // namespace velmora
