#pragma once
// Small files of each format made byte by byte, and an area to lay them out
// in: for the carver's tests, where a real sample would hide what a case is
// about.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::carving::testing {

using Bytes = std::vector<std::byte>;

void Append(Bytes& out, std::initializer_list<int> bytes);
void AppendText(Bytes& out, const std::string& text);
void AppendU16BE(Bytes& out, std::uint32_t value);
void AppendU32BE(Bytes& out, std::uint32_t value);
// Seeded bytes that look like compressed data.
Bytes Noise(std::size_t size, std::uint32_t seed);

// A baseline JPEG whose entropy-coded data is `dataBytes` of noise with
// every FF stuffed; `app1` bytes, when given, go into an APP1 segment.
Bytes CraftedJpeg(std::size_t dataBytes, std::uint32_t seed, const Bytes& app1 = {});
// A PNG with one IDAT of `dataBytes` noise, and a private chunk holding
// `inside` before it when given.
Bytes CraftedPng(std::size_t dataBytes, std::uint32_t seed, const Bytes& inside = {}, std::size_t insideAt = 0);

// An area of noise with files laid at chosen offsets.
class CraftedArea {
 public:
  explicit CraftedArea(std::size_t size, std::uint32_t seed = 7);
  // Puts `file` at `offset` and returns the offset.
  std::uint64_t Put(std::uint64_t offset, const Bytes& file);
  Bytes& BytesOf() { return bytes_; }

 private:
  Bytes bytes_;
};

}  // namespace velmora::carving::testing
