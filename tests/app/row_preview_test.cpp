// The preview's pieces: which files show as pictures and as text, the hex
// lines, and a row's preview read through the row reader.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "app/core/preview/hex_lines.h"
#include "app/core/preview/preview_kind.h"
#include "app/core/preview/preview_text.h"
#include "app/core/preview/preview_worker.h"
#include "app/core/preview/row_preview.h"
#include "platform/memory_device.h"

namespace velmora {
namespace {

// Copies each char as one byte. The sv literals below matter: a plain string literal would end the
// view at its first zero byte.
std::vector<std::byte> BytesOf(std::string_view text) {
  std::vector<std::byte> bytes(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<std::byte>(text[i]);
  return bytes;
}

TEST(PreviewKind, PicturesAreKnownByTheirFirstBytes) {
  using namespace std::string_view_literals;
  for (std::string_view start : {"\xFF\xD8\xFF\xE0"sv, "\x89PNG\r\n\x1A\n"sv, "GIF89a"sv, "BM6\0\0\0"sv,
                                 "RIFF\x10\0\0\0WEBPVP8 "sv, "II*\0"sv}) {
    EXPECT_TRUE(StartsAsPicture(BytesOf(start))) << start;
  }
  // None of these may count as a picture, not even an empty start.
  for (std::string_view start : {"%PDF-1.7"sv, "PK\3\4"sv, "\xFF\xD8"sv, ""sv, "RIFF\x10\0\0\0WAVEfmt "sv}) {
    EXPECT_FALSE(StartsAsPicture(BytesOf(start))) << start;
  }
}

TEST(PreviewText, TheCommonEncodingsReadAsTextAndBinaryDoesNot) {
  using namespace std::string_view_literals;
  struct Case {
    // Whether the bytes are only the first part of a longer file.
    std::string_view bytes;
    bool cut;
    // The expected text in UTF-8, or nothing when the bytes must count as binary.
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {"plain text\r\nline two\t.\n", false, "plain text\r\nline two\t.\n"},
      {"\xEF\xBB\xBFwith a mark: \xC3\xA9t\xC3\xA9", false, "with a mark: \xC3\xA9t\xC3\xA9"},
      // A character cut at the end of a first part is left out.
      {"caf\xC3\xA9 cr\xC3", true, "caf\xC3\xA9 cr"},
      {"\xFF\xFEh\0i\0 \0\xAC\x20"sv, false, "hi \xE2\x82\xAC"},
      {"\xFE\xFF\0h\0i"sv, false, "hi"},
      // Not UTF-8: the 8-bit code page (Windows-1252 on Linux).
      {"na\xEFve \x80 5", false, "na\xC3\xAFve \xE2\x82\xAC 5"},
      {"MZ\x90\0\3\0\0\0"sv, false, std::nullopt},
      {"\xFF\xFE\0\0\1\0"sv, false, std::nullopt},
      {"ELF\x7F\x01", false, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PreviewTextOf(BytesOf(c.bytes), c.cut), c.text) << c.bytes;
}

TEST(HexLines, SixteenBytesALineWithTheirCharacters) {
  using namespace std::string_view_literals;
  std::vector<std::byte> bytes = BytesOf("Hello, world!\n\0\xFFxyz"sv);
  // Offsets count from the given start, 0x20, in eight hex digits. The short last line is padded
  // with blanks so its characters line up, and unprintable bytes show as dots.
  EXPECT_EQ(HexLines(bytes, 0x20),
            "00000020  48 65 6C 6C 6F 2C 20 77 6F 72 6C 64 21 0A 00 FF  Hello, world!...\n"
            "00000030  78 79 7A                                         xyz\n");
  EXPECT_EQ(HexLines({}), "");
}

// A source with no file system, whose carved rows are read straight from it.
class CarvedPreview : public ::testing::Test {
 protected:
  // Where on the device the carved contents are put.
  static constexpr std::uint64_t kPlace = 4096;

  FoundRow Row(std::string_view contents, Recoverability recoverability = {RecoverabilityState::kIntact, 100}) {
    // Each call resets the device to zeros, big enough to hold a text one kPreviewTextLimit long
    // placed at kPlace.
    device_.Bytes().assign(64 * 1024 + 2 * kPreviewTextLimit, std::byte{0});
    const std::vector<std::byte> bytes = BytesOf(contents);
    std::copy(bytes.begin(), bytes.end(), device_.Bytes().begin() + kPlace);
    FoundRow row;
    row.fileName = "carved-0000004096.bin";
    row.size = bytes.size();
    // A single extent, starting at kPlace with the contents' length, so the reader takes exactly
    // these bytes.
    row.address = RowAddress::Carved({{kPlace, bytes.size()}});
    row.recoverability = recoverability;
    return row;
  }

  // device_ is declared before reader_, so it exists by the time reader_ is built from it.
  MemoryDevice device_;
  RowReader reader_{device_, 0};
};

TEST_F(CarvedPreview, APictureIsReadWholeATextAndABinaryFileOnlyInPart) {
  const std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + std::string(100, 'p');
  RowPreview preview = ReadRowPreview(reader_, Row(png), false, nullptr);
  EXPECT_EQ(preview.kind, PreviewKind::kPicture);
  EXPECT_EQ(preview.picture, BytesOf(png));
  // 108 bytes: the 8-byte start plus 100 'p's.
  EXPECT_EQ(preview.part, "The whole file (108 bytes), as a picture.");
  EXPECT_EQ(preview.note, "100% recoverable: what is shown is this file's.");

  const std::string text(kPreviewTextLimit + 10, 't');
  preview = ReadRowPreview(reader_, Row(text), false, nullptr);
  EXPECT_EQ(preview.kind, PreviewKind::kText);
  EXPECT_EQ(preview.text, text.substr(0, kPreviewTextLimit));
  // The text is cut at kPreviewTextLimit; the message shows 65536 of 65546, ten bytes more.
  EXPECT_EQ(preview.part, "The first 65536 of 65546 bytes, as text.");

  const std::string binary = std::string("MZ\0\0", 4) + std::string(kPreviewHexLimit, 'b');
  preview = ReadRowPreview(reader_, Row(binary), false, nullptr);
  EXPECT_EQ(preview.kind, PreviewKind::kHex);
  EXPECT_EQ(preview.text.substr(0, 20), "00000000  4D 5A 00 0");
  // Each full line is 76 characters: 8 offset digits, 2 blanks, 16 bytes at 3 each, 1 more blank,
  // 16 characters and a newline. 16384 bytes make 1024 lines.
  EXPECT_EQ(preview.text.size(), kPreviewHexLimit / kHexLineBytes * 76);
  EXPECT_EQ(preview.part, "The first 16384 of 16388 bytes, in hex.");
}

TEST_F(CarvedPreview, AnyFileShowsInHexOnRequestAndTakenClustersAreNamed) {
  const RowPreview preview =
      ReadRowPreview(reader_, Row("hello", {RecoverabilityState::kPartial, 60}), true, nullptr);
  EXPECT_EQ(preview.kind, PreviewKind::kHex);
  EXPECT_EQ(preview.part, "The whole file (5 bytes), in hex.");
  EXPECT_EQ(preview.note,
            "60% recoverable: other files now use some of its clusters, so parts of what is shown may be theirs.");
  EXPECT_EQ(PreviewRecoverabilityNote({RecoverabilityState::kOverwritten, 0}),
            "0% recoverable (overwritten): other files now use all of its clusters, so what is shown is most likely "
            "theirs.");
}

TEST_F(CarvedPreview, AnUnreadableFileSaysSoAndUnreadableSectorsAreCounted) {
  FoundRow row = Row(std::string(8192, 'x'));
  // Only the first 512 bytes fail. The rest read, and the failed part counts as zeros.
  device_.FailReads(kPlace, 512, ERROR_READ_FAULT);
  RowPreview preview = ReadRowPreview(reader_, row, false, nullptr);
  EXPECT_EQ(preview.kind, PreviewKind::kHex);  // the zeros make it binary
  EXPECT_EQ(preview.part, "The whole file (8192 bytes), in hex. 512 bytes could not be read and show as zeros.");
  // The whole file now fails, so no hex is shown, only a message.
  device_.FailReads(kPlace, 8192, ERROR_READ_FAULT);
  preview = ReadRowPreview(reader_, row, false, nullptr);
  EXPECT_EQ(preview.kind, PreviewKind::kMessage);
  // rfind from position 0 is a prefix check on the message.
  EXPECT_EQ(preview.text.rfind("The file cannot be read: ", 0), 0u) << preview.text;
}

// The worker: the newest request wins, and Idle leaves no read running.
TEST(PreviewWorker, OnlyTheNewestRequestIsDeliveredAndIdleWaitsForTheRead) {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::uint64_t> delivered;
  std::atomic<bool> firstStarted{false};
  PreviewWorker worker([&](std::uint64_t request, RowPreview) {
    const std::lock_guard lock(mutex);
    delivered.push_back(request);
    changed.notify_all();
  });
  // The first read runs until it is told to stop, as a slow disk would.
  worker.Request(1, [&](const std::atomic<bool>& cancel) {
    firstStarted = true;
    while (!cancel.load()) std::this_thread::yield();
    return PreviewMessage("first");
  });
  while (!firstStarted) std::this_thread::yield();
  worker.Request(2, [](const std::atomic<bool>&) { return PreviewMessage("second"); });
  {
    std::unique_lock lock(mutex);
    // The one-minute bound turns a hang into a failure instead of a test that never ends.
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::minutes(1), [&] { return !delivered.empty(); }));
  }
  // After Idle no read is left running, so nothing can be delivered after the check below; request
  // 1's "first" is never delivered.
  worker.Idle();
  const std::lock_guard lock(mutex);
  EXPECT_EQ(delivered, std::vector<std::uint64_t>{2});
}

}  // namespace
}  // namespace velmora
