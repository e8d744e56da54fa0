/*
 * Crafts NTFS bytes for tests: little-endian put helpers, run lists, MFT records and a whole small
 * volume. RecordBuilder gathers attribute bytes as calls are made, then Build lays out header,
 * update sequence array, attributes and end marker, and applies fixups. VolumeBuilder keeps
 * records and raw clusters in maps and Build places them over a zeroed volume behind a boot
 * sector, generating record 0 for $MFT when none was set.
 */
#include "ntfs_builder.h"

#include <algorithm>
#include <stdexcept>

#include "platform/byte_reader.h"

namespace velmora::testing {

Bytes ToBytes(std::string_view text) {
  Bytes b;
  for (char c : text) b.push_back(static_cast<std::byte>(c));
  return b;
}

Bytes Pattern(std::size_t size, int seed) {
  Bytes b(size);
  // 131 is odd, so any 256 consecutive bytes take every value once, and the i >> 9 term shifts the
  // pattern every 512 bytes so repeats differ. Example: i 0, seed 1 gives 17.
  for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::byte>((i * 131 + seed * 17 + (i >> 9)) & 0xFF);
  return b;
}

Bytes Slice(const Bytes& b, std::size_t from, std::size_t length) {
  // from + length must lie within b; nothing is checked.
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(from + length));
}

void Put16(Bytes& b, std::size_t o, std::uint16_t v) {
  // Writing past the end grows the buffer with zeros first, so a Put can also extend a record or
  // value.
  if (b.size() < o + 2) b.resize(o + 2);
  for (int i = 0; i < 2; ++i) b[o + i] = static_cast<std::byte>(v >> (8 * i));
}
void Put32(Bytes& b, std::size_t o, std::uint32_t v) {
  if (b.size() < o + 4) b.resize(o + 4);
  for (int i = 0; i < 4; ++i) b[o + i] = static_cast<std::byte>(v >> (8 * i));
}
void Put64(Bytes& b, std::size_t o, std::uint64_t v) {
  if (b.size() < o + 8) b.resize(o + 8);
  for (int i = 0; i < 8; ++i) b[o + i] = static_cast<std::byte>(v >> (8 * i));
}

// UTF-16LE code units with no terminator; surrogate pairs pass through as two units.
Bytes Utf16(std::u16string_view text) {
  Bytes b;
  for (char16_t c : text) {
    b.push_back(static_cast<std::byte>(c & 0xFF));
    b.push_back(static_cast<std::byte>(c >> 8));
  }
  return b;
}

namespace {

namespace rec = ntfs_layout::record;
namespace attr = ntfs_layout::attribute;
namespace types = ntfs_layout::attribute_type;
namespace si = ntfs_layout::standard_information;
namespace fn = ntfs_layout::file_name;
namespace boot = ntfs_layout::boot_sector;

// Rounds up to a multiple of 8: 13 gives 16, 16 stays 16.
std::size_t Align8(std::size_t n) { return (n + 7) & ~std::size_t{7}; }

// Smallest width that holds `v` as a signed number.
std::size_t SignedWidth(std::int64_t v) {
  // Tries 1 to 7 bytes of two's complement. Example: -1 fits in 1 byte (0xFF), 128 needs 2 because
  // one byte only holds -128..127.
  for (std::size_t w = 1; w < 8; ++w) {
    const std::int64_t low = -(std::int64_t{1} << (8 * w - 1));
    const std::int64_t high = (std::int64_t{1} << (8 * w - 1)) - 1;
    if (v >= low && v <= high) return w;
  }
  return 8;
}

std::size_t UnsignedWidth(std::uint64_t v) {
  // Never less than 1, so a length of 0 still takes a byte. Example: 255 gives 1, 256 gives 2.
  std::size_t w = 1;
  while (w < 8 && (v >> (8 * w)) != 0) ++w;
  return w;
}

// Attribute header common part; returns the attribute with its length set.
Bytes Header(std::uint32_t type, bool nonResident, std::u16string_view name, std::size_t headerSize) {
  // The name goes straight after the fixed header, and its offset is written as 0 when there is no
  // name. The total is padded to 8, so whatever follows stays aligned.
  Bytes a(headerSize + 2 * name.size());
  Put32(a, attr::kType, type);
  a[attr::kNonResident] = static_cast<std::byte>(nonResident ? 1 : 0);
  a[attr::kNameLength] = static_cast<std::byte>(name.size());
  Put16(a, attr::kNameOffset, static_cast<std::uint16_t>(name.empty() ? 0 : headerSize));
  const Bytes nameBytes = Utf16(name);
  std::copy(nameBytes.begin(), nameBytes.end(), a.begin() + static_cast<std::ptrdiff_t>(headerSize));
  a.resize(Align8(a.size()));
  return a;
}

void SetLength(Bytes& a) {
  // The length field counts the padding too, so the next attribute starts on an 8-byte boundary.
  a.resize(Align8(a.size()));
  Put32(a, attr::kLength, static_cast<std::uint32_t>(a.size()));
}

}  // namespace

