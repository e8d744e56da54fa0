// OLE2 compound files (DOC, XLS, PPT, MSG): the header names the sector size
// and the sectors that hold the FAT (the first 109 in the header, the rest in
// a chain of DIFAT sectors); the file ends after the highest sector the FAT
// marks used. The sectors to read lie at known offsets, so each is looked up
// as the bytes pass it. Every FAT sector must mark itself as one. The kind
// comes from the names of the root storage's streams (WordDocument,
// Workbook, PowerPoint Document, the __substg1.0_ streams of a message),
// read from the directory's sectors: the first is named by the header; the
// next ones are found through the FAT, which is remembered for the file's
// first sectors. A directory sector that lies behind the bytes already
// passed cannot be read any more: the names it holds are missed, and a file
// whose names were all missed keeps the plain OLE2 kind.
#include <algorithm>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "search/carving/formats/record_parser.h"

namespace velmora::carving {
namespace {

constexpr FileKind kOleKind{"OLE2", "ole"};
constexpr FileKind kDocKind{"DOC", "doc"};
constexpr FileKind kXlsKind{"XLS", "xls"};
constexpr FileKind kPptKind{"PPT", "ppt"};
constexpr FileKind kMsgKind{"MSG", "msg"};
constexpr std::uint64_t kOleBound = 2 * kGiB;

namespace ole {
constexpr std::size_t kHeaderBytes = 512;
constexpr std::size_t kMajorVersionAt = 26;
constexpr std::size_t kByteOrderAt = 28;
constexpr std::size_t kSectorShiftAt = 30;
constexpr std::size_t kMiniSectorShiftAt = 32;
constexpr std::size_t kFatSectorsAt = 44;
constexpr std::size_t kDirectoryStartAt = 48;
constexpr std::size_t kMiniCutoffAt = 56;
constexpr std::size_t kDifatStartAt = 68;
constexpr std::size_t kDifatSectorsAt = 72;
constexpr std::size_t kHeaderDifatAt = 76;
constexpr std::size_t kHeaderDifatEntries = 109;
constexpr std::uint16_t kByteOrder = 0xFFFE;
constexpr std::uint16_t kMiniSectorShift = 6;
constexpr std::uint32_t kMiniCutoff = 4096;
// FAT values: a sector number, or one of these.
constexpr std::uint32_t kMaxSector = 0xFFFFFFFA;
constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
// Directory entries.
constexpr std::size_t kEntryBytes = 128;
constexpr std::size_t kNameBytes = 64;
constexpr std::size_t kNameLengthAt = 64;
constexpr std::size_t kLeftAt = 68;
constexpr std::size_t kRightAt = 72;
constexpr std::size_t kChildAt = 76;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
}  // namespace ole

// Bounds on what is kept while a file is followed.
constexpr std::uint32_t kMaxFatSectors = 16384;
constexpr std::size_t kRememberedFatEntries = 1 << 16;
constexpr std::size_t kMaxDirectorySectors = 256;
constexpr std::size_t kMaxEntries = 4096;
constexpr std::size_t kPartBytes = 512;

// What a directory entry's name says of the file.
enum class Name : std::uint8_t { kOther, kWord, kWorkbook, kPowerPoint, kMessage };

struct DirectoryEntry {
  Name name = Name::kOther;
  std::uint32_t left = ole::kNoStream;
  std::uint32_t right = ole::kNoStream;
  std::uint32_t child = ole::kNoStream;
};

bool NameIs(ByteSpan entry, std::size_t letters, std::string_view text, bool prefix) {
  if (prefix ? letters < text.size() : letters != text.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (ReadU16(entry, 2 * i) != static_cast<std::uint16_t>(text[i])) return false;
  }
  return true;
}

Name ReadName(ByteSpan entry) {
  const std::uint16_t bytes = ReadU16(entry, ole::kNameLengthAt).value_or(0);
  if (bytes < 2 || bytes > ole::kNameBytes) return Name::kOther;
  const std::size_t letters = bytes / 2 - 1;
  if (NameIs(entry, letters, "WordDocument", false)) return Name::kWord;
  if (NameIs(entry, letters, "Workbook", false) || NameIs(entry, letters, "Book", false)) return Name::kWorkbook;
  if (NameIs(entry, letters, "PowerPoint Document", false)) return Name::kPowerPoint;
  if (NameIs(entry, letters, "__substg1.0_", true) || NameIs(entry, letters, "__properties_version1.0", false)) {
    return Name::kMessage;
  }
  return Name::kOther;
}

bool HeaderFits(ByteSpan head) {
  const auto major = ReadU16(head, ole::kMajorVersionAt);
  const auto shift = ReadU16(head, ole::kSectorShiftAt);
  const auto fat = ReadU32(head, ole::kFatSectorsAt);
  if (!major || !shift || !fat || ReadU16(head, ole::kByteOrderAt) != ole::kByteOrder) return false;
  if (!((*major == 3 && *shift == 9) || (*major == 4 && *shift == 12))) return false;
  return ReadU16(head, ole::kMiniSectorShiftAt) == ole::kMiniSectorShift && *fat > 0 && *fat <= kMaxFatSectors &&
         ReadU32(head, ole::kMiniCutoffAt) == ole::kMiniCutoff;
}

class Ole2Parser final : public RecordParser {
 public:
  Ole2Parser() { Gather(ole::kHeaderBytes); }

