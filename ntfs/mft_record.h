#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "ntfs/attribute_iterator.h"
#include "ntfs/data_stream.h"
#include "ntfs/file_name_attribute.h"
#include "ntfs/record_header.h"
#include "ntfs/standard_information.h"
#include "ntfs/volume_geometry.h"

namespace velmora {

// Decodes one MFT record held in memory (its update sequence already applied):
// the header, $STANDARD_INFORMATION, the best $FILE_NAME, and the $DATA
// attributes grouped into streams. The attributes are walked within the
// record's bytes in use. One object serves one record.
class CMFTRecord {
 public:
  static constexpr std::uint32_t kUnsetRecordSize = 1023;

  // What a parse does with the record's $DATA attributes.
  enum class DataMode {
    kSizesOnly,  // each stream's sizes, without values or run lists; no device access
    kDescribe,   // every value and run list too; no device access
    kRead,       // described, and the unnamed stream read from the device into Data()
  };

  CMFTRecord();
  virtual ~CMFTRecord();
  CMFTRecord(const CMFTRecord&) = delete;
  CMFTRecord& operator=(const CMFTRecord&) = delete;

  void SetDevice(RawDevice* device) { geometry_.device = device; }
  // Refuses (ERROR_INVALID_PARAMETER, nothing changed) a record size or a
  // cluster size that is 0 or odd.
  ResultCode SetGeometry(std::uint64_t volumeOffset, std::uint32_t recordSize, std::uint32_t clusterSize);
  void SetClusterCount(std::uint64_t clusterCount) { geometry_.clusterCount = clusterCount; }
  void SetRunPause(std::chrono::microseconds pause) { geometry_.runPause = pause; }

  // Parses a record of at least RecordSize() bytes, its $DATA as `mode` says.
  ResultCode Parse(ByteSpan record, DataMode mode);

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

  const std::vector<std::byte>& Data() const { return data_; }
  std::uint64_t DataLength() const { return data_.size(); }
  const RecordHeader& Header() const { return header_; }
  std::uint8_t InUse() const { return header_.InUse() ? 1 : 0; }
  std::uint16_t SequenceNumber() const { return header_.sequenceNumber; }
  std::uint16_t Flags() const { return header_.flags; }
  std::uint64_t BaseRecord() const { return header_.baseRecord; }
  std::uint32_t RecordSize() const { return recordSize_; }
  const VolumeGeometry& Geometry() const { return geometry_; }

  const std::vector<DataStream>& Streams() const { return streams_; }
  const DataStream* FindStream(ByteSpan utf16Name) const;
  const DataStream* UnnamedStream() const { return FindStream({}); }
  // The $ATTRIBUTE_LIST, if the record has one.
  const std::optional<DataStream>& AttributeList() const { return attributeList_; }
  // True when the attribute chain ended on a header that did not fit.
  bool Damaged() const { return damaged_; }

 private:
  ResultCode ParseRecord(ByteSpan record, DataMode mode);
  void TakeFileName(const FileNameAttribute& name);
  DataStream& StreamNamed(ByteSpan utf16Name);
  static DataExtent MakeExtent(const AttributeView& attribute, DataMode mode);

  VolumeGeometry geometry_;
  std::uint32_t recordSize_ = kUnsetRecordSize;
  RecordHeader header_;
  StandardInformation standardInformation_;
  std::optional<FileNameAttribute> fileName_;
  std::vector<std::byte> data_;
  std::vector<DataStream> streams_;
  std::optional<DataStream> attributeList_;
  bool damaged_ = false;
};

}  // namespace velmora