// Each run is a header byte (low nibble the length's width, high nibble the offset's width)
// followed by the length and then the LCN minus the previous real run's LCN. Example: {4 at 100},
// {2 at 90} gives 11 04 64, 11 02 F6, 00.
Bytes EncodeRuns(const std::vector<Run>& runs) {
  Bytes out;
  std::int64_t previous = 0;
  for (const Run& run : runs) {
    const std::size_t lw = UnsignedWidth(run.length);
    std::size_t ow = 0;
    std::int64_t delta = 0;
    // A sparse run writes an offset width of 0 and leaves `previous` unchanged, so the next real
    // run's delta skips over it.
    if (run.lcn) {
      delta = static_cast<std::int64_t>(*run.lcn) - previous;
      ow = SignedWidth(delta);
      previous = static_cast<std::int64_t>(*run.lcn);
    }
    out.push_back(static_cast<std::byte>(lw | (ow << 4)));
    for (std::size_t i = 0; i < lw; ++i) out.push_back(static_cast<std::byte>(run.length >> (8 * i)));
    // The delta's two's complement bytes, low first; SignedWidth has made sure the sign bit lands
    // in the last byte written.
    for (std::size_t i = 0; i < ow; ++i) out.push_back(static_cast<std::byte>(static_cast<std::uint64_t>(delta) >> (8 * i)));
  }
  out.push_back(std::byte{0});
  return out;
}

RecordBuilder::RecordBuilder(std::uint32_t size) : size_(size) {}

RecordBuilder& RecordBuilder::InUse(bool inUse) {
  flags_ = static_cast<std::uint16_t>(inUse ? (flags_ | rec::kFlagInUse) : (flags_ & ~rec::kFlagInUse));
  return *this;
}
RecordBuilder& RecordBuilder::Directory(bool directory) {
  flags_ = static_cast<std::uint16_t>(directory ? (flags_ | rec::kFlagDirectory) : (flags_ & ~rec::kFlagDirectory));
  return *this;
}
RecordBuilder& RecordBuilder::Sequence(std::uint16_t sequence) {
  sequence_ = sequence;
  return *this;
}

RecordBuilder& RecordBuilder::Number(std::uint32_t number) {
  number_ = number;
  return *this;
}
RecordBuilder& RecordBuilder::BaseRecord(std::uint64_t reference) {
  baseRecord_ = reference;
  return *this;
}

RecordBuilder& RecordBuilder::ResidentAttribute(std::uint32_t type, const Bytes& value, std::u16string_view name) {
  Bytes a = Header(type, false, name, attr::kResidentHeaderSize);
  Put32(a, attr::kValueLength, static_cast<std::uint32_t>(value.size()));
  // The value starts at the padded end of the header and name.
  Put16(a, attr::kValueOffset, static_cast<std::uint16_t>(a.size()));
  a.insert(a.end(), value.begin(), value.end());
  SetLength(a);
  return Raw(a);
}