  FileKind Kind() const override {
    switch (Classify()) {
      case Name::kWord: return kDocKind;
      case Name::kWorkbook: return kXlsKind;
      case Name::kPowerPoint: return kPptKind;
      case Name::kMessage: return kMsgKind;
      case Name::kOther: break;
    }
    return kOleKind;
  }

 private:
  enum class Role : std::uint8_t { kFat, kDifat, kDirectory };
  struct Lookup {
    Role role;
    std::uint32_t index;   // the FAT sector's place in the FAT, the directory sector's in its chain
  };

  void OnField(ByteSpan field) override {
    if (!header_read_) return OnHeader(field);
    const auto it = lookups_.begin();
    const Lookup lookup = it->second;
    const std::uint32_t sector = it->first;
    switch (lookup.role) {
      case Role::kFat: OnFatPart(field, lookup.index); break;
      case Role::kDifat: OnDifatPart(field, sector); break;
      case Role::kDirectory: OnDirectoryPart(field, lookup.index); break;
    }
    if (!Going()) return;
    if (++part_ < sector_size_ / kPartBytes) return Gather(kPartBytes);
    part_ = 0;
    EraseLookup(it);
    FollowDirectoryChain();
    NextLookup();
  }

  void OnHeader(ByteSpan header) {
    header_read_ = true;
    sector_size_ = std::uint32_t{1} << ReadU16(header, ole::kSectorShiftAt).value_or(9);
    fat_sectors_ = ReadU32(header, ole::kFatSectorsAt).value_or(0);
    const std::uint32_t in_header = std::min<std::uint32_t>(fat_sectors_, ole::kHeaderDifatEntries);
    for (std::uint32_t i = 0; i < in_header; ++i) {
      AddFatSector(ReadU32(header, ole::kHeaderDifatAt + 4 * i).value_or(ole::kFreeSector), i);
    }
    fat_named_ = in_header;
    const std::uint32_t difat = ReadU32(header, ole::kDifatStartAt).value_or(ole::kEndOfChain);
    if (ReadU32(header, ole::kDifatSectorsAt).value_or(0) > 0 && difat <= ole::kMaxSector) {
      AddLookup(difat, {Role::kDifat, 0});
    }
    const std::uint32_t directory = ReadU32(header, ole::kDirectoryStartAt).value_or(ole::kEndOfChain);
    if (directory <= ole::kMaxSector) {
      directory_chain_.push_back(directory);
      AddLookup(directory, {Role::kDirectory, 0});
    }
    if (!Going()) return;
    Skip(sector_size_ - ole::kHeaderBytes);
    NextLookup();
  }

