/*
 * Holds one anonymous memory mapping, sized up in 2 MiB steps with a huge-page hint. Moving hands
 * the mapping over and empties the source, and Allocate or the destructor unmaps whatever was
 * held.
 */
#include "platform/large_buffer.h"

#include <sys/mman.h>

#include <utility>

namespace velmora {

namespace {
constexpr std::uint64_t kHugePage = 2U << 20;
}

LargeBuffer::~LargeBuffer() { Release(); }

LargeBuffer::LargeBuffer(LargeBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, 0);
  }
  return *this;
}

bool LargeBuffer::Allocate(std::uint64_t size) {
  Release();
  // Whole 2 MiB pages plus one: 3 MiB maps 4 MiB and 4 MiB maps 6 MiB. A size near the top of the
  // range wraps round, which the next check catches.
  const std::uint64_t mapped = (size / kHugePage + 1) * kHugePage;
  if (mapped < size) return false;
  void* memory = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return false;
  ::madvise(memory, mapped, MADV_HUGEPAGE);  // a hint; without huge pages the buffer works the same
  data_ = static_cast<std::byte*>(memory);
  size_ = size;
  mapped_ = mapped;
  return true;
}

void LargeBuffer::Release() {
  if (data_ != nullptr) ::munmap(data_, mapped_);
  data_ = nullptr;
  size_ = 0;
  mapped_ = 0;
}

}  // namespace velmora
