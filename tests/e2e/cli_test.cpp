// The command line on the fixture volumes and on crafted images.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "cli/device_commands.h"
#include "cli/list_command.h"
#include "cli/recover_command.h"
#include "cli/volume_session.h"
#include "devices/mbr_layout.h"
#include "cli/row_output.h"
#include "cli_run.h"
#include "faulty_device.h"
#include "fixture_volume.h"
#include "mounted_volume.h"
#include "ntfs/layout.h"
#include "ntfs_builder.h"
#include "platform/byte_reader.h"
#include "platform/file_device.h"
#include "platform/source_name.h"
#include "platform/utf8_path.h"
#include "remove_tree.h"
#include "search/found_row.h"
#include "test_system.h"

namespace velmora::cli {
namespace {

namespace fs = std::filesystem;
using velmora::testing::ExpectedData;
using velmora::testing::FixtureDir;

// Writes the bytes to the path as a binary file, replacing any file already there.
void WriteImage(const fs::path& path, const std::vector<std::byte>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(CliOptions, RefusesWrongCommandLines) {
  // Cases include missing sources, malformed or negative numbers, unknown flags and formats, two
  // sources, recover without --out or without a choice of files, --all with --index, --start with
  // --partition, and flags given to commands they do not belong to.
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {"frobnicate"},
      {"list"},
      {"list", "a.img", "--start"},
      {"list", "a.img", "--start", "12x"},
      {"list", "a.img", "--format", "xml"},
      {"list", "a.img", "--bogus"},
      {"list", "a.img", "b.img"},
      {"list", "a.img", "--all"},
      {"list", "a.img", "--keep-folders"},
      {"recover", "a.img", "--all"},
      {"recover", "a.img", "--out", "d"},
      {"recover", "a.img", "--out", "d", "--all", "--index", "3"},
      {"recover", "a.img", "--out", "d", "--index", "-3"},
      {"list", "a.img", "--start", "63", "--partition", "1"},
      {"recover", "a.img", "--start", "0", "--partition", "1", "--out", "d", "--all"},
      {"partitions", "a.img", "--start", "0"},
      {"recover", "a.img", "--out", "d", "--all", "--owners"},
      {"list", "a.img", "--owners", "--no-recoverability"},
      {"partitions", "a.img", "--no-recoverability"},
  };
  for (const auto& args : wrong) {
    std::string error;
    // Each refused command line must also say why.
    EXPECT_FALSE(ParseCommandLine(args, error)) << ::testing::PrintToString(args);
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  // --index may be given more than once, and its values are kept in the order given; the --match
  // text keeps its leading space.
  const auto ok = ParseCommandLine({"recover", "d.img", "--start", "2048", "--out", "o", "--index", "4", "--index", "9",
                                    "--match", " doc", "--force"}, error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(ok->startSector, 2048U);
  EXPECT_EQ(ok->indexes, (std::vector<std::uint64_t>{4, 9}));
  EXPECT_EQ(ok->match, " doc");
  EXPECT_TRUE(ok->force);
}

TEST_P(CliOnFixture, ListShowsEveryDeletedFileAndNoFolder) {
  const CliRun run = Cli({"list", Image()});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  const auto lines = Lines(run.out);
  ASSERT_FALSE(lines.empty());
  // The TSV header: the tests read index, name, size and path by their column positions 0, 1, 4
  // and 7.
  EXPECT_EQ(lines[0],
            "index\tname\tattributes\tclusters\tsize\tcreated\tmodified\tpath\tdata_modified\taccessed\trecoverable\tstate\tmft_entry");
  std::multiset<std::string> listed, expected;
  // Only the first eight columns are read; the rest of each line is ignored.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::istringstream fields(lines[i]);
    std::string index, name, attributes, clusters, size, created, modified, path;
    std::getline(fields, index, '\t');
    std::getline(fields, name, '\t');
    std::getline(fields, attributes, '\t');
    std::getline(fields, clusters, '\t');
    std::getline(fields, size, '\t');
    std::getline(fields, created, '\t');
    std::getline(fields, modified, '\t');
    std::getline(fields, path, '\t');
    // The listed index plus FirstScannedEntry is the MFT entry number, which the manifest uses.
    listed.insert(std::to_string(std::stoull(index) + FirstScannedEntry) + " " + path + "/" + name + " " + size);
  }
  for (const auto& row : velmora::testing::ReadManifest(GetParam())) {
    // Folders are left out of the expected set because the listing holds only deleted files that
    // are not directories.
    if (row.deleted && !row.directory) expected.insert(std::to_string(row.entry) + " " + row.path + "/" + row.name + " " + std::to_string(row.size));
  }
  EXPECT_EQ(listed, expected);

  // The match is given in capitals while the files are named report.txt, so the rows under alpha
  // and beta are expected to match without regard to case, and the photos must not appear at all.
  const CliRun json = Cli({"list", Image(), "--format", "json", "--match", "REPORT"});
  ASSERT_EQ(json.status, kExitOk);
  EXPECT_EQ(json.out.front(), '[');
  EXPECT_NE(json.out.find("\"path\": \"alpha\""), std::string::npos);
  EXPECT_NE(json.out.find("\"path\": \"beta\""), std::string::npos);
  EXPECT_EQ(json.out.find("photo"), std::string::npos);
}

TEST_P(CliOnFixture, RecoverAllWritesEveryFileExactlyAndReplacesNothing) {
  const fs::path out = TempDir(GetParam());
  fs::create_directories(out);
  // A file already named report.txt sits in the output folder before recovery and must survive it.
  std::ofstream(out / "report.txt") << "mine";
  const CliRun run = Cli({"recover", Image(), "--out", out.string(), "--all"});
  ASSERT_EQ(run.status, kExitOk) << run.out << run.err;
  // Counts the deleted files that are not folders, which is the number the summary line must
  // report.
  std::size_t written = 0;
  for (const auto& row : velmora::testing::ReadManifest(GetParam())) {
    if (!row.deleted || row.directory) continue;
    ++written;
  }
  const auto lines = Lines(run.out);
  EXPECT_EQ(lines.back(), std::to_string(written) + " files written, 0 failed.");
  EXPECT_EQ(velmora::testing::ReadWholeFile(out / "report.txt"), velmora::testing::ToBytes("mine"));
  const auto manifest = velmora::testing::ReadManifest(GetParam());
  const auto& alpha = velmora::testing::ManifestCase(manifest, "same_name_alpha");
  const auto& beta = velmora::testing::ManifestCase(manifest, "same_name_beta");
  // The two deleted report.txt files find that name taken and get the next free names, with
  // suffixes starting at (2).
  EXPECT_EQ(velmora::testing::ReadWholeFile(out / "report (2).txt"), ExpectedData(GetParam(), alpha.entry));
  EXPECT_EQ(velmora::testing::ReadWholeFile(out / "report (3).txt"), ExpectedData(GetParam(), beta.entry));
  for (const auto& row : manifest) {
    // The report.txt files are skipped here because they were checked above under their suffixed
    // names.
    if (!row.deleted || row.directory || row.name == "report.txt") continue;
    EXPECT_EQ(velmora::testing::ReadWholeFile(out / PathFromUtf8(row.name)), ExpectedData(GetParam(), row.entry)) << row.caseName;
  }
  velmora::testing::RemoveTree(out);
}

TEST_P(CliOnFixture, RecoverByIndexReportsUnknownIndexes) {
  const fs::path out = TempDir("index-" + GetParam());
  const auto manifest = velmora::testing::ReadManifest(GetParam());
  const auto& photo = velmora::testing::ManifestCase(manifest, "trip_day2_photo2");
  // The fixture's photo is chosen by its listed index, which is its entry number minus
  // FirstScannedEntry; index 5 is expected to match no listed deleted file.
  const CliRun run = Cli({"recover", Image(), "--out", out.string(), "--index", std::to_string(photo.entry - FirstScannedEntry),
                       "--index", "5"});
  // One failed index makes the whole run end with kExitSomeFailed, even though the other file was
  // written.
  EXPECT_EQ(run.status, kExitSomeFailed);
  const auto lines = Lines(run.out);
  // The failed index is reported first, then the written file as a TSV-escaped path, then the
  // summary line.
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[0], "failed\t5\tno listed deleted file has this index");
  EXPECT_EQ(lines[1], "written\t" + RowOutput::TsvField(PathToUtf8(out / "photo2.jpg")));
  EXPECT_EQ(lines[2], "1 file written, 1 failed.");
  EXPECT_EQ(velmora::testing::ReadWholeFile(out / "photo2.jpg"), ExpectedData(GetParam(), photo.entry));
  velmora::testing::RemoveTree(out);
}

TEST_P(CliOnFixture, TheSourceImageIsNeverChanged) {
  const auto before = velmora::testing::ReadWholeFile(Image());
  // The modification time is checked along with the bytes, so even rewriting the same bytes would
  // fail the test.
  const auto modified = fs::last_write_time(Image());
  const fs::path out = TempDir("unchanged-" + GetParam());
  EXPECT_EQ(Cli({"list", Image()}).status, kExitOk);
  EXPECT_EQ(Cli({"recover", Image(), "--out", out.string(), "--all"}).status, kExitOk);
  EXPECT_EQ(velmora::testing::ReadWholeFile(Image()), before);
  EXPECT_EQ(fs::last_write_time(Image()), modified);
  velmora::testing::RemoveTree(out);
}

TEST_P(CliOnFixture, PartitionsOfADiskImageAreListedAndChosenByNumber) {
  // A disk with a FAT32 entry first and the fixture volume as its second partition, at sector 4096.
  auto disk = std::vector<std::byte>(4096 * 512);
  // Writes one MBR partition entry at the given slot: its type byte, first sector and sector
  // count.
  const auto entry = [&disk](std::size_t slot, std::uint8_t type, std::uint32_t start, std::uint32_t count) {
    const std::size_t at = mbr_layout::kFirstEntry + mbr_layout::kEntrySize * slot;
    disk[at + mbr_layout::entry::kType] = std::byte{type};
    velmora::testing::Put32(disk, at + mbr_layout::entry::kFirstSector, start);
    velmora::testing::Put32(disk, at + mbr_layout::entry::kSectorCount, count);
  };
  const auto volume = velmora::testing::ReadWholeFile(Image());
  constexpr std::uint8_t kFat32Lba = 0x0C;
  // The FAT32 entry covers sectors 2048 to 4095, which hold only zeros.
  entry(0, kFat32Lba, 2048, 2048);
  entry(1, mbr_layout::partition_type::kNtfsOrExfat, 4096, static_cast<std::uint32_t>(volume.size() / 512));
  // Without this boot signature the first sector would not be read as a partition table.
  disk[mbr_layout::kBootSignature] = std::byte{0x55};
  disk[mbr_layout::kBootSignature + 1] = std::byte{0xAA};
  disk.insert(disk.end(), volume.begin(), volume.end());
  const fs::path dir = TempDir("disk-" + GetParam());
  fs::create_directories(dir);
  const fs::path image = dir / "disk.img";
  std::ofstream(image, std::ios::binary).write(reinterpret_cast<const char*>(disk.data()),
                                               static_cast<std::streamsize>(disk.size()));

  std::ostringstream out, err;
  std::string error;
  ASSERT_EQ(RunPartitions(*ParseCommandLine({"partitions", image.string()}, error), out, err), kExitOk);
  // Only the NTFS entry is listed, numbered 1 by its slot; the FAT32 entry gives no line.
  EXPECT_EQ(out.str(), "NTFS Drive 1\t4096\t" + std::to_string(volume.size() / 512) + "\n");
  const CliRun listed = Cli({"list", image.string(), "--partition", "1"});
  ASSERT_EQ(listed.status, kExitOk) << listed.err;
  // The partition chosen by number must list exactly what the bare volume image lists.
  EXPECT_EQ(listed.out, Cli({"list", Image()}).out);
  EXPECT_EQ(Cli({"list", image.string(), "--start", "4096"}).out, listed.out);
  // Partition 0 is the FAT32 entry, which holds no NTFS volume, so the source fails.
  EXPECT_EQ(Cli({"list", image.string(), "--partition", "0"}).status, kExitSourceFailed);
  // Without --partition, the disk itself is no volume: say how to choose one.
  const std::string hint = image.string() + " is a partitioned disk, not one volume. It holds NTFS Drive 1. List "
                           "them with 'velmora-cli partitions " + image.string() + "' and choose one with --partition N.\n";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"list", image.string()},
        std::vector<std::string>{"recover", image.string(), "--out", (dir / "none").string(), "--all"}}) {
    const CliRun run = Cli(args);
    EXPECT_EQ(run.status, kExitSourceFailed);
    EXPECT_EQ(run.err, "velmora-cli: " + hint);
  }
  // A recover that fails on its source must not create its output folder.
  EXPECT_FALSE(fs::exists(dir / "none"));
  // Asked for sector 0 in so many words, it says what lies there.
  EXPECT_NE(Cli({"list", image.string(), "--start", "0"}).err.find("holds no NTFS volume at that place"),
            std::string::npos);
  const auto manifest = velmora::testing::ReadManifest(GetParam());
  const auto& photo = velmora::testing::ManifestCase(manifest, "trip_photo1");
  // Recovery through --partition 1 must write the same bytes as recovery from the bare volume.
  const CliRun recovered = Cli({"recover", image.string(), "--partition", "1", "--out", (dir / "out").string(),
                                "--index", std::to_string(photo.entry - FirstScannedEntry)});
  ASSERT_EQ(recovered.status, kExitOk) << recovered.out << recovered.err;
  EXPECT_EQ(velmora::testing::ReadWholeFile(dir / "out" / "photo1.jpg"), ExpectedData(GetParam(), photo.entry));
  velmora::testing::RemoveTree(dir);
}

