/*
 * Sends each row to the reader that fits it. A row with a record goes through the mounted drive. A
 * carved row reads its pieces from the drive's device at the volume offset, or from the raw device
 * at the base offset when no drive is mounted. ReadData counts what its sink receives so that it
 * can refuse unreadable data, and ReadRowStart builds on it.
 */
#include "search/row_reader.h"

#include <algorithm>

#include "ntfs/layout.h"
#include "search/carved_read.h"

namespace velmora {

ResultCode RowReader::Describe(const FoundRow& row, RowFile& file) const {
  // Reset first, so a failing lookup leaves none of an earlier row's values behind.
  file = RowFile{};
  const std::optional<RecordAddress> record = row.address.Record();
  if (!record) {
    file.name = row.fileName;
    return ERROR_SUCCESS;
  }
  if (drive_ == nullptr) return ERROR_INVALID_ACCESS;
  ENTRYINFO info;
  const ResultCode code = drive_->GetEntryInfo(*record, info);
  // The name is taken before the code is checked, so a failed lookup still passes on whatever name
  // GetEntryInfo set.
  file.name = std::move(info.FileName);
  if (code != ERROR_SUCCESS) return code;
  file.times = {info.CreationTime, info.ModificationTime, info.AccessTime};
  file.readOnly = (info.Attributes & ntfs_layout::file_attribute::kReadOnly) != 0;
  // A found record's parent belonged to an earlier file system, so only an MFT row gets one.
  if (record->InMft()) file.parentReference = info.ParentReference;
  return ERROR_SUCCESS;
}

InvalidCause RowReader::Cause(const FoundRow& row) const {
  const std::optional<RecordAddress> record = row.address.Record();
  return record && drive_ != nullptr ? drive_->EntryCause(*record) : InvalidCause::kNone;
}

ResultCode RowReader::ReadData(const FoundRow& row, const DataSink& sink, ReadSummary& summary) const {
  std::uint64_t size = 0;
  // Wraps the caller's sink to total the bytes handed on, which the unreadable check below needs.
  const DataSink counted = [&sink, &size](ByteSpan chunk) {
    size += chunk.size();
    return sink(chunk);
  };
  ResultCode code = ERROR_SUCCESS;
  if (const std::optional<RecordAddress> record = row.address.Record()) {
    code = drive_ != nullptr ? drive_->ReadEntryData(*record, counted, summary) : ERROR_INVALID_ACCESS;
  } else if (drive_ != nullptr) {
    code = drive_->Device() != nullptr
               ? ReadCarvedPieces(*drive_->Device(), drive_->VolumeOffset(), row.address.CarvedPieces(), counted, summary)
               : ERROR_INVALID_HANDLE;
  } else {
    code = ReadCarvedPieces(*device_, baseOffset_, row.address.CarvedPieces(), counted, summary);
  }
  // The sink's own stop signal means the read succeeded.
  if (code == kEnough) code = ERROR_SUCCESS;
  // Data of which not one byte could be read is no file worth keeping.
  if (code == ERROR_SUCCESS && size != 0 && summary.unreadableBytes >= size) code = ERROR_READ_FAULT;
  return code;
}

ResultCode ReadRowStart(const RowReader& reader, const FoundRow& row, std::uint64_t limit, std::vector<std::byte>& bytes,
                        ReadSummary& summary, const std::atomic<bool>* cancel) {
  bytes.clear();
  // Nothing is wanted, so nothing is read and the empty vector stands.
  if (limit == 0) return ERROR_SUCCESS;
  return reader.ReadData(
      row,
      [&bytes, limit, cancel](ByteSpan chunk) {
        if (cancel != nullptr && cancel->load()) return ERROR_OPERATION_ABORTED;
        // The sink answers kEnough as soon as `limit` is reached, so `limit - bytes.size()` never
        // goes below zero. With limit 100 and chunks of 64, the first chunk takes 64 and the
        // second takes 36, then the sink answers kEnough.
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), limit - bytes.size()));
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(take));
        return bytes.size() < limit ? ERROR_SUCCESS : RowReader::kEnough;
      },
      summary);
}

}  // namespace velmora