RecordBuilder& RecordBuilder::StandardFlags(std::uint32_t flags) {
  standardFlags_ = flags;
  return *this;
}

RecordBuilder& RecordBuilder::StandardInformation(std::uint64_t creation, std::uint64_t modification,
                                                  std::uint64_t mftChange, std::uint64_t access,
                                                  std::size_t valueLength) {
  // The buffer is at least large enough for every field written below. The resize afterwards then
  // cuts it to valueLength, so a short length drops the fields that do not fit.
  Bytes v(std::max<std::size_t>(valueLength, si::kFileAttributes + sizeof(std::uint32_t)));
  Put64(v, si::kCreationTime, creation);
  Put64(v, si::kModificationTime, modification);
  Put64(v, si::kMftChangeTime, mftChange);
  Put64(v, si::kAccessTime, access);
  Put32(v, si::kFileAttributes, standardFlags_);
  v.resize(valueLength);
  return ResidentAttribute(types::kStandardInformation, v);
}

RecordBuilder& RecordBuilder::FileName(std::u16string_view name, std::uint8_t nameSpace, std::uint32_t flags,
                                       std::uint64_t allocatedSize, std::uint64_t parent) {
  // The fixed part runs up to where the name begins. The length byte counts UTF-16 units, not
  // bytes.
  Bytes v(fn::kName);
  Put64(v, fn::kParentReference, parent);
  Put64(v, fn::kAllocatedSize, allocatedSize);
  Put32(v, fn::kFlags, flags);
  v[fn::kNameLength] = static_cast<std::byte>(name.size());
  v[fn::kNamespace] = static_cast<std::byte>(nameSpace);
  const Bytes n = Utf16(name);
  v.insert(v.end(), n.begin(), n.end());
  return ResidentAttribute(types::kFileName, v);
}

RecordBuilder& RecordBuilder::ResidentData(const Bytes& value, std::u16string_view name) {
  return ResidentAttribute(types::kData, value, name);
}

RecordBuilder& RecordBuilder::NonResidentData(const Bytes& runList, std::uint64_t firstVcn, std::uint64_t lastVcn,
                                              std::uint64_t realSize, std::optional<std::uint64_t> initializedSize,
                                              std::u16string_view name, std::uint16_t flags) {
  Bytes a = Header(types::kData, true, name, attr::kNonResidentHeaderSize);
  Put16(a, attr::kFlags, flags);
  Put64(a, attr::kFirstVcn, firstVcn);
  Put64(a, attr::kLastVcn, lastVcn);
  Put16(a, attr::kRunListOffset, static_cast<std::uint16_t>(a.size()));
  // Allocated size counts 4096 bytes per cluster whatever the volume's cluster size: lastVcn 2
  // gives 12288.
  Put64(a, attr::kAllocatedSize, (lastVcn + 1) * 4096);
  Put64(a, attr::kRealSize, realSize);
  // With no initialized size given, the whole real size counts as initialized.
  Put64(a, attr::kInitializedSize, initializedSize.value_or(realSize));
  a.insert(a.end(), runList.begin(), runList.end());
  SetLength(a);
  return Raw(a);
}

// A $I30 index root whose 0x20-byte value is all zeros.
RecordBuilder& RecordBuilder::IndexRoot() { return ResidentAttribute(types::kIndexRoot, Bytes(0x20), u"$I30"); }

RecordBuilder& RecordBuilder::Raw(const Bytes& attribute) {
  attributes_.insert(attributes_.end(), attribute.begin(), attribute.end());
  return *this;
}

