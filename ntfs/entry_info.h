#pragma once
#include <cstdint>
#include <string>

namespace velmora {

// The summary of one MFT entry that CNTFSDrive::GetEntryInfo fills.
struct ENTRYINFO {
  // The entry's name from its $FILE_NAME (the long name where there are
  // several), converted from UTF-16 to UTF-8; empty without $FILE_NAME.
  std::string FileName;
  // $STANDARD_INFORMATION times: 100 ns intervals since 1601-01-01 UTC.
  std::uint64_t CreationTime = 0;
  std::uint64_t ModificationTime = 0;
  std::uint64_t MftChangeTime = 0;
  std::uint64_t AccessTime = 0;
  // The $FILE_NAME flags: the Windows attribute bits and NTFS's index bits
  // (ntfs_layout::file_attribute).
  std::uint32_t Attributes = 0;
  // The clusters that the unnamed $DATA takes (its first extent's allocated
  // size, or stored size where compressed or sparse, rounded up), at least
  // 1: 1 for resident data or none.
  std::uint64_t Clusters = 1;
  std::uint8_t Deleted = 0;

  // Real size of the unnamed data stream in bytes; 0 without one.
  std::uint64_t DataSize = 0;
  // The attribute flags of the unnamed data stream's $DATA (0x0001
  // compressed, 0x4000 encrypted, 0x8000 sparse); 0 without one. Unlike the
  // $FILE_NAME flags, they are what the reader goes by.
  std::uint16_t DataFlags = 0;
  // The $FILE_NAME's parent folder: entry number in the low 48 bits,
  // sequence number above.
  std::uint64_t ParentReference = 0;
  // The record header's sequence number and flags (in use, directory).
  std::uint16_t SequenceNumber = 0;
  // The record header's log sequence number: higher in a record changed later.
  std::uint64_t LogSequenceNumber = 0;
  std::uint16_t RecordFlags = 0;
  // The record header's base reference: 0 in a base record; in an extension
  // record, the file it belongs to (whatever its sequence part).
  std::uint64_t BaseReference = 0;
  // The $STANDARD_INFORMATION flags (ntfs_layout::file_attribute), kept up
  // to date by NTFS, unlike those beside a name in $FILE_NAME.
  std::uint32_t StandardFlags = 0;
  // Only the record's leading sectors checked out (it was torn after its
  // first): attributes that reached past them are missing.
  bool RecordReadInPart = false;
};

}  // namespace velmora