TEST_P(CliOnFixture, DamagedImagesListWhatTheyHoldAndSaySo) {
  const CliRun clean = Cli({"list", Image()});
  ASSERT_EQ(clean.status, kExitOk);
  const auto volume = velmora::testing::ReadWholeFile(Image());
  namespace boot = ntfs_layout::boot_sector;
  // Cluster size is bytes per sector times sectors per cluster, for example 512 × 8 = 4096 bytes.
  const std::uint64_t clusterSize = std::uint64_t{*ReadU16(volume, boot::kBytesPerSector)} *
                                    *ReadU8(volume, boot::kSectorsPerCluster);
  // The boot sector gives the MFT's first cluster, so its byte offset is that cluster number times
  // the cluster size.
  const std::uint64_t mftOffset = *ReadU64(volume, boot::kMftCluster) * clusterSize;
  // The record size is chosen by the fixture's name: 4096 bytes for ntfs-4k and 1024 for every
  // other fixture.
  const std::uint64_t recordSize = GetParam() == "ntfs-4k" ? 4096 : 1024;
  const fs::path dir = TempDir("damaged-" + GetParam());
  fs::create_directories(dir);

  // Cut inside the MFT: the rows of the records before the cut, and where it was cut.
  constexpr std::uint64_t kCutRecord = 75;
  // The image ends 512 bytes into record 75, so records 0 to 74 are whole and record 75 is cut.
  WriteImage(dir / "cut.img", {volume.begin(), volume.begin() + static_cast<std::ptrdiff_t>(mftOffset + kCutRecord * recordSize + 512)});
  const CliRun cut = Cli({"list", (dir / "cut.img").string()});
  EXPECT_EQ(cut.status, kExitSomeFailed);
  EXPECT_NE(cut.err.find("velmora-cli: MFT cut at record 75 of 90: the source ends there"), std::string::npos) << cut.err;
  // The volume's cluster bitmap lies past the cut: the states are unknown.
  EXPECT_NE(cut.err.find("velmora-cli: the volume's cluster bitmap cannot be read"), std::string::npos) << cut.err;
  // The reference listing is made with --no-recoverability, since the cut image cannot report
  // states; it keeps the header and the rows whose entry number is below 75.
  const CliRun unmeasured = Cli({"list", Image(), "--no-recoverability"});
  std::string before;
  for (const std::string& line : Lines(unmeasured.out)) {
    if (line.starts_with("index") || std::stoull(line.substr(0, line.find('\t'))) + FirstScannedEntry < kCutRecord) before += line + "\n";
  }
  EXPECT_EQ(cut.out, before);
  const CliRun json = Cli({"list", (dir / "cut.img").string(), "--format", "json"});
  EXPECT_EQ(json.status, kExitSomeFailed);
  EXPECT_EQ(json.out.front(), '[');
  // In JSON form the damage report on standard error names the cut record and marks the scan
  // incomplete.
  EXPECT_NE(json.err.find("\"mft_cut_at_record\": 75"), std::string::npos) << json.err;
  EXPECT_NE(json.err.find("\"complete\": false"), std::string::npos) << json.err;

  // The first sector, or the MFT's first record, zeroed: the copies stand in.
  const struct {
    const char* name;
    std::uint64_t offset;
    std::uint64_t length;
    const char* said;
  } copies[] = {
      {"boot.img", 0, 512, "used the backup boot sector"},
      {"mft.img", mftOffset, recordSize, "used $MFTMirr"},
  };
  for (const auto& c : copies) {
    // Each case zeroes one region of a copy of the whole volume: the first 512 bytes, or the MFT's
    // first record.
    auto damaged = volume;
    std::fill_n(damaged.begin() + static_cast<std::ptrdiff_t>(c.offset), c.length, std::byte{0});
    WriteImage(dir / c.name, damaged);
    const CliRun run = Cli({"list", (dir / c.name).string()});
    EXPECT_EQ(run.status, kExitOk) << c.name << run.err;
    // With the copy in use the listing must match the undamaged one exactly, and standard error
    // must name the copy that was used.
    EXPECT_EQ(run.out, clean.out) << c.name;
    EXPECT_NE(run.err.find(std::string(c.said) + "."), std::string::npos) << run.err;
  }
  velmora::testing::RemoveTree(dir);
}

