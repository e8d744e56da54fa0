/*
 * Holds one COM interface pointer and releases it when the holder goes; the holder cannot be
 * copied.
 */
#pragma once

namespace velmora::win32 {

// A COM object's interface, released when it goes.
template <typename Interface>
class ComPointer {
 public:
  ComPointer() = default;
  ~ComPointer() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  ComPointer(const ComPointer&) = delete;
  ComPointer& operator=(const ComPointer&) = delete;
  // Hands the slot to a call that writes a new interface into it, as CoCreateInstance and
  // GetResult do.
  Interface** Receive() { return &pointer_; }
  Interface* operator->() const { return pointer_; }
  Interface* Get() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

 private:
  Interface* pointer_ = nullptr;
};

}  // namespace velmora::win32
