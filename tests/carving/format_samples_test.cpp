// The documents, sound, video and archive formats over samples that real
// programs wrote (tests/carving/fixtures/make_format_samples.sh): each file
// found whole, byte for byte, with its kind; files cut by the area's end or
// damaged inside not given back as whole; and headers whose structure is
// wrong rejected.
#include <gtest/gtest.h>

#include <cstring>

#include "carving_feed.h"
#include "crafted_files.h"
#include "fixture_volume.h"
#include "platform/memory_device.h"

namespace velmora::carving {
namespace {

using testing::Append;
using testing::AppendText;
using testing::Bytes;
using testing::CraftedArea;

struct Sample {
  std::string file;
  std::string type;
  std::string extension;
  Bytes bytes;
};

const std::vector<Sample>& Samples() {
  static const std::vector<Sample> samples = [] {
    std::vector<Sample> out;
    for (const auto& row : velmora::testing::ReadFixtureManifest("format-samples")) {
      const std::string file = row.Text("file");
      out.push_back({file, row.Text("type"), row.Text("extension"),
                     velmora::testing::ReadWholeFile(velmora::testing::FixtureDir("format-samples") / file)});
    }
    return out;
  }();
  return samples;
}

const Sample& SampleNamed(const std::string& file) {
  for (const Sample& sample : Samples()) {
    if (sample.file == file) return sample;
  }
  throw std::runtime_error("no sample " + file);
}

std::vector<CarvedFile> Carve(Bytes& area, std::uint32_t alignment, std::size_t chunk = 1 << 20) {
  MemoryDevice device(area);
  ResultCode result = ERROR_SUCCESS;
  auto found = CarveDevice(device, {alignment, chunk, {}}, result);
  EXPECT_EQ(result, ERROR_SUCCESS);
  return found;
}

std::uint64_t AlignUp(std::uint64_t offset, std::uint64_t alignment) {
  return (offset + alignment - 1) / alignment * alignment;
}

class FormatSamples : public ::testing::TestWithParam<std::size_t> {};

// Every sample, laid on cluster boundaries among noise, is found at its
// start with its kind and its whole length, and reads back byte for byte;
// nothing else is found. Small chunks make headers, deflate streams, pages
// and frames straddle the chunks' ends.
TEST_P(FormatSamples, EachFoundWholeWithItsKind) {
  std::vector<std::uint64_t> starts;
  std::uint64_t end = 8192;
  for (const Sample& sample : Samples()) {
    starts.push_back(end);
    end = AlignUp(end + sample.bytes.size(), 4096) + 4096;
  }
  CraftedArea area(static_cast<std::size_t>(end), 11);
  for (std::size_t i = 0; i < Samples().size(); ++i) area.Put(starts[i], Samples()[i].bytes);
  const auto found = Carve(area.BytesOf(), 512, GetParam());
  ASSERT_EQ(found.size(), Samples().size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    const Sample& sample = Samples()[i];
    SCOPED_TRACE(sample.file);
    EXPECT_EQ(found[i].start, starts[i]);
    EXPECT_EQ(found[i].kind.type, sample.type);
    EXPECT_EQ(found[i].kind.extension, sample.extension);
    EXPECT_EQ(found[i].end, CarvedEnd::kStructure);
    ASSERT_EQ(found[i].length, sample.bytes.size());
    ASSERT_EQ(found[i].pieces.size(), 1U);
    const auto* back = area.BytesOf().data() + found[i].pieces[0].offset;
    EXPECT_EQ(std::memcmp(back, sample.bytes.data(), sample.bytes.size()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Chunks, FormatSamples, ::testing::Values(std::size_t{1} << 20, 4099, 65543));

// A sample whose end lies past the area's end is found, but not as a whole
// file: cut where the area ends, or closed earlier where its structure
// allows (a gzip file's first member, an MP3's last whole frame).
TEST(FormatSamples, FileCutByTheAreaEnd) {
  for (const Sample& sample : Samples()) {
    SCOPED_TRACE(sample.file);
    const std::size_t start = 16384;
    const std::size_t kept = sample.bytes.size() / 2;
    CraftedArea area(start + kept, 12);
    area.Put(start, sample.bytes);
    const auto found = Carve(area.BytesOf(), 512);
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].start, start);
    EXPECT_LE(found[0].length, kept);
    EXPECT_GT(found[0].length, 0U);
    EXPECT_TRUE(found[0].end == CarvedEnd::kCut || found[0].length < sample.bytes.size());
  }
}

// Noise written over a part of a file whose structure checks it (a deflate
// stream and its sizes, an Ogg page's CRC, FLAC and MPEG frame headers) is
// caught: the file does not come back whole (its good first part, or
// nothing). Data skipped by its size (stored entries, video clusters) is not
// checked, and is not damaged here.
TEST(FormatSamples, DamageInsideIsNotGivenBackWhole) {
  struct Damage {
    const char* file;
    std::size_t at;
    std::size_t length;
  };
  for (const Damage damage : {Damage{"streamed.zip", 200, 100}, Damage{"doc.docx", 1500, 100},
                              Damage{"text.gz", 600, 100}, Damage{"tone.ogg", 4000, 100},
                              Damage{"tone.flac", 12000, 8000}, Damage{"tagged.mp3", 8000, 1000}}) {
    SCOPED_TRACE(damage.file);
    Bytes damaged = SampleNamed(damage.file).bytes;
    const auto noise = testing::Noise(damage.length, 13);
    std::copy(noise.begin(), noise.end(), damaged.begin() + static_cast<std::ptrdiff_t>(damage.at));
    CraftedArea area(damaged.size() + 32768, 14);
    area.Put(8192, damaged);
    for (const CarvedFile& found : Carve(area.BytesOf(), 512)) {
      EXPECT_EQ(found.start, 8192U);
      EXPECT_LT(found.length, damaged.size());
    }
  }
}

void AppendU16LE(Bytes& out, std::uint32_t value) { Append(out, {int(value & 0xFF), int(value >> 8) & 0xFF}); }
void AppendU32LE(Bytes& out, std::uint32_t value) {
  AppendU16LE(out, value & 0xFFFF);
  AppendU16LE(out, value >> 16);
}

// A ZIP of `entries` stored entries, each 512 bytes with its local header,
// so that every local header starts a sector.
Bytes AlignedZip(std::size_t entries) {
  Bytes out;
  Bytes central;
  constexpr std::size_t kEntry = 512;
  constexpr std::size_t kLocalHeader = 30;
  for (std::size_t i = 0; i < entries; ++i) {
    const auto at = static_cast<std::uint32_t>(out.size());
    const std::size_t data = kEntry - kLocalHeader - 1;
    const auto fields = [&](Bytes& b) {
      AppendU16LE(b, 0);                     // flags
      AppendU16LE(b, 0);                     // stored
      AppendU32LE(b, 0);                     // time, date
      AppendU32LE(b, 0);                     // CRC-32, not checked
      AppendU32LE(b, static_cast<std::uint32_t>(data));
      AppendU32LE(b, static_cast<std::uint32_t>(data));
      AppendU16LE(b, 1);                     // name length
      AppendU16LE(b, 0);                     // extra length
    };
    Append(out, {'P', 'K', 3, 4, 20, 0});
    fields(out);
    Append(out, {'a' + static_cast<int>(i % 26)});
    const auto noise = testing::Noise(data, static_cast<std::uint32_t>(i));
    out.insert(out.end(), noise.begin(), noise.end());
    Append(central, {'P', 'K', 1, 2, 20, 0, 20, 0});
    fields(central);
    AppendU16LE(central, 0);                 // comment length
    AppendU32LE(central, 0);                 // disk, internal attributes
    AppendU32LE(central, 0);                 // external attributes
    AppendU32LE(central, at);
    Append(central, {'a' + static_cast<int>(i % 26)});
  }
  const auto directory_at = static_cast<std::uint32_t>(out.size());
  out.insert(out.end(), central.begin(), central.end());
  Append(out, {'P', 'K', 5, 6, 0, 0, 0, 0});
  AppendU16LE(out, static_cast<std::uint32_t>(entries));
  AppendU16LE(out, static_cast<std::uint32_t>(entries));
  AppendU32LE(out, static_cast<std::uint32_t>(central.size()));
  AppendU32LE(out, directory_at);
  AppendU16LE(out, 0);
  return out;
}

// A ZIP whose every local header starts a sector is one file, not one per
// entry: the headers are its own records.
TEST(FormatSamples, ZipEntriesOnSectorsAreItsOwn) {
  const Bytes zip = AlignedZip(40);
  CraftedArea area(zip.size() + 65536, 17);
  area.Put(8192, zip);
  const auto found = Carve(area.BytesOf(), 512, 4099);
  ASSERT_EQ(found.size(), 1U);
  EXPECT_EQ(found[0].start, 8192U);
  EXPECT_EQ(found[0].length, zip.size());
  EXPECT_EQ(found[0].end, CarvedEnd::kStructure);
}

struct FalseStart {
  const char* what;
  Bytes bytes;
};

Bytes Make(std::initializer_list<int> bytes, const std::string& text = "") {
  Bytes out;
  Append(out, bytes);
  AppendText(out, text);
  return out;
}

// `frames` MPEG-1 layer III frames (128 kbit/s, 44.1 kHz: 417 bytes each),
// after an empty ID3v2 tag or, without one, with a Xing header in the first.
Bytes Mp3Frames(std::size_t frames, bool tagged) {
  constexpr std::size_t kFrameBytes = 417;
  constexpr std::size_t kXingAt = 36;
  Bytes out = tagged ? Make({'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0}) : Bytes{};
  for (std::size_t i = 0; i < frames; ++i) {
    Bytes frame = Make({0xFF, 0xFB, 0x90, 0x64});
    frame.resize(kFrameBytes);
    if (i == 0 && !tagged) std::memcpy(frame.data() + kXingAt, "Xing", 4);
    out.insert(out.end(), frame.begin(), frame.end());
  }
  return out;
}

// Headers that carry a format's signature but not its structure.
std::vector<FalseStart> FalseStarts() {
  return {
      {"ZIP local header of an impossible version", Make({'P', 'K', 3, 4, 0, 0x0A, 0, 0, 8, 0})},
      {"gzip with reserved flags", Make({0x1F, 0x8B, 8, 0xE0, 0, 0, 0, 0, 0, 3})},
      {"gzip whose first deflate block is of the reserved type", Make({0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3, 0x07})},
      {"OLE2 with 4096-byte sectors in version 3",
       Make({0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
             0x3E, 0, 3, 0, 0xFE, 0xFF, 12, 0})},
      {"RIFF WAVE whose first chunk has no name", Make({'R', 'I', 'F', 'F', 100, 0, 0, 0, 'W', 'A', 'V', 'E', 1, 2, 3, 4})},
      {"SQLite with a page size that is no power of two",
       Make({}, std::string("SQLite format 3\0\x03\xE8\x01\x01\x00\x40\x20\x20", 24))},
      {"7z whose start header fails its CRC", Make({'7', 'z', 0xBC, 0xAF, 0x27, 0x1C, 0, 4, 1, 2, 3, 4})},
      {"RTF followed by a letter", Make({}, "{\\rtf1x")},
      {"EBML header of another document type",
       Make({0x1A, 0x45, 0xDF, 0xA3, 0x87, 0x42, 0x82, 0x84, 'a', 'v', 'i', ' '})},
      {"Ogg page that does not begin a stream", Make({'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0,
                                                      0, 0, 0, 0, 0, 0, 0, 0, 1, 30})},
      {"Ogg first page failing its CRC", Make({'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0,
                                               0, 0, 9, 9, 9, 9, 1, 30})},
      {"FLAC whose first block is not STREAMINFO", Make({'f', 'L', 'a', 'C', 1, 0, 0, 34})},
      {"MPEG frame without ID3v2 or an encoder header", Make({0xFF, 0xFB, 0x90, 0x64})},
      {"ID3 of an unknown version", Make({'I', 'D', '3', 9, 0, 0, 0, 0, 1, 0})},
      {"RAR of an unknown version", Make({'R', 'a', 'r', '!', 0x1A, 0x07, 2, 0})},
      {"RAR 4 whose first header fails its CRC", Make({'R', 'a', 'r', '!', 0x1A, 0x07, 0, 1, 2, 0x73, 0, 0, 13, 0})},
  };
}

TEST(FormatSamples, FalseStartsAreRejected) {
  for (const FalseStart& start : FalseStarts()) {
    CraftedArea area(256 * 1024, 15);
    area.Put(8192, start.bytes);
    EXPECT_TRUE(Carve(area.BytesOf(), 512).empty()) << start.what;
  }
}

// The fourth frame in succession makes an MP3, with or without its ID3v2
// tag, also where the area ends right after the frames; fewer make none.
TEST(FormatSamples, AnMp3StartsAtItsFourthFrame) {
  for (const bool tagged : {true, false}) {
    for (const std::size_t frames : {1, 2, 3, 4}) {
      const Bytes mp3 = Mp3Frames(frames, tagged);
      for (const std::size_t size : {std::size_t{256 * 1024}, 8192 + mp3.size()}) {
        SCOPED_TRACE(std::to_string(frames) + (tagged ? " frames after ID3v2 in " : " frames in ") +
                     std::to_string(size));
        CraftedArea area(size, 15);
        area.Put(8192, mp3);
        const auto found = Carve(area.BytesOf(), 512);
        if (frames < 4) {
          EXPECT_TRUE(found.empty());
          continue;
        }
        ASSERT_EQ(found.size(), 1U);
        EXPECT_EQ(found[0].kind.type, "MP3");
        EXPECT_EQ(found[0].length, mp3.size());
      }
    }
  }
}

}  // namespace
}  // namespace velmora::carving