// `list` over a failing disk: one unreadable sector in a deleted file's
// record costs that file's row alone, the record is named on standard error,
// and the listing ends with status 1.
TEST_P(CliOnFixture, AnUnreadableRecordCostsOnlyItsRowAndIsNamed) {
  const CliRun clean = Cli({"list", Image()});
  ASSERT_EQ(clean.status, kExitOk);
  const auto manifest = velmora::testing::ReadManifest(GetParam());
  // The file from the nonresident case is the one whose record is made unreadable.
  const std::uint64_t victim = velmora::testing::ManifestCase(manifest, "nonresident").entry;
  VolumeSession session;
  ASSERT_EQ(FileDevice::Open(Image(), session.device), ERROR_SUCCESS);
  CNTFSDrive probe;
  // The probe mount is used only to learn the cluster and record sizes needed to find the victim's
  // record.
  ASSERT_EQ(velmora::testing::MountVolume(probe, *session.device), ERROR_SUCCESS);
  std::vector<std::byte> boot(512);
  ASSERT_EQ(session.device->ReadAt(0, boot), ERROR_SUCCESS);
  const std::uint64_t recordOffset =
      *ReadU64(boot, ntfs_layout::boot_sector::kMftCluster) * probe.ClusterSize() + victim * probe.RecordSize();
  velmora::testing::FaultyDevice failing(*session.device);
  // Only the last 512 bytes of the victim's record fail to read; every other byte of the image
  // still reads.
  failing.FailRange(recordOffset + probe.RecordSize() - 512, 512);
  // The session's drive is mounted over the failing device, so ListSession reads through the
  // fault.
  ASSERT_EQ(velmora::testing::MountVolume(session.drive, failing), ERROR_SUCCESS);

  // Default options stand for a plain `list` with TSV output.
  CliOptions options;
  ProgressLine progress;
  std::ostringstream out, err;
  EXPECT_EQ(ListSession(options, session, progress, out, err), kExitSomeFailed);
  std::string expected;
  for (const std::string& line : Lines(clean.out)) {
    // The index is matched together with its tab, so removing the victim's row, say index 1, does
    // not also remove rows such as 12.
    if (!line.starts_with(std::to_string(victim - FirstScannedEntry) + "\t")) expected += line + "\n";
  }
  // Proves the victim had a row to lose, so the comparison below means something.
  EXPECT_NE(expected, clean.out);
  EXPECT_EQ(out.str(), expected);
  EXPECT_NE(err.str().find("velmora-cli: 1 MFT record unreadable: " + std::to_string(victim) + "\n"),
            std::string::npos)
      << err.str();
}

