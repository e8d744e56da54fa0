#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "ntfs/attribute_iterator.h"
#include "ntfs/data_stream.h"
#include "ntfs/file_name_attribute.h"
#include "ntfs/record_header.h"
#include "ntfs/standard_information.h"

namespace velmora {

// Decodes one MFT record held in memory (its update sequence already applied):
// the header, $STANDARD_INFORMATION, the best $FILE_NAME, and the $DATA
// attributes grouped into streams. The attributes are walked within the
// record's bytes in use; nothing is read from a device (StreamReader reads a
// stream's data). One object serves one record.
class CMFTRecord {
 public:
  static constexpr std::uint32_t kUnsetRecordSize = 1023;

  // What a parse keeps of the record's $DATA attributes.
  enum class DataMode {
    kSizesOnly,  // each stream's sizes, without values or run lists
    kDescribe,   // every value and run list too
  };

  CMFTRecord();
  virtual ~CMFTRecord();
  CMFTRecord(const CMFTRecord&) = delete;
  CMFTRecord& operator=(const CMFTRecord&) = delete;

  // The record's size, and the cluster size of its volume: refuses
  // (ERROR_INVALID_PARAMETER, nothing changed) either that is 0 or odd.
  ResultCode SetGeometry(std::uint32_t recordSize, std::uint32_t clusterSize);

  // Parses a record of at least RecordSize() bytes, its $DATA as `mode` says.
  ResultCode Parse(ByteSpan record, DataMode mode) { return Parse(record, mode, record.size()); }
  // The same for a record of which only the first `checkedBytes` bytes
  // checked out (a record torn after its first sector): only the attributes
  // that lie wholly inside them are taken; the walk stops, damaged, at the
  // first that reaches past them.
  ResultCode Parse(ByteSpan record, DataMode mode, std::size_t checkedBytes);

  const StandardInformation& StandardInfo() const { return standardInformation_; }
  // The chosen $FILE_NAME: the long name where a record holds several.
  const std::optional<FileNameAttribute>& FileName() const { return fileName_; }
  bool HasFileName() const { return fileName_.has_value(); }
  // Takes the other record's name under the same rule, for names kept in an
  // extension record of this one.
  void TakeFileNameFrom(const CMFTRecord& other) {
    if (other.fileName_) TakeFileName(*other.fileName_);
  }
  // The chosen $FILE_NAME's name, UTF-16LE, exactly its stated length.
  ByteSpan FileNameUnits() const { return fileName_ ? fileName_->Name() : ByteSpan{}; }
  // Whether that name is "$MFT", as the MFT's own record names it on every
  // volume: the mark that a record read where the MFT should begin is it.
  bool NamesTheMft() const;

  const RecordHeader& Header() const { return header_; }
  std::uint8_t InUse() const { return header_.InUse() ? 1 : 0; }
  std::uint16_t SequenceNumber() const { return header_.sequenceNumber; }
  std::uint16_t Flags() const { return header_.flags; }
  std::uint64_t BaseRecord() const { return header_.baseRecord; }
  std::uint32_t RecordSize() const { return recordSize_; }

  const std::vector<DataStream>& Streams() const { return streams_; }
  const DataStream* FindStream(ByteSpan utf16Name) const;
  const DataStream* UnnamedStream() const { return FindStream({}); }
  // The $ATTRIBUTE_LIST, if the record has one.
  const std::optional<DataStream>& AttributeList() const { return attributeList_; }
  // True when the attribute chain ended on a header that did not fit.
  bool Damaged() const { return damaged_; }
  // True when the record was parsed from its leading sectors alone.
  bool ReadInPart() const { return readInPart_; }

 private:
  void TakeFileName(const FileNameAttribute& name);
  DataStream& StreamNamed(ByteSpan utf16Name);
  static DataExtent MakeExtent(const AttributeView& attribute, DataMode mode);

  std::uint32_t recordSize_ = kUnsetRecordSize;
  RecordHeader header_;
  StandardInformation standardInformation_;
  std::optional<FileNameAttribute> fileName_;
  std::vector<DataStream> streams_;
  std::optional<DataStream> attributeList_;
  bool damaged_ = false;
  bool readInPart_ = false;
};

}  // namespace velmora
