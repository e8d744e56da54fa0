// What an open folder does alike on every system; creating, renaming and
// removing in it are the system's own (platform/linux, platform/win32).
#include "platform/folder_handle.h"

#include <utility>

namespace velmora {

FolderHandle::~FolderHandle() { Close(); }

void FolderHandle::Close() {
  if (handle_ != kNoNativeHandle) CloseNativeHandle(std::exchange(handle_, kNoNativeHandle));
}

}  // namespace velmora
