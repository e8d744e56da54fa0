/*
 * Tests the NTFS update sequence check and repair of MFT records. On disk, the last two bytes of
 * each stride carry the update sequence number, and the original words are saved in the array
 * named in the header. ApplyUpdateSequence checks every stride end and restores the words, or
 * refuses the whole record and leaves it untouched. CheckUpdateSequence and RestoreSavedWords
 * split that work in two. The first returns how many leading bytes carry the number. The second
 * puts back only the stride ends inside that prefix.
 */
#include "ntfs/update_sequence.h"

#include <gtest/gtest.h>

#include "ntfs/layout.h"
#include "ntfs_builder.h"

namespace velmora {
namespace {

using testing::Bytes;
using testing::Put16;
using testing::RecordBuilder;
namespace rec = ntfs_layout::record;

// A record whose resident value crosses every stride end, so that a repair
// in the wrong place would show in the value.
Bytes PatternRecord(std::uint32_t size) {
  // The value starts after 0x100 bytes of header room and runs to the record's end, so it covers
  // every stride end after the first.
  Bytes value(size - 0x100);
  // The 7i + 3 pattern keeps neighbouring bytes distinct, so a word restored to the wrong place
  // would not match.
  for (std::size_t i = 0; i < value.size(); ++i) value[i] = static_cast<std::byte>(i * 7 + 3);
  return RecordBuilder(size).ResidentData(value).Build(false);
}

TEST(UpdateSequence, RestoresEveryStrideEndForAnyRecordSize) {
  for (std::uint32_t size : {1024U, 4096U}) {
    const Bytes original = PatternRecord(size);
    Bytes onDisk = original;
    testing::ApplyFixupsForDisk(onDisk);
    // ApplyFixupsForDisk must have changed bytes, or the repair below would prove nothing.
    ASSERT_NE(onDisk, original);
    EXPECT_EQ(ApplyUpdateSequence(onDisk), ERROR_SUCCESS) << size;
    // Only the update sequence array itself differs afterwards.
    const std::size_t arrayStart = *ReadU16(onDisk, rec::kUpdateSequenceOffset);
    const std::size_t arrayEnd = arrayStart + 2 * std::size_t{*ReadU16(onDisk, rec::kUpdateSequenceCount)};
    // Zeroing the array in the repaired copy only makes it equal to original if PatternRecord
    // leaves those bytes zero.
    std::fill(onDisk.begin() + static_cast<std::ptrdiff_t>(arrayStart),
              onDisk.begin() + static_cast<std::ptrdiff_t>(arrayEnd), std::byte{0});
    EXPECT_EQ(onDisk, original) << size;
  }
}

TEST(UpdateSequence, RefusesRecordsThatDoNotCarryTheNumber) {
  struct Case {
    const char* what;
    void (*mutate)(Bytes&);
  };
  const Case cases[] = {
      {"torn write: one stride end differs", [](Bytes& r) { Put16(r, 3 * rec::kUpdateSequenceStride - 2, 0x9999); }},
      {"count does not match the size", [](Bytes& r) { Put16(r, rec::kUpdateSequenceCount, 3); }},
      {"count zero", [](Bytes& r) { Put16(r, rec::kUpdateSequenceCount, 0); }},
      {"array past the first stride", [](Bytes& r) { Put16(r, rec::kUpdateSequenceOffset, 0x1F8); }},
      {"odd array offset", [](Bytes& r) { Put16(r, rec::kUpdateSequenceOffset, 0x31); }},
      {"array over the header counts", [](Bytes& r) { Put16(r, rec::kUpdateSequenceOffset, 0x02); }},
  };
  for (const Case& c : cases) {
    Bytes record = PatternRecord(4096);
    testing::ApplyFixupsForDisk(record);
    c.mutate(record);
    const Bytes before = record;
    EXPECT_EQ(ApplyUpdateSequence(record), ERROR_INVALID_PARAMETER) << c.what;
    // Refusal must happen before any word is restored. A half-repaired record would differ from
    // before.
    EXPECT_EQ(record, before) << c.what << ": a refused record must stay unchanged";
  }
  Bytes tooShort(100);
  // A 100-byte buffer is refused outright.
  EXPECT_EQ(ApplyUpdateSequence(tooShort), ERROR_INVALID_PARAMETER);
}

// A record torn after its first strides: the strides before the first that
// lost the number are vouched for, and only their ends are put back.
TEST(UpdateSequence, VouchesForTheStridesBeforeTheFirstThatFails) {
  const std::size_t stride = rec::kUpdateSequenceStride;
  const Bytes original = PatternRecord(4096);
  // If stride 1 fails, 0 bytes are vouched for. If stride 8 (the last, at 4096 bytes) fails, the
  // first seven strides are vouched for.
  for (std::size_t failing : {1U, 3U, 8U}) {
    Bytes record = original;
    testing::ApplyFixupsForDisk(record);
    Put16(record, failing * stride - 2, 0x9999);
    const std::size_t checked = CheckUpdateSequence(record);
    EXPECT_EQ(checked, (failing - 1) * stride) << failing;
    RestoreSavedWords(record, checked);
    // Each stride's last two bytes are checked. They must match original exactly when they lie
    // inside the vouched prefix, and must still differ otherwise.
    for (std::size_t end = stride - 2; end < record.size(); end += stride) {
      const bool restored = end < checked;
      EXPECT_EQ(record[end] == original[end] && record[end + 1] == original[end + 1], restored) << failing << " " << end;
    }
  }
  Bytes whole = original;
  testing::ApplyFixupsForDisk(whole);
  // An intact record is vouched for up to its full size.
  EXPECT_EQ(CheckUpdateSequence(whole), whole.size());
}

}  // namespace
}  // namespace velmora