Bytes RecordBuilder::Build(bool withFixups) const {
  Bytes r(size_);
  // An NTFS 3.1 header, then the update sequence array, then the attributes.
  const std::uint16_t usaCount = static_cast<std::uint16_t>(size_ / rec::kUpdateSequenceStride + 1);
  const std::size_t firstAttribute = Align8(rec::kHeaderSize31 + 2 * usaCount);
  // Counts the 4-byte end marker padded to 8 after the attributes.
  const std::size_t bytesInUse = firstAttribute + attributes_.size() + Align8(rec::kEndMarkerSize);
  std::copy_n(ToBytes("FILE").begin(), 4, r.begin() + rec::kSignature);
  Put16(r, rec::kUpdateSequenceOffset, rec::kHeaderSize31);
  Put16(r, rec::kUpdateSequenceCount, usaCount);
  Put16(r, rec::kSequenceNumber, sequence_);
  Put32(r, rec::kRecordNumber, number_);
  Put16(r, rec::kLinkCount, 1);
  Put16(r, rec::kFirstAttributeOffset, static_cast<std::uint16_t>(firstAttribute));
  Put16(r, rec::kFlags, flags_);
  Put32(r, rec::kBytesInUse, static_cast<std::uint32_t>(bytesInUse));
  Put32(r, rec::kBytesAllocated, size_);
  Put64(r, rec::kBaseRecord, baseRecord_);
  // The header is written before this check, but on throw the record is discarded.
  if (bytesInUse > size_) throw std::length_error("record too full");
  std::copy(attributes_.begin(), attributes_.end(), r.begin() + static_cast<std::ptrdiff_t>(firstAttribute));
  // The end marker goes right after the last attribute, inside the bytes counted in use.
  Put32(r, firstAttribute + attributes_.size(), types::kEnd);
  // Fixups go on last, because they overwrite the final two bytes of each stride, which may lie
  // inside attribute data.
  if (withFixups) ApplyFixupsForDisk(r);
  return r;
}

void ApplyFixupsForDisk(Bytes& record, std::uint16_t usn) {
  // The array offset is read back from the record, so its header must already be written, as Build
  // does.
  const std::size_t offset = *ReadU16(record, rec::kUpdateSequenceOffset);
  Put16(record, offset, usn);
  // Slot 0 holds the USN. Slot i saves the last two bytes of stride i, which are then overwritten
  // with the USN; a reader checks those bytes against slot 0 and puts the saved ones back.
  for (std::size_t i = 1; i <= record.size() / rec::kUpdateSequenceStride; ++i) {
    const std::size_t end = i * rec::kUpdateSequenceStride - 2;
    record[offset + 2 * i] = record[end];
    record[offset + 2 * i + 1] = record[end + 1];
    Put16(record, end, usn);
  }
}

std::uint32_t VolumeBuilder::RecordSize() const {
  // A positive value counts clusters; a negative n means 2^-n bytes, so the default -10 gives
  // 1024.
  if (clustersPerRecord > 0) return static_cast<std::uint32_t>(clustersPerRecord) * ClusterSize();
  return 1U << (-clustersPerRecord);
}

void VolumeBuilder::SetRecord(std::uint64_t index, Bytes record) {
  // A record carries its own number, as NTFS 3.1 writes it, unless the test set one.
  const auto number = ReadU32(record, rec::kRecordNumber);
  const auto sequenceOffset = ReadU16(record, rec::kUpdateSequenceOffset);
  // Only a FILE record with an NTFS 3.1 header and number 0 is renumbered. A number set with
  // Number() stays, and crafted bytes without that header are left as given.
  if (HasAsciiAt(record, rec::kSignature, "FILE") && number && *number == 0 && sequenceOffset &&
      *sequenceOffset >= rec::kHeaderSize31) {
    Put32(record, rec::kRecordNumber, static_cast<std::uint32_t>(index));
  }
  // Setting the same index again replaces the earlier record.
  records_[index] = std::move(record);
}

