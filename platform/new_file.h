#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/file_times.h"
#include "platform/native_handle.h"
#include "platform/result_code.h"

namespace velmora {

// A file that has just been created for recovered data, open for writing
// only. It is closed when it goes, if Close was not called.
class NewFile {
 public:
  NewFile() = default;
  ~NewFile();
  NewFile(NewFile&& other) noexcept;
  NewFile& operator=(NewFile&& other) noexcept;
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Writes all of `data` at the current position.
  ResultCode Write(std::span<const std::byte> data);
  // Moves the position on by `bytes` without writing them: the gap reads as
  // zeros and stays a hole where the file system keeps holes.
  ResultCode Skip(std::uint64_t bytes);
  // Sets the file's length (after a gap at its end).
  ResultCode SetLength(std::uint64_t length);
  // Takes the right to write from the file (the read-only attribute).
  ResultCode MakeReadOnly();
  // Gives the file the times of the one recovered. Called after the last
  // write, so that nothing moves them on afterwards.
  ResultCode SetTimes(const FileTimes& times);
  ResultCode Close();

 private:
  friend class FolderHandle;
  explicit NewFile(NativeHandle handle) : handle_(handle) {}

  NativeHandle handle_ = kNoNativeHandle;
  // Windows only: whether the file was marked sparse before its first gap.
  bool sparse_ = false;
};

}  // namespace velmora
