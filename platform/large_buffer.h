#pragma once
#include <cstddef>
#include <cstdint>

namespace velmora {

// A large block of memory for data that is read in once and kept, such as a
// whole MFT. It is mapped on demand with huge pages where the system offers
// them: filling hundreds of megabytes of 4 KiB pages costs far more in page
// faults than reading the data does.
class LargeBuffer {
 public:
  LargeBuffer() = default;
  ~LargeBuffer();
  LargeBuffer(LargeBuffer&& other) noexcept;
  LargeBuffer& operator=(LargeBuffer&& other) noexcept;
  LargeBuffer(const LargeBuffer&) = delete;
  LargeBuffer& operator=(const LargeBuffer&) = delete;

  // False (and empty) when the memory cannot be had.
  bool Allocate(std::uint64_t size);
  void Release();

  std::byte* Data() const { return data_; }
  std::uint64_t Size() const { return size_; }

 private:
  std::byte* data_ = nullptr;
  std::uint64_t size_ = 0;
  std::uint64_t mapped_ = 0;
};

}  // namespace velmora
