/*
 * Tests which drive letters are kept. Kept turns a letter-to-type map into the set of present
 * letters plus a type lookup and hands both to KeptDriveNames, so each test only writes the map.
 * The tests expect removable, fixed and RAM drives back, each named with its colon.
 */
#include "platform/win32/drive_letters.h"

#include <gtest/gtest.h>

#include <map>

#include <windows.h>

namespace velmora {
namespace {

// A system's drives: letter and drive type.
std::vector<std::string> Kept(const std::map<char, unsigned>& drives) {
  std::set<char> present;
  for (const auto& [letter, type] : drives) present.insert(letter);
  return KeptDriveNames(present, [&drives](char letter) { return drives.at(letter); });
}

TEST(DriveLetters, KeepsRemovableFixedAndRamDrivesOnly) {
  EXPECT_EQ(Kept({{'D', DRIVE_FIXED}, {'E', DRIVE_CDROM}, {'N', DRIVE_REMOTE}}), std::vector<std::string>{"D:"});
  EXPECT_EQ(Kept({{'C', DRIVE_FIXED}, {'F', DRIVE_REMOVABLE}, {'R', DRIVE_RAMDISK}, {'U', DRIVE_UNKNOWN},
                  {'X', DRIVE_NO_ROOT_DIR}}),
            (std::vector<std::string>{"C:", "F:", "R:"}));
}

TEST(DriveLetters, TableOrderWithoutBAndZ) {
  const auto& table = DriveLetterTable();
  ASSERT_EQ(table.size(), 24U);
  EXPECT_EQ(table.front(), "A:");
  EXPECT_EQ(table[1], "C:");
  EXPECT_EQ(table.back(), "Y:");
  // Z and B are absent from the letter table, so they drop out even as fixed or removable drives.
  // The rest come back in table order, A before W, whatever order the map gives.
  EXPECT_EQ(Kept({{'Z', DRIVE_FIXED}, {'W', DRIVE_FIXED}, {'B', DRIVE_REMOVABLE}, {'A', DRIVE_REMOVABLE}}),
            (std::vector<std::string>{"A:", "W:"}));
}

}  // namespace
}  // namespace velmora