// Clusters are placed after the records in Build, so where the two overlap the cluster's bytes
// win.
void VolumeBuilder::SetCluster(std::uint64_t lcn, const Bytes& bytes) { clusters_[lcn] = bytes; }

Bytes VolumeBuilder::BootSector() const {
  Bytes b(boot::kSize);
  // The jump over the BIOS parameter block.
  b[0] = std::byte{0xEB};
  b[1] = std::byte{0x52};
  b[2] = std::byte{0x90};
  // At most 8 characters; a shorter id leaves the rest zero.
  for (std::size_t i = 0; i < 8 && i < oemId.size(); ++i) b[boot::kOemId + i] = static_cast<std::byte>(oemId[i]);
  Put16(b, boot::kBytesPerSector, bytesPerSector);
  b[boot::kSectorsPerCluster] = static_cast<std::byte>(sectorsPerCluster);
  // With the defaults, 256 clusters of 8 sectors gives 2047.
  Put64(b, boot::kTotalSectors, totalClusters * sectorsPerCluster - 1);
  Put64(b, boot::kMftCluster, mftCluster);
  // The mirror cluster is always 2, whatever mftCluster is.
  Put64(b, boot::kMftMirrorCluster, 2);
  // Stored as the signed byte: -10 becomes 0xF6.
  b[boot::kClustersPerRecord] = static_cast<std::byte>(clustersPerRecord);
  b[boot::kClustersPerIndexRecord] = static_cast<std::byte>(1);
  b[boot::kEndSignature] = std::byte{0x55};
  b[boot::kEndSignature + 1] = std::byte{0xAA};
  return b;
}

Bytes VolumeBuilder::MftRecord(std::uint64_t records) const {
  const std::uint64_t bytes = records * RecordSize();
  // Rounded up to whole clusters. With the defaults, 6 records give 6144 bytes and 2 clusters, so
  // lastVcn 1 and a name allocated size of 8192.
  const std::uint64_t clusters = (bytes + ClusterSize() - 1) / ClusterSize();
  return RecordBuilder(RecordSize())
      .StandardInformation(1, 2, 3, 4)
      .FileName(u"$MFT", fn::kNamespaceWin32AndDos,
                ntfs_layout::file_attribute::kHidden | ntfs_layout::file_attribute::kSystem, clusters * ClusterSize())
      .NonResidentData(EncodeRuns({{clusters, mftCluster}}), 0, clusters - 1, bytes)
      .Build();
}

Bytes VolumeBuilder::Build(std::uint64_t startSector) const {
  // The MFT covers everything up to the highest index set, gaps included; with nothing set it
  // holds just record 0.
  const std::uint64_t records = records_.empty() ? 1 : std::max<std::uint64_t>(records_.rbegin()->first + 1, 1);
  Bytes volume(totalClusters * ClusterSize());
  const Bytes boot = BootSector();
  std::copy(boot.begin(), boot.end(), volume.begin());
  auto place = [&volume](std::uint64_t offset, const Bytes& bytes) {
    // Records or clusters beyond totalClusters grow the image instead of being cut off.
    if (offset + bytes.size() > volume.size()) volume.resize(offset + bytes.size());
    std::copy(bytes.begin(), bytes.end(), volume.begin() + static_cast<std::ptrdiff_t>(offset));
  };
  const std::uint64_t mftOffset = mftCluster * ClusterSize();
  // A record 0 given through SetRecord takes the place of the generated $MFT record.
  place(mftOffset, records_.count(0) ? records_.at(0) : MftRecord(records));
  for (const auto& [index, record] : records_) {
    if (index != 0) place(mftOffset + index * RecordSize(), record);
  }
  for (const auto& [lcn, bytes] : clusters_) place(lcn * ClusterSize(), bytes);
  // The leading zeros count 512-byte sectors whatever bytesPerSector is.
  Bytes device(startSector * 512);
  device.insert(device.end(), volume.begin(), volume.end());
  return device;
}

}  // namespace velmora::testing
