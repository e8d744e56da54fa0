/*
 * Builds test inputs byte by byte: big-endian writers, seeded noise, a minimal baseline JPEG, a
 * PNG that can hold other bytes at a chosen offset, and an area of noise to lay files into.
 * CraftedJpeg and CraftedPng both fill their data with Noise, so the same seed always gives the
 * same file. CraftedArea starts as noise of its own seed, and Put then overwrites it at chosen
 * offsets.
 */
#include "crafted_files.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace velmora::carving::testing {

void Append(Bytes& out, std::initializer_list<int> bytes) {
  for (int b : bytes) out.push_back(static_cast<std::byte>(b));
}

void AppendText(Bytes& out, const std::string& text) {
  for (char c : text) out.push_back(static_cast<std::byte>(c));
}

// The high byte comes first: 0x1234 gives 0x12 then 0x34.
void AppendU16BE(Bytes& out, std::uint32_t value) { Append(out, {int(value >> 8) & 0xFF, int(value) & 0xFF}); }

// Two halves, high first: 0x01020304 gives 01 02 03 04.
void AppendU32BE(Bytes& out, std::uint32_t value) {
  AppendU16BE(out, value >> 16);
  AppendU16BE(out, value & 0xFFFF);
}

Bytes Noise(std::size_t size, std::uint32_t seed) {
  // The seed fixes the generator, so the same seed always gives the same bytes.
  std::mt19937 random(seed);
  Bytes out(size);
  for (auto& b : out) b = static_cast<std::byte>(random() & 0xFF);
  return out;
}

namespace {
void AppendSegment(Bytes& out, int marker, const Bytes& body) {
  Append(out, {0xFF, marker});
  // The length counts its own two bytes plus the body: the 14-byte JFIF body gives 16.
  AppendU16BE(out, static_cast<std::uint32_t>(body.size() + 2));
  out.insert(out.end(), body.begin(), body.end());
}
}  // namespace

Bytes CraftedJpeg(std::size_t dataBytes, std::uint32_t seed, const Bytes& app1) {
  Bytes out;
  Append(out, {0xFF, 0xD8});
  Bytes jfif;
  AppendText(jfif, std::string("JFIF\0", 5));
  Append(jfif, {1, 1, 0, 0, 1, 0, 1, 0, 0});
  AppendSegment(out, 0xE0, jfif);
  if (!app1.empty()) AppendSegment(out, 0xE1, app1);
  // 65 bytes: the first is 0, and the other 64 entries are 1.
  Bytes table(65, std::byte{1});
  table[0] = std::byte{0};
  AppendSegment(out, 0xDB, table);
  AppendSegment(out, 0xC0, Bytes{std::byte{8}, std::byte{0}, std::byte{8}, std::byte{0}, std::byte{8},
                                 std::byte{1}, std::byte{1}, std::byte{0x11}, std::byte{0}});
  Bytes huffman(17 + 1, std::byte{0});
  huffman[1] = std::byte{1};
  AppendSegment(out, 0xC4, huffman);
  AppendSegment(out, 0xDA, Bytes{std::byte{1}, std::byte{1}, std::byte{0}, std::byte{0}, std::byte{0x3F},
                                 std::byte{0}});
  for (std::byte b : Noise(dataBytes, seed)) {
    out.push_back(b);
    // After each FF a 00 is added, so no marker appears in the data before the closing FF D9.
    if (b == std::byte{0xFF}) out.push_back(std::byte{0});
  }
  Append(out, {0xFF, 0xD9});
  return out;
}

namespace {
void AppendChunk(Bytes& out, const std::string& type, const Bytes& data) {
  AppendU32BE(out, static_cast<std::uint32_t>(data.size()));
  AppendText(out, type);
  out.insert(out.end(), data.begin(), data.end());
  AppendU32BE(out, 0);   // CRC, not checked
}
}  // namespace

Bytes CraftedPng(std::size_t dataBytes, std::uint32_t seed, const Bytes& inside, std::size_t insideAt) {
  Bytes out;
  Append(out, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});
  Bytes header;
  AppendU32BE(header, 16);
  AppendU32BE(header, 16);
  Append(header, {8, 2, 0, 0, 0});
  AppendChunk(out, "IHDR", header);
  if (!inside.empty()) {
    // A private chunk whose data places `inside` at `insideAt` in the file.
    const std::size_t dataAt = out.size() + 8;
    // Padding puts inside at insideAt: with insideAt 1024, out is 33 bytes (signature 8, IHDR 25),
    // dataAt is 41 and 983 zeros go first; no padding if insideAt is already passed.
    Bytes data(insideAt > dataAt ? insideAt - dataAt : 0, std::byte{0});
    data.insert(data.end(), inside.begin(), inside.end());
    AppendChunk(out, "prVt", data);
  }
  AppendChunk(out, "IDAT", Noise(dataBytes, seed));
  AppendChunk(out, "IEND", {});
  return out;
}

CraftedArea::CraftedArea(std::size_t size, std::uint32_t seed) : bytes_(Noise(size, seed)) {}

std::uint64_t CraftedArea::Put(std::uint64_t offset, const Bytes& file) {
  // A file that runs past the area is cut at its end: a PNG put 8192 bytes before the end of a 1
  // MiB area copies only 8192 bytes.
  const std::size_t fits = std::min(file.size(), bytes_.size() - static_cast<std::size_t>(offset));
  std::memcpy(bytes_.data() + offset, file.data(), fits);
  return offset;
}

}  // namespace velmora::carving::testing