// Returns the first offset, a multiple of step, at which the first length bytes of data appear in
// the image, or std::string::npos when they appear nowhere.
std::size_t FindAligned(const std::vector<std::byte>& image, const std::vector<std::byte>& data, std::size_t length,
                        std::size_t step) {
  for (std::size_t at = 0; at + length <= image.size(); at += step) {
    if (std::equal(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(length), image.begin() + static_cast<std::ptrdiff_t>(at))) {
      return at;
    }
  }
  return std::string::npos;
}

TEST_P(CliOnFixture, AnImageCutShortInsideAFileGivesAPartialLineAndExitsOne) {
  const auto manifest = velmora::testing::ReadManifest(GetParam());
  const auto& random = velmora::testing::ManifestCase(manifest, "nonresident");  // 40,000 bytes in one run
  const auto data = ExpectedData(GetParam(), random.entry);
  auto image = velmora::testing::ReadWholeFile(Image());
  const std::size_t sector = *ReadU16(image, ntfs_layout::boot_sector::kBytesPerSector);
  // The whole file is expected to lie in one contiguous run that starts on a sector boundary.
  const std::size_t start = FindAligned(image, data, data.size(), sector);
  ASSERT_NE(start, std::string::npos);
  // The image ends 20,000 bytes into the file: the sector holding that byte is cut, and all after it.
  image.resize(start + 20000);
  // Only whole sectors before the cut count as kept: with 512-byte sectors, 20000 / 512 × 512 =
  // 19968 bytes, so a 40,000-byte file reports 20,032 bytes beyond the end.
  const std::size_t kept = 20000 / sector * sector;
  const fs::path dir = TempDir("cut-" + GetParam());
  fs::create_directories(dir);
  WriteImage(dir / "cut.img", image);

  const CliRun run = Cli({"recover", (dir / "cut.img").string(), "--out", (dir / "out").string(), "--index",
                          std::to_string(random.entry - FirstScannedEntry)});
  EXPECT_EQ(run.status, kExitSomeFailed);
  const fs::path path = dir / "out" / PathFromUtf8(random.name);
  // A cut file counts as partial, not written: the line gives its path and the number of missing
  // bytes, and the summary counts it apart from the written and failed files.
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                "partial\t" + RowOutput::TsvField(PathToUtf8(path)) + "\t" +
                                    std::to_string(data.size() - kept) +
                                    " bytes lie beyond the end of the image (zeros written)",
                                "0 files written, 1 partial, 0 failed."}));
  auto expected = data;
  // The recovered file holds the kept bytes, with zeros from there to its full size.
  std::fill(expected.begin() + static_cast<std::ptrdiff_t>(kept), expected.end(), std::byte{0});
  EXPECT_EQ(velmora::testing::ReadWholeFile(path), expected);
  velmora::testing::RemoveTree(dir);
}

