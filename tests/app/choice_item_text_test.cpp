// The text of a drop-down item cut to a closed box: the size and the label
// stay longest, and the title keeps its start and its number.
#include "app/core/layout/choice_item_text.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// One unit a character, whatever its UTF-8 length.
int Characters(std::string_view text) {
  int count = 0;
  for (const char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return count;
}

TEST(ChoiceItemText, TheTitleGivesWayBeforeTheSizeAndTheLabel) {
  struct Case {
    const char* item;
    int room;
    const char* shown;
  };
  const Case cases[] = {
      {"NTFS Drive 0 (49.0 MiB)", 23, "NTFS Drive 0 (49.0 MiB)"},
      {"NTFS Drive 0 (49.0 MiB)", 18, "NTF\u2026e 0 (49.0 MiB)"},
      {"NTFS Drive 0 (1.5 GiB, BigLabel)", 26, "NTF\u2026 0 (1.5 GiB, BigLabel)"},
      {"Lost NTFS Drive at sector 20480 (8.0 MiB)", 30, "Lost NTFS \u2026tor 20480 (8.0 MiB)"},
      {"Disk sdb: SanDisk Ultra (28.6 GiB)", 20, "Disk\u2026ltra (28.6 GiB)"},
      // Too narrow for any of the title: the details, cut at their end.
      {"NTFS Drive 0 (1.5 GiB, BigLabel)", 14, "\u2026 (1.5 GiB, \u2026)"},
      {"NTFS Drive 0 (1.5 GiB, BigLabel)", 6, "\u2026 (1\u2026)"},
      {"NTFS Drive 0 (1.5 GiB, BigLabel)", 3, "\u2026 (\u2026)"},
      // No details, or empty ones: cut at the end.
      {"volume.img", 6, "volum\u2026"},
      {"Whole disk ()", 5, "W\u2026 ()"},
      {"Whole disk ()", 4, "\u2026 (\u2026)"},
      // Characters, not bytes, are cut.
      {"Laufwerk \u00DC\u00DC (2 GiB)", 16, "Lauf\u2026 \u00DC\u00DC (2 GiB)"},
  };
  for (const Case& c : cases) {
    const std::string shown = FitChoiceItem(c.item, c.room, Characters);
    EXPECT_EQ(shown, c.shown) << c.item << " in " << c.room;
    EXPECT_LE(Characters(shown), std::max(c.room, Characters("\u2026 (\u2026)"))) << c.item;
  }
}

}  // namespace
}  // namespace velmora
