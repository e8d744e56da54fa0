#pragma once
#include <cstdint>

namespace velmora {

// Where the reader finds a file's MFT record: an entry of the volume's MFT,
// or a record that lies outside it at a byte offset from the volume's start
// (left there by an earlier file system, and found by the deep listing).
class RecordAddress {
 public:
  // Entry `entry` of the MFT. An entry number is an address as it stands.
  constexpr RecordAddress(std::uint64_t entry = 0) : value_(entry) {}  // NOLINT(google-explicit-constructor)
  // The record at byte `offset` from the volume's start, outside the MFT.
  static constexpr RecordAddress OutsideMft(std::uint64_t offset) { return RecordAddress(offset, false); }

  constexpr bool InMft() const { return inMft_; }
  // The entry number (InMft), or the byte offset (outside the MFT).
  constexpr std::uint64_t Entry() const { return value_; }
  constexpr std::uint64_t Offset() const { return value_; }

  constexpr bool operator==(const RecordAddress&) const = default;

 private:
  constexpr RecordAddress(std::uint64_t value, bool inMft) : value_(value), inMft_(inMft) {}

  std::uint64_t value_ = 0;
  bool inMft_ = true;
};

}  // namespace velmora