// Every test of CliOnFixture runs once for each fixture volume.
INSTANTIATE_TEST_SUITE_P(Volumes, CliOnFixture, ::testing::ValuesIn(velmora::testing::FixtureVolumes()));

TEST(CliReport, UnreadableRecordsAndAVanishedDeviceAreNamed) {
  ScanOutcome outcome;
  // The record numbers 40, 41 and 42 are consecutive, so they are reported as the range 40-42,
  // followed by 97.
  outcome.unreadableRecords = {40, 41, 42, 97};
  outcome.deviceGone = true;
  outcome.code = ERROR_DEV_NOT_EXIST;
  std::ostringstream err;
  ReportScanDamage(outcome, err);
  EXPECT_EQ(err.str(),
            "velmora-cli: 4 MFT records unreadable: 40-42, 97\n"
            "velmora-cli: the device stopped answering: the device is gone (unplugged?); the files found until "
            "then are listed.\n");
  // A device that disappeared leaves the scan incomplete.
  EXPECT_FALSE(outcome.Complete());
}

TEST(CliSources, UnusableSourcesExitWithThree) {
  const fs::path dir = TempDir("sources");
  fs::create_directories(dir);
  // 64 KiB of zeros, which holds no NTFS boot sector.
  std::ofstream(dir / "zeros.img", std::ios::binary) << std::string(1 << 16, '\0');
  std::ofstream(dir / "empty.img", std::ios::binary);
  velmora::testing::VolumeBuilder volume;
  std::vector<std::byte> bytes = volume.Build();
  // A zero bytes-per-sector value in the boot sector gives a geometry that no NTFS volume has.
  velmora::testing::Put16(bytes, ntfs_layout::boot_sector::kBytesPerSector, 0);
  WriteImage(dir / "geometry.img", bytes);
  // Record 0 is replaced by a plain buffer of one record's size, which must not pass as a valid
  // MFT record.
  volume.SetRecord(0, velmora::testing::Bytes(volume.RecordSize()));
  WriteImage(dir / "no-mft.img", volume.Build());
  const std::pair<std::string, std::string> cases[] = {
      {(dir / "missing.img").string(), "no such file"},
      {(dir / "zeros.img").string(), "no NTFS volume"},
      {(dir / "empty.img").string(), "ends early"},
      {(dir / "geometry.img").string(),
       "is damaged: its boot sector gives a sector, cluster or MFT record size that no NTFS volume has.\n"},
      {(dir / "no-mft.img").string(), "is damaged: not a valid MFT record.\n"},
      {velmora::testing::NullDevicePath(), NotASourceText()},
      {dir.string(), "is a folder"},
  };
  for (const auto& [source, words] : cases) {
    // Each bad source is tried with list and with recover; recover writes under deep/out so the
    // test can check that not even the parent folder gets made.
    for (const std::string command : {"list", "recover"}) {
      std::vector<std::string> args = {command, source};
      if (command == "recover") args.insert(args.end(), {"--out", (dir / "deep" / "out").string(), "--all"});
      const CliRun run = Cli(args);
      EXPECT_EQ(run.status, kExitSourceFailed) << command << " " << source;
      EXPECT_NE(run.err.find(words), std::string::npos) << run.err;
      // A source that cannot be read leaves no output folder behind.
      EXPECT_FALSE(fs::exists(dir / "deep")) << command << " " << source;
    }
  }
  // Partitions: a source with no NTFS volume is no source to work on.
  const CliRun partitions = Cli({"partitions", (dir / "zeros.img").string()});
  EXPECT_EQ(partitions.status, kExitSourceFailed);
  EXPECT_EQ(partitions.out, "");
  EXPECT_NE(partitions.err.find("no NTFS volume found on"), std::string::npos) << partitions.err;
  // A name that is neither a file nor a device is said so, as the system speaks of devices.
  const CliRun unknown = Cli({"partitions", (dir / "missing.img").string()});
  EXPECT_EQ(unknown.status, kExitSourceFailed);
  // The wording uses SourceDeviceKind, so the expected text follows the platform's name for
  // devices.
  EXPECT_NE(unknown.err.find(std::string(" is neither an image file nor ") + SourceDeviceKind() + " this system knows"),
            std::string::npos)
      << unknown.err;
  velmora::testing::RemoveTree(dir);
}