  void AddFatSector(std::uint32_t sector, std::uint32_t index) {
    if (sector > ole::kMaxSector) return Break(0);
    fat_sector_numbers_.insert(std::upper_bound(fat_sector_numbers_.begin(), fat_sector_numbers_.end(), sector),
                               sector);
    if (SectorAt(sector) >= Position()) AddLookup(sector, {Role::kFat, index});   // behind: lost
  }

  std::uint64_t SectorAt(std::uint32_t sector) const { return std::uint64_t{sector + 1} * sector_size_; }

  void OnFatPart(ByteSpan part, std::uint32_t index) {
    const std::uint64_t first = std::uint64_t{index} * (sector_size_ / 4) + part_ * (kPartBytes / 4);
    for (std::size_t i = 0; i < kPartBytes / 4; ++i) {
      const std::uint32_t value = ReadU32(part, 4 * i).value_or(ole::kFreeSector);
      const std::uint64_t entry = first + i;
      const bool is_fat = std::binary_search(fat_sector_numbers_.begin(), fat_sector_numbers_.end(), entry);
      if ((value > ole::kMaxSector && value < ole::kDifatSector) || (is_fat && value != ole::kFatSector)) {
        return Break(0);
      }
      if (value != ole::kFreeSector) highest_ = std::max(highest_, entry);
      if (entry < kRememberedFatEntries) {
        if (remembered_.size() <= entry) remembered_.resize(entry + 1, ole::kFreeSector);
        remembered_[entry] = value;
      }
    }
  }

  void OnDifatPart(ByteSpan part, std::uint32_t sector) {
    const std::size_t per_part = kPartBytes / 4;
    const bool last_part = part_ + 1 == sector_size_ / kPartBytes;
    for (std::size_t i = 0; i < per_part; ++i) {
      const std::uint32_t value = ReadU32(part, 4 * i).value_or(ole::kFreeSector);
      if (last_part && i + 1 == per_part) {
        if (value <= ole::kMaxSector && value > sector && difat_read_ < kMaxFatSectors) {
          ++difat_read_;
          AddLookup(value, {Role::kDifat, 0});
        }
        return;
      }
      if (fat_named_ < fat_sectors_) AddFatSector(value, fat_named_++);
      if (!Going()) return;
    }
  }

  void OnDirectoryPart(ByteSpan part, std::uint32_t chain_index) {
    const std::size_t first = chain_index * (sector_size_ / ole::kEntryBytes) + part_ * (kPartBytes / ole::kEntryBytes);
    for (std::size_t i = 0; i < kPartBytes / ole::kEntryBytes && first + i < kMaxEntries; ++i) {
      const ByteSpan entry = part.subspan(i * ole::kEntryBytes, ole::kEntryBytes);
      if (entries_.size() <= first + i) entries_.resize(first + i + 1);
      entries_[first + i] = {ReadName(entry), ReadU32(entry, ole::kLeftAt).value_or(ole::kNoStream),
                             ReadU32(entry, ole::kRightAt).value_or(ole::kNoStream),
                             ReadU32(entry, ole::kChildAt).value_or(ole::kNoStream)};
    }
  }

  // Adds the directory's next sectors where the remembered FAT links them;
  // a sector behind the bytes passed is lost, and the chain stops there.
  void FollowDirectoryChain() {
    while (!directory_chain_.empty() && directory_chain_.size() < kMaxDirectorySectors) {
      const std::uint32_t last = directory_chain_.back();
      if (last >= remembered_.size() || remembered_[last] == ole::kFreeSector) return;
      const std::uint32_t next = remembered_[last];
      if (next > ole::kMaxSector || SectorAt(next) < Position() || lookups_.contains(next)) return;
      AddLookup(next, {Role::kDirectory, static_cast<std::uint32_t>(directory_chain_.size())});
      directory_chain_.push_back(next);
    }
  }

