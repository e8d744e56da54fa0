#pragma once
// The NTFS on-disk layouts that the reader uses, each field named once with
// its offset. All values are little-endian.
#include <cstddef>
#include <cstdint>

namespace velmora::ntfs_layout {

namespace boot_sector {
inline constexpr std::size_t kSize = 512;
inline constexpr std::size_t kOemId = 0x03;            // "NTFS" in bytes 3-6
inline constexpr std::size_t kBytesPerSector = 0x0B;   // u16
inline constexpr std::size_t kSectorsPerCluster = 0x0D;  // u8; above 0x80: 2^(256 - value)
inline constexpr std::size_t kTotalSectors = 0x28;     // u64
inline constexpr std::size_t kMftCluster = 0x30;       // u64
inline constexpr std::size_t kMftMirrorCluster = 0x38;  // u64
inline constexpr std::size_t kClustersPerRecord = 0x40;  // i8; negative: 2^-value bytes
inline constexpr std::size_t kClustersPerIndexRecord = 0x44;  // i8, as kClustersPerRecord
inline constexpr std::size_t kEndSignature = 0x1FE;     // 0x55 0xAA, not checked when mounting
// The whole OEM field, and the end marker read as a u16: what a search of a
// disk for lost volumes takes as the mark of a boot sector.
inline constexpr const char* kOemIdText = "NTFS    ";
inline constexpr std::uint16_t kEndSignatureValue = 0xAA55;
}  // namespace boot_sector

namespace record {
inline constexpr std::size_t kSignature = 0x00;          // "FILE"
inline constexpr std::size_t kUpdateSequenceOffset = 0x04;  // u16
inline constexpr std::size_t kUpdateSequenceCount = 0x06;   // u16, words incl. the number
inline constexpr std::size_t kLogSequenceNumber = 0x08;  // u64
inline constexpr std::size_t kSequenceNumber = 0x10;     // u16
inline constexpr std::size_t kLinkCount = 0x12;          // u16
inline constexpr std::size_t kFirstAttributeOffset = 0x14;  // u16
inline constexpr std::size_t kFlags = 0x16;              // u16
inline constexpr std::size_t kBytesInUse = 0x18;         // u32
inline constexpr std::size_t kBytesAllocated = 0x1C;     // u32, the record's size
inline constexpr std::size_t kBaseRecord = 0x20;         // u64 file reference, 0 in a base record
inline constexpr std::size_t kNextAttributeId = 0x28;    // u16
inline constexpr std::size_t kHeaderSize = 0x2A;
// NTFS 3.1 records go on: two bytes of padding, then their own number (u32).
inline constexpr std::size_t kRecordNumber = 0x2C;
inline constexpr std::size_t kHeaderSize31 = 0x30;
inline constexpr std::uint16_t kFlagInUse = 0x0001;
inline constexpr std::uint16_t kFlagDirectory = 0x0002;
// Each stride of a record ends with a copy of the update sequence number.
inline constexpr std::uint32_t kUpdateSequenceStride = 512;
// The type field of the end marker that closes the attributes.
inline constexpr std::size_t kEndMarkerSize = 4;
}  // namespace record

namespace attribute {
inline constexpr std::size_t kType = 0x00;         // u32
inline constexpr std::size_t kLength = 0x04;       // u32
inline constexpr std::size_t kNonResident = 0x08;  // u8
inline constexpr std::size_t kNameLength = 0x09;   // u8, UTF-16 units
inline constexpr std::size_t kNameOffset = 0x0A;   // u16
inline constexpr std::size_t kFlags = 0x0C;        // u16
inline constexpr std::size_t kMinimumSize = 0x10;
// Resident form.
inline constexpr std::size_t kValueLength = 0x10;  // u32
inline constexpr std::size_t kValueOffset = 0x14;  // u16
inline constexpr std::size_t kResidentHeaderSize = 0x18;
// Non-resident form.
inline constexpr std::size_t kFirstVcn = 0x10;        // u64
inline constexpr std::size_t kLastVcn = 0x18;         // u64
inline constexpr std::size_t kRunListOffset = 0x20;   // u16
inline constexpr std::size_t kCompressionUnit = 0x22; // u8: log2 of the clusters per compression unit
inline constexpr std::size_t kAllocatedSize = 0x28;   // u64
inline constexpr std::size_t kRealSize = 0x30;        // u64
inline constexpr std::size_t kInitializedSize = 0x38; // u64
inline constexpr std::size_t kNonResidentHeaderSize = 0x40;
// In the first extent of a compressed or sparse stream: the bytes of the
// clusters it really stores.
inline constexpr std::size_t kStoredSize = 0x40;      // u64
inline constexpr std::uint16_t kFlagCompressed = 0x0001;
inline constexpr std::uint16_t kFlagEncrypted = 0x4000;
inline constexpr std::uint16_t kFlagSparse = 0x8000;
}  // namespace attribute

// LZNT1, the format of a compressed compression unit: a sequence of chunks,
// each a u16 header and its data, each chunk decoding to at most kChunkBytes.
// A header of 0 ends the unit early.
namespace lznt1 {
inline constexpr std::size_t kChunkHeaderSize = 2;
inline constexpr std::size_t kChunkBytes = 4096;
inline constexpr std::uint16_t kHeaderSizeMask = 0x0FFF;    // data bytes after the header, minus 1
inline constexpr std::uint16_t kHeaderSignatureMask = 0x7000;
inline constexpr std::uint16_t kHeaderSignature = 0x3000;
inline constexpr std::uint16_t kHeaderCompressed = 0x8000;  // clear: the data is stored as it is
// In a compressed chunk, a flag byte leads each group of up to 8 tokens; bit i
// (lowest first) set makes token i a u16 back-reference, clear a literal byte.
inline constexpr std::size_t kTokensPerFlagByte = 8;
inline constexpr std::size_t kBackReferenceSize = 2;
// A back-reference holds (displacement - 1) in its top bits and (length -
// kMinimumMatch) in the rest. The displacement takes as many bits as
// (position in the chunk - 1) needs, at least kMinimumDisplacementBits.
inline constexpr unsigned kMinimumDisplacementBits = 4;
inline constexpr unsigned kBackReferenceBits = 16;
inline constexpr std::size_t kMinimumMatch = 3;
}  // namespace lznt1

namespace attribute_type {
inline constexpr std::uint32_t kStandardInformation = 0x10;
inline constexpr std::uint32_t kAttributeList = 0x20;
inline constexpr std::uint32_t kFileName = 0x30;
inline constexpr std::uint32_t kVolumeName = 0x60;  // the volume's label, UTF-16LE, in $Volume
inline constexpr std::uint32_t kData = 0x80;
inline constexpr std::uint32_t kIndexRoot = 0x90;
inline constexpr std::uint32_t kIndexAllocation = 0xA0;
inline constexpr std::uint32_t kEnd = 0xFFFFFFFF;
}  // namespace attribute_type

// The MFT entries of the system files that the reader looks at besides $MFT.
namespace system_entry {
inline constexpr std::uint64_t kVolume = 3;  // $Volume, which holds the label
}  // namespace system_entry

namespace standard_information {
inline constexpr std::size_t kCreationTime = 0x00;      // u64 FILETIME
inline constexpr std::size_t kModificationTime = 0x08;  // u64 FILETIME
inline constexpr std::size_t kMftChangeTime = 0x10;     // u64 FILETIME
inline constexpr std::size_t kAccessTime = 0x18;        // u64 FILETIME
inline constexpr std::size_t kFileAttributes = 0x20;    // u32, file_attribute flags
inline constexpr std::size_t kMaximumVersions = 0x24;   // u32
inline constexpr std::size_t kSizeNtfs12 = 0x30;        // the value's size before NTFS 3.0
inline constexpr std::size_t kSizeNtfs30 = 0x48;
}  // namespace standard_information

namespace file_name {
inline constexpr std::size_t kParentReference = 0x00;  // u64
inline constexpr std::size_t kCreationTime = 0x08;     // u64 FILETIME
inline constexpr std::size_t kModificationTime = 0x10; // u64 FILETIME
inline constexpr std::size_t kMftChangeTime = 0x18;    // u64 FILETIME
inline constexpr std::size_t kAccessTime = 0x20;       // u64 FILETIME
inline constexpr std::size_t kAllocatedSize = 0x28;    // u64
inline constexpr std::size_t kRealSize = 0x30;         // u64
inline constexpr std::size_t kFlags = 0x38;            // u32, file_attribute flags
inline constexpr std::size_t kReparseTag = 0x3C;       // u32
inline constexpr std::size_t kNameLength = 0x40;       // u8, UTF-16 units
inline constexpr std::size_t kNamespace = 0x41;        // u8
inline constexpr std::size_t kName = 0x42;             // UTF-16LE
inline constexpr std::size_t kMaxNameUnits = 255;
inline constexpr std::uint8_t kNamespacePosix = 0;
inline constexpr std::uint8_t kNamespaceWin32 = 1;
inline constexpr std::uint8_t kNamespaceDos = 2;
inline constexpr std::uint8_t kNamespaceWin32AndDos = 3;
}  // namespace file_name

namespace attribute_list_entry {
inline constexpr std::size_t kType = 0x00;           // u32
inline constexpr std::size_t kLength = 0x04;         // u16
inline constexpr std::size_t kNameLength = 0x06;     // u8
inline constexpr std::size_t kNameOffset = 0x07;     // u8
inline constexpr std::size_t kFirstVcn = 0x08;       // u64
inline constexpr std::size_t kRecordReference = 0x10;  // u64
inline constexpr std::size_t kMinimumSize = 0x1A;
}  // namespace attribute_list_entry

// The attribute flags of a file, as $STANDARD_INFORMATION and $FILE_NAME
// carry them (u32): the Windows file attributes, and two bits of NTFS's own.
namespace file_attribute {
inline constexpr std::uint32_t kReadOnly = 0x00000001;
inline constexpr std::uint32_t kHidden = 0x00000002;
inline constexpr std::uint32_t kSystem = 0x00000004;
inline constexpr std::uint32_t kDirectory = 0x00000010;
inline constexpr std::uint32_t kArchive = 0x00000020;
inline constexpr std::uint32_t kDevice = 0x00000040;
inline constexpr std::uint32_t kNormal = 0x00000080;
inline constexpr std::uint32_t kTemporary = 0x00000100;
inline constexpr std::uint32_t kSparseFile = 0x00000200;
inline constexpr std::uint32_t kReparsePoint = 0x00000400;
inline constexpr std::uint32_t kCompressed = 0x00000800;
inline constexpr std::uint32_t kOffline = 0x00001000;
inline constexpr std::uint32_t kNotContentIndexed = 0x00002000;
inline constexpr std::uint32_t kEncrypted = 0x00004000;
// The entry has a file-name index ($I30): a folder.
inline constexpr std::uint32_t kDirectoryIndex = 0x10000000;
// The entry has another index (a view index, as $Secure and $Quota do).
inline constexpr std::uint32_t kViewIndex = 0x20000000;
}  // namespace file_attribute

// A file reference: the entry number in the low 48 bits, the sequence number above.
inline constexpr std::uint64_t kEntryNumberMask = 0x0000FFFFFFFFFFFFULL;
inline constexpr unsigned kSequenceShift = 48;

}  // namespace velmora::ntfs_layout