TEST(CliSources, AnOutputFolderThatIsAFileIsSaidSo) {
  const fs::path dir = TempDir("out-file");
  fs::create_directories(dir);
  std::ofstream(dir / "taken") << "mine";
  const std::string image = (FixtureDir("ntfs-1k") / "volume.img").string();
  // Both an output path that is a file and a path beneath that file are refused, and the error
  // names the file in the way.
  for (const fs::path& out : {dir / "taken", dir / "taken" / "sub"}) {
    const CliRun run = Cli({"recover", image, "--out", out.string(), "--all"});
    // A bad output folder ends the run with kExitSomeFailed, not kExitSourceFailed, and nothing is
    // printed on standard output.
    EXPECT_EQ(run.status, kExitSomeFailed) << out;
    EXPECT_EQ(run.err, "velmora-cli: cannot use the output folder " + out.string() + ": " + (dir / "taken").string() +
                           " is a file, not a folder\n");
    EXPECT_EQ(run.out, "");
  }
  std::ifstream mine(dir / "taken");
  // The file standing in the output folder's place keeps its contents.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(mine), {}), "mine");
  velmora::testing::RemoveTree(dir);
}

// Runs partitions directly through RunPartitions, without going through Cli's dispatch, and
// returns the status and both texts.
CliRun Partitions(const std::string& source) {
  std::string error;
  std::ostringstream out, err;
  const int status = RunPartitions(*ParseCommandLine({"partitions", source}, error), out, err);
  return {status, out.str(), err.str()};
}

