// The command line on disks with a BitLocker-encrypted partition (made by
// tests/devices/fixtures/make_bitlocker_disks.sh): the partition is named
// and, locked as it is on these images, explained, never read as NTFS.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cli/cli_options.h"
#include "cli_run.h"
#include "fixture_volume.h"
#include "platform/decrypted_volume.h"

namespace velmora::cli {
namespace {

// Paths into the bitlocker_disks fixture folder. The .expected file beside each image holds what
// partitions prints for it.
std::string Image(const std::string& name) {
  return (velmora::testing::FixtureDir("bitlocker_disks") / name).string();
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Listing partitions succeeds on both the MBR and the GPT image. The locked partition is explained
// only on standard error, together with the unlock advice, while standard output must match the
// stored text.
TEST(CliBitLocker, PartitionsNamesTheEncryptedPartitionAndSaysHowToUnlockIt) {
  for (const char* image : {"bitlocker_mbr.img", "bitlocker_gpt.img"}) {
    const CliRun run = Cli({"partitions", Image(image)});
    EXPECT_EQ(run.status, kExitOk) << image << run.err;
    EXPECT_EQ(run.out, ReadText(Image(image) + ".expected")) << image;
    EXPECT_NE(run.err.find(" is encrypted with BitLocker and locked. "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(BitLockerUnlockAdvice()), std::string::npos) << run.err;
  }
}

TEST(CliBitLocker, ListingALockedPartitionFailsWithTheAdvice) {
  const std::string mbr = Image("bitlocker_mbr.img");
  const std::string gpt = Image("bitlocker_gpt.img");
  // Each command reaches the locked partition, by index or by start sector, and must stop there
  // with nothing on standard output.
  const std::vector<std::vector<std::string>> commands = {
      {"list", mbr, "--partition", "1"},
      {"list", gpt, "--partition", "0", "--format", "json"},
      {"list", gpt, "--start", "2048"},
      {"recover", mbr, "--partition", "1", "--all", "--out", TempDir("bitlocker-out").string()},
  };
  for (const auto& args : commands) {
    const CliRun run = Cli(args);
    EXPECT_EQ(run.status, kExitSourceFailed) << ::testing::PrintToString(args);
    EXPECT_EQ(run.out, "") << ::testing::PrintToString(args);
    EXPECT_NE(run.err.find("is encrypted with BitLocker and locked. "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(BitLockerUnlockAdvice()), std::string::npos) << run.err;
  }
  // The recover command fails before it creates its output folder.
  EXPECT_FALSE(std::filesystem::exists(TempDir("bitlocker-out"))) << "nothing was restored, so no folder is made";
}

TEST(CliBitLocker, TheDiskNamesItsPartitionsAndItsNtfsOneIsRead) {
  // Given no partition, the GPT disk fails as a source, and the error names the BitLocker
  // partition it holds.
  const CliRun whole = Cli({"list", Image("bitlocker_gpt.img")});
  EXPECT_EQ(whole.status, kExitSourceFailed);
  EXPECT_NE(whole.err.find("It holds BitLocker Drive 0."), std::string::npos) << whole.err;

  // Partition 0 of the MBR image is read as NTFS with no BitLocker note at all.
  const CliRun ntfs = Cli({"list", Image("bitlocker_mbr.img"), "--partition", "0"});
  EXPECT_EQ(ntfs.status, kExitOk) << ntfs.err;
  EXPECT_EQ(ntfs.err.find("BitLocker"), std::string::npos) << ntfs.err;
}

}  // namespace
}  // namespace velmora::cli