  void AddLookup(std::uint32_t sector, Lookup lookup) {
    if (!lookups_.emplace(sector, lookup).second) return;
    if (lookup.role != Role::kDirectory) ++fat_pending_;
  }
  void EraseLookup(std::map<std::uint32_t, Lookup>::iterator it) {
    if (it->second.role != Role::kDirectory) --fat_pending_;
    lookups_.erase(it);
  }

  // Goes on to the next sector to read, or, once no FAT sector is left to
  // read, to the end after the highest sector in use.
  void NextLookup() {
    while (!lookups_.empty() && SectorAt(lookups_.begin()->first) < Position()) EraseLookup(lookups_.begin());
    if (fat_pending_ == 0) {
      const std::uint64_t end = SectorAt(static_cast<std::uint32_t>(highest_)) + sector_size_;
      while (!lookups_.empty() && SectorAt(std::prev(lookups_.end())->first) >= end) {
        EraseLookup(std::prev(lookups_.end()));
      }
      if (lookups_.empty()) return Position() >= end ? End(end) : SkipThenEnd(end - Position());
    }
    Skip(SectorAt(lookups_.begin()->first) - Position());
    Gather(kPartBytes);
  }

  // The kind named by the root storage's streams, or else by any stream read.
  Name Classify() const {
    if (entries_.empty()) return Name::kOther;
    Name best = Name::kOther;
    std::vector<std::uint32_t> stack{entries_[0].child};
    for (std::size_t visited = 0; !stack.empty() && visited < entries_.size(); ++visited) {
      const std::uint32_t id = stack.back();
      stack.pop_back();
      if (id >= entries_.size()) continue;
      best = std::max(best, entries_[id].name, [](Name a, Name b) { return Rank(a) < Rank(b); });
      stack.push_back(entries_[id].left);
      stack.push_back(entries_[id].right);
    }
    if (best != Name::kOther) return best;
    for (const DirectoryEntry& entry : entries_) {
      best = std::max(best, entry.name, [](Name a, Name b) { return Rank(a) < Rank(b); });
    }
    return best;
  }
  // A document holding others names its own main stream at its root; where
  // the root cannot be told, the main stream of a message, then a
  // presentation, a document, a workbook wins.
  static int Rank(Name name) {
    switch (name) {
      case Name::kMessage: return 4;
      case Name::kPowerPoint: return 3;
      case Name::kWord: return 2;
      case Name::kWorkbook: return 1;
      case Name::kOther: break;
    }
    return 0;
  }

  bool header_read_ = false;
  std::uint32_t sector_size_ = 512;
  std::uint32_t fat_sectors_ = 0;
  std::uint32_t fat_named_ = 0;
  std::uint32_t fat_pending_ = 0;   // FAT and DIFAT sectors still to read
  std::uint32_t difat_read_ = 0;
  std::size_t part_ = 0;
  std::uint64_t highest_ = 0;
  std::map<std::uint32_t, Lookup> lookups_;
  std::vector<std::uint32_t> fat_sector_numbers_;
  std::vector<std::uint32_t> remembered_;
  std::vector<std::uint32_t> directory_chain_;
  std::vector<DirectoryEntry> entries_;
};

class Ole2Format final : public CarvedFormat {
 public:
  FileKind Kind() const override { return kOleKind; }
  std::span<const Signature> Signatures() const override { return signatures_; }
  std::uint64_t SizeBound() const override { return kOleBound; }
  std::unique_ptr<FileParser> Open(ByteSpan head) const override {
    if (!HeaderFits(head)) return nullptr;
    return std::make_unique<Ole2Parser>();
  }

 private:
  static constexpr std::array<Signature, 1> signatures_{{{0, 8, {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1}}}};
};

}  // namespace

const CarvedFormat& Ole2Format() {
  static const class Ole2Format format;
  return format;
}

}  // namespace velmora::carving