TEST(CliSources, ADiskWhoseFirstSectorCannotBeReadIsAReadErrorNotAnEmptyDisk) {
  const fs::path dir = TempDir("unreadable-disk");
  fs::create_directories(dir);
  std::ofstream(dir / "empty.img", std::ios::binary);
  // An empty file cannot give its first sector, which must be reported as a read error that ends
  // early, not as a disk without partitions.
  const CliRun run = Partitions((dir / "empty.img").string());
  EXPECT_EQ(run.status, kExitSourceFailed);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "velmora-cli: cannot read the partition table of " + (dir / "empty.img").string() +
                         ": the device ends early (truncated image?)\n");
  velmora::testing::RemoveTree(dir);
}

TEST(CliTexts, TheProgressLineLeavesOutWhatIsNotKnownYet) {
  // With no record count and no file name those parts are left out, but the two trailing spaces
  // before the name stay.
  EXPECT_EQ(ScanningText("", 0, ""), "Scanning: 0 deleted files found  ");
  EXPECT_EQ(ScanningText("2000 of 4000 records", 7, "a.txt"), "Scanning: 2000 of 4000 records, 7 deleted files found  a.txt");
}

TEST(CliSources, AnUnreadableFirstSectorPointsAtTheSearch) {
  PartitionScan scan;
  // Only the error code is set, so the scan found no partitions because its first sector could not
  // be read.
  scan.code = ERROR_READ_FAULT;
  std::ostringstream out, err;
  EXPECT_EQ(ReportPartitions(scan, "/dev/sdz", out, err), kExitSourceFailed);
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("velmora-cli: cannot read the partition table of /dev/sdz: "), std::string::npos);
  // After the read error, the report tells how to look for the volumes with --search.
  EXPECT_NE(err.str().find("\nThe volumes behind it may still be found with: velmora-cli partitions /dev/sdz --search\n"),
            std::string::npos);
}

