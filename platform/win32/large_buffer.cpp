/*
 * Owns one block of committed virtual memory from VirtualAlloc. Moving a buffer passes the block
 * along, and Release, a new Allocate or destruction frees it.
 */
#include "platform/large_buffer.h"

#include <cstdint>
#include <utility>

#include <windows.h>

namespace velmora {

LargeBuffer::~LargeBuffer() { Release(); }

// The source is left empty, so its destructor frees nothing.
LargeBuffer::LargeBuffer(LargeBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& other) noexcept {
  if (this != &other) {
    // The block held so far is freed before the other's is taken.
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, 0);
  }
  return *this;
}

bool LargeBuffer::Allocate(std::uint64_t size) {
  // Releasing first leaves the buffer empty if the allocation below fails.
  Release();
  // Large pages need a privilege that programs seldom hold; committed
  // memory is still only backed when it is touched.
  const std::uint64_t mapped = size == 0 ? 1 : size;
  // A size of 0 still maps one byte, so data_ is never null after success, while size_ keeps the 0
  // asked for. A size beyond SIZE_MAX, possible on 32-bit builds, fails.
  if (mapped > SIZE_MAX) return false;
  void* memory = ::VirtualAlloc(nullptr, static_cast<SIZE_T>(mapped), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (memory == nullptr) return false;
  data_ = static_cast<std::byte*>(memory);
  size_ = size;
  mapped_ = mapped;
  return true;
}

void LargeBuffer::Release() {
  // With MEM_RELEASE the size must be 0, and the whole region VirtualAlloc reserved is freed.
  if (data_ != nullptr) ::VirtualFree(data_, 0, MEM_RELEASE);
  data_ = nullptr;
  size_ = 0;
  mapped_ = 0;
}

}  // namespace velmora