// A GPT disk with 4096-byte logical sectors made by fdisk -b 4096 and mkntfs -s 4096.
TEST(CliDisks, AGptDiskOnLargeSectorsIsListedMountedAndRecovered) {
  const std::string image = (FixtureDir("gpt_4kn") / "gpt_4kn.img").string();
  const auto volume = velmora::testing::ReadFixtureManifest("gpt_4kn", "volumes.tsv").front();
  // partitions reports sectors in 512-byte units, so with 4096-byte sectors the manifest's start
  // and count are multiplied by 4096 / 512 = 8.
  const std::uint64_t unitsPerSector = volume.Number("sector_size") / 512;
  const CliRun partitions = Partitions(image);
  ASSERT_EQ(partitions.status, kExitOk) << partitions.err;
  EXPECT_EQ(partitions.out, "NTFS Drive 0\t" + std::to_string(volume.Number("start") * unitsPerSector) + "\t" +
                                std::to_string(volume.Number("sectors") * unitsPerSector) + "\n");

  const fs::path out = TempDir("4kn");
  const CliRun recovered = Cli({"recover", image, "--partition", "0", "--out", out.string(), "--all"});
  ASSERT_EQ(recovered.status, kExitOk) << recovered.out << recovered.err;
  std::size_t deleted = 0;
  for (const auto& file : velmora::testing::ReadFixtureManifest("gpt_4kn", "files.tsv")) {
    // A deleted value of zero marks a file that is still in place, which recover --all does not
    // write.
    if (file.Number("deleted") == 0) continue;
    ++deleted;
    EXPECT_EQ(velmora::testing::ReadWholeFile(out / PathFromUtf8(file.Text("name"))),
              velmora::testing::ExpectedDiskFile("gpt_4kn", "gpt_4kn.img", file.Number("start"), file.Number("entry")))
        << file.Text("name");
  }
  // The summary's count must equal the number of deleted files in the manifest.
  EXPECT_EQ(Lines(recovered.out).back(), std::to_string(deleted) + " files written, 0 failed.");
  velmora::testing::RemoveTree(out);
}

TEST(CliSources, CraftedHostileNamesLandInsideTheOutputFolder) {
  velmora::testing::VolumeBuilder volume;
  // Names with path separators, "..", control characters, two names that differ only in case, and
  // a name of 255 characters that each take two bytes in UTF-8.
  const std::u16string names[] = {u"../../x", u"a/b", u"..\\..", u"..", u"bell\a\x1b[31m\nline", u"Photo.JPG",
                                  u"photo.jpg", std::u16string(255, u'\u00e9')};
  for (std::size_t i = 0; i < std::size(names); ++i) {
    // The names go into records 30 to 37, marked as not in use, each holding the one resident byte
    // "x".
    volume.SetRecord(30 + i, velmora::testing::RecordBuilder().InUse(false).FileName(names[i])
                                 .ResidentData(velmora::testing::ToBytes("x")).Build());
  }
  const fs::path dir = TempDir("hostile");
  const fs::path out = dir / "deep" / "out";
  fs::create_directories(dir);
  const auto bytes = volume.Build(2048);
  std::ofstream(dir / "crafted.img", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                             static_cast<std::streamsize>(bytes.size()));
  // The crafted image is read as a volume starting at sector 2048.
  const CliRun run = Cli({"recover", (dir / "crafted.img").string(), "--start", "2048", "--out", out.string(), "--all"});
  ASSERT_EQ(run.status, kExitOk) << run.out << run.err;
  std::set<std::string> inside;
  for (const auto& entry : fs::directory_iterator(out)) inside.insert(PathToUtf8(entry.path().filename()));
  // The long name is cut at a character boundary to the 255 bytes a Linux name holds.
  std::string longName;
  // Each é takes two bytes in UTF-8, so 127 of them fill 254 bytes; a 128th would make 256.
  for (int i = 0; i < 127; ++i) longName += "\u00e9";
  // Where names ignore case, the second photo takes the next free name.
  const std::string secondPhoto = velmora::testing::NamesIgnoreCase() ? "photo (2).jpg" : "photo.jpg";
  // Separators and control characters each become '_', the bare "..", record 33, takes a name from
  // its entry number, and Photo.JPG keeps its own case.
  EXPECT_EQ(inside, (std::set<std::string>{".._.._x", "a_b", ".._._", "entry-33", "bell__[31m_line", "Photo.JPG",
                                           secondPhoto, longName}));
  std::size_t everywhere = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) everywhere += entry.is_regular_file() ? 1 : 0;
  // Only the crafted image and the eight recovered files may exist anywhere under the test folder,
  // so no name escaped the output folder.
  EXPECT_EQ(everywhere, 1U + std::size(names)) << "the image and the recovered files, nothing else";
  velmora::testing::RemoveTree(dir);
}

}  // namespace
}  // namespace velmora::cli
