// ZIP and the formats built on it: local headers with their data, then the
// central directory and its end record (with its comment), ZIP64's records
// included. An entry's data is skipped by the size its local header gives;
// where a data descriptor follows instead, a deflated entry's end is found by
// following its deflate stream, and the descriptor's sizes must match it.
// (Entries of other methods with a descriptor cannot be followed: the file
// breaks off there.) The names tell the kind: the `mimetype` entry stored
// first names an OpenDocument file or an EPUB, `[Content_Types].xml` with
// `word/`, `xl/` or `ppt/` an Office Open XML file.
#include <memory>
#include <string_view>
#include <utility>

#include "search/carving/formats/deflate_scanner.h"
#include "search/carving/formats/record_parser.h"

namespace velmora::carving {
namespace {

// Any archive that neither its first stored `mimetype` entry nor its Office names mark more
// precisely is reported with this kind; `kind_` and `office_` both start here.
constexpr FileKind kZipKind{"ZIP", "zip"};
constexpr FileKind kDocxKind{"DOCX", "docx"};
constexpr FileKind kXlsxKind{"XLSX", "xlsx"};
constexpr FileKind kPptxKind{"PPTX", "pptx"};
constexpr FileKind kOdtKind{"ODT", "odt"};
constexpr FileKind kOdsKind{"ODS", "ods"};
constexpr FileKind kOdpKind{"ODP", "odp"};
constexpr FileKind kEpubKind{"EPUB", "epub"};
// Archives of photos and documents stay well under this.
constexpr std::uint64_t kZipBound = 4 * kGiB;

namespace zip {
constexpr std::size_t kSignatureBytes = 4;
// ReadU32 reads these signatures little-endian, so the local header's value is the bytes 'P', 'K',
// 3, 4 that `signatures_` matches.
constexpr std::uint32_t kLocalHeader = 0x04034B50;
constexpr std::uint32_t kDataDescriptor = 0x08074B50;
constexpr std::uint32_t kCentralHeader = 0x02014B50;
constexpr std::uint32_t kEndOfCentral = 0x06054B50;
constexpr std::uint32_t kZip64EndOfCentral = 0x06064B50;
constexpr std::uint32_t kZip64Locator = 0x07064B50;
constexpr std::uint32_t kDigitalSignature = 0x05054B50;
constexpr std::uint32_t kArchiveExtraData = 0x08064B50;

// Local file header, from its signature.
constexpr std::size_t kLocalHeaderBytes = 30;
// Offsets from the start of the local header's signature. The header field reaches OnLocalHeader
// without its signature, so LocalField takes 4 off each.
constexpr std::size_t kLocalVersion = 4;
constexpr std::size_t kLocalFlags = 6;
constexpr std::size_t kLocalMethod = 8;
constexpr std::size_t kLocalCompressedSize = 18;
constexpr std::size_t kLocalUncompressedSize = 22;
constexpr std::size_t kLocalNameLength = 26;
constexpr std::size_t kLocalExtraLength = 28;
constexpr std::uint16_t kFlagDataDescriptor = 0x0008;
constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflated = 8;
// A 32-bit size of all ones means that the real size is in the ZIP64 extra field.
constexpr std::uint32_t kZip64Marker = 0xFFFFFFFF;
// Extra fields: id and size, then data; ZIP64's holds the sizes.
constexpr std::size_t kExtraHeaderBytes = 4;
constexpr std::uint16_t kZip64ExtraId = 0x0001;
// Data descriptor after its optional signature: CRC-32, then the sizes.
constexpr std::size_t kDescriptorCrcBytes = 4;
constexpr std::size_t kDescriptorCompressed = 4;
// Central directory header.
constexpr std::size_t kCentralHeaderBytes = 46;
// Offsets from the central header's signature. OnRecordHead takes 4 off each because the field it
// gets starts after the signature.
constexpr std::size_t kCentralNameLength = 28;
constexpr std::size_t kCentralExtraLength = 30;
constexpr std::size_t kCentralCommentLength = 32;
// ZIP64 end of central directory record: its size counts from byte 12.
constexpr std::size_t kZip64EndSizeAt = 4;
// After the signature, the record head holds 8 more bytes: the 64-bit size. Skipping that size
// past byte 12 lands on the next record.
constexpr std::size_t kZip64EndHeadBytes = 12;
constexpr std::size_t kZip64LocatorBytes = 20;
// End of central directory record.
constexpr std::size_t kEndBytes = 22;
constexpr std::size_t kEndCommentLength = 20;
// Digital signature and archive extra data records: a size after the signature.
constexpr std::size_t kSignatureRecordHead = 6;
constexpr std::size_t kExtraDataRecordHead = 8;
}  // namespace zip

// Names and contents that tell the kind, gathered as far as they reach.
constexpr std::size_t kNameBytes = 64;
// A longer name or extra field is gathered only up to these limits and the rest is skipped. A
// ZIP64 field that starts past the first 256 extra bytes is therefore not seen.
constexpr std::size_t kMimeTypeBytes = 64;
constexpr std::size_t kExtraBytes = 256;

// Runs as a state machine on `stage_`. Each Gather asks for the next field's size, and the field
// comes back to OnField under the stage set beside that call. In the deflated stage no field is
// asked for, and raw bytes reach OnBytes instead.
class ZipParser final : public RecordParser {
 public:
  // The parser starts at the first local header and reads its signature again, as it does for
  // every record.
  ZipParser() { Gather(zip::kSignatureBytes); }
  FileKind Kind() const override { return kind_; }
  // This is true only while the parser waits for a signature and `offset` is where that signature
  // is due, which is the start of the parser's own next record.
  bool IsOwnRecordAt(std::uint64_t offset) const override {
    return stage_ == Stage::kSignature && offset == NextAt();
  }

 private:
  enum class Stage { kSignature, kLocalHeader, kNameAndExtra, kMimeType, kDeflated, kDescriptor, kRecordHead };

  void OnField(ByteSpan field) override {
    switch (stage_) {
      case Stage::kSignature: OnSignature(ReadU32(field, 0).value_or(0)); break;
      case Stage::kLocalHeader: OnLocalHeader(field); break;
      case Stage::kNameAndExtra: OnNameAndExtra(field); break;
      case Stage::kMimeType: OnMimeType(field); break;
      case Stage::kDescriptor: OnDescriptor(field); break;
      case Stage::kRecordHead: OnRecordHead(field); break;
      // No field is gathered in this stage; the stream's bytes come to OnBytes.
      case Stage::kDeflated: break;
    }
  }

  void OnBytes(ByteSpan& bytes) override {
    if (stage_ != Stage::kDeflated) return Break(record_at_);
    // The scanner takes bytes until the deflate stream ends. While it goes on, every byte is used.
    const auto result = deflate_->Scan(bytes);
    if (result == DeflateScanner::Result::kBroken) return Break(record_at_);
    if (result == DeflateScanner::Result::kGoingOn) {
      bytes = bytes.subspan(bytes.size());
      return;
    }
    // The bytes read ahead past the stream start the descriptor.
    bytes = bytes.subspan(deflate_->Used());
    // The stage must switch before the read-ahead tail is replayed, so that those bytes fill the
    // descriptor's fields and not the stream.
    ExpectDescriptor();
    Replay(deflate_->Tail());
  }

  void OnSignature(std::uint32_t signature) {
    // This is the start of the current record, so each Break below reports where the failing
    // record began.
    record_at_ = Position() - zip::kSignatureBytes;
    switch (signature) {
      case zip::kLocalHeader:
        // Once the central directory has begun, another local header ends the file as broken.
        if (in_central_) return Break(record_at_);
        stage_ = Stage::kLocalHeader;
        return Gather(zip::kLocalHeaderBytes - zip::kSignatureBytes);
      case zip::kCentralHeader:
        // Set at the first central header. From then on a local header breaks the file, and an end
        // record is accepted.
        in_central_ = true;
        record_kind_ = signature;
        stage_ = Stage::kRecordHead;
        return Gather(zip::kCentralHeaderBytes - zip::kSignatureBytes);
      case zip::kEndOfCentral: record_kind_ = signature; stage_ = Stage::kRecordHead;
        return Gather(zip::kEndBytes - zip::kSignatureBytes);
      case zip::kZip64EndOfCentral: record_kind_ = signature; stage_ = Stage::kRecordHead;
        return Gather(zip::kZip64EndHeadBytes - zip::kSignatureBytes);
      case zip::kZip64Locator: record_kind_ = signature; stage_ = Stage::kRecordHead;
        return Gather(zip::kZip64LocatorBytes - zip::kSignatureBytes);
      case zip::kDigitalSignature: record_kind_ = signature; stage_ = Stage::kRecordHead;
        return Gather(zip::kSignatureRecordHead - zip::kSignatureBytes);
      case zip::kArchiveExtraData: record_kind_ = signature; stage_ = Stage::kRecordHead;
        return Gather(zip::kExtraDataRecordHead - zip::kSignatureBytes);
      // Any other four bytes mean the archive has broken off here.
      default: return Break(record_at_);
    }
  }

  // The local header's fields, from its signature's end.
  static std::size_t LocalField(std::size_t at) { return at - zip::kSignatureBytes; }

  void OnLocalHeader(ByteSpan field) {
    flags_ = ReadU16(field, LocalField(zip::kLocalFlags)).value_or(0);
    method_ = ReadU16(field, LocalField(zip::kLocalMethod)).value_or(0);
    compressed_ = ReadU32(field, LocalField(zip::kLocalCompressedSize)).value_or(0);
    uncompressed_ = ReadU32(field, LocalField(zip::kLocalUncompressedSize)).value_or(0);
    name_length_ = ReadU16(field, LocalField(zip::kLocalNameLength)).value_or(0);
    extra_length_ = ReadU16(field, LocalField(zip::kLocalExtraLength)).value_or(0);
    // The ZIP64 flag belongs to one entry, so it is cleared before this entry's extra field can
    // set it again.
    zip64_ = false;
    // A version needs only its low byte, and a ZIP entry must have a name; either fault breaks the
    // file at this header.
    if (ReadU16(field, LocalField(zip::kLocalVersion)).value_or(0) > 0xFF || name_length_ == 0) {
      return Break(record_at_);
    }
    stage_ = Stage::kNameAndExtra;
    // A name of 100 bytes, for example, is gathered as 64 bytes here, and OnNameAndExtra skips the
    // other 36.
    Gather(std::min<std::size_t>(name_length_, kNameBytes));
    gathering_name_ = true;
  }

  void OnNameAndExtra(ByteSpan field) {
    if (gathering_name_) {
      OnName(std::string_view(reinterpret_cast<const char*>(field.data()), field.size()));
      gathering_name_ = false;
      // Skips the part of the name that was not gathered, then takes the extra field, or goes
      // straight to the data when there is none.
      Skip(name_length_ - field.size());
      if (extra_length_ > 0) return Gather(std::min<std::size_t>(extra_length_, kExtraBytes));
      return StartData();
    }
    // The second call gets the extra field, which may hold ZIP64 sizes that replace the header's
    // markers before StartData uses `compressed_`.
    ReadZip64Sizes(field);
    Skip(extra_length_ - field.size());
    StartData();
  }

  void OnName(std::string_view name) {
    // The kind is set only once `[Content_Types].xml` and an Office prefix have both been seen, in
    // either order. After that each later prefixed name sets it again, so the last of `word/`,
    // `xl/` or `ppt/` wins.
    ++entries_;
    if (entries_ == 1 && name == "mimetype") first_is_mimetype_ = true;
    if (name == "[Content_Types].xml") content_types_ = true;
    if (name.starts_with("word/")) office_ = kDocxKind;
    if (name.starts_with("xl/")) office_ = kXlsxKind;
    if (name.starts_with("ppt/")) office_ = kPptxKind;
    if (content_types_ && office_.type != kZipKind.type) kind_ = office_;
  }

  void ReadZip64Sizes(ByteSpan extra) {
    // Walks the fields as id, size, data. In the ZIP64 field, a value is present only for each
    // header size that holds the marker, and the uncompressed one comes first. With both marked,
    // the uncompressed size is at `data` and the compressed size at `data + 8`; with only the
    // compressed one marked, it is at `data`.
    for (std::size_t at = 0; at + zip::kExtraHeaderBytes <= extra.size();) {
      const std::uint16_t id = ReadU16(extra, at).value_or(0);
      const std::uint16_t size = ReadU16(extra, at + 2).value_or(0);
      const std::size_t data = at + zip::kExtraHeaderBytes;
      if (id == zip::kZip64ExtraId) {
        zip64_ = true;
        std::size_t next = data;
        if (uncompressed_ == zip::kZip64Marker) uncompressed_ = ReadU64(extra, std::exchange(next, next + 8)).value_or(0);
        if (compressed_ == zip::kZip64Marker) compressed_ = ReadU64(extra, next).value_or(compressed_);
        return;
      }
      // The next field follows this one's data; `size` is the field's own length.
      at = data + size;
    }
  }

  void StartData() {
    const bool descriptor = (flags_ & zip::kFlagDataDescriptor) != 0;
    if (descriptor && method_ == zip::kMethodDeflated) {
      // One scanner is kept and reset for each deflated entry with a descriptor.
      if (!deflate_) deflate_ = std::make_unique<DeflateScanner>();
      *deflate_ = DeflateScanner();
      stage_ = Stage::kDeflated;
      return;
    }
    // Without a stream to follow, the end of a stored or otherwise packed entry is unknown here,
    // so the file breaks off.
    if (descriptor) return Break(record_at_);
    // The mimetype's content is read only when it is the first entry, stored, and 1 to 64 bytes
    // long. Any other entry's data is skipped by its size.
    if (entries_ == 1 && first_is_mimetype_ && method_ == zip::kMethodStored && compressed_ <= kMimeTypeBytes &&
        compressed_ > 0) {
      stage_ = Stage::kMimeType;
      return Gather(static_cast<std::size_t>(compressed_));
    }
    Skip(compressed_);
    NextRecord();
  }

  void OnMimeType(ByteSpan field) {
    const std::string_view type(reinterpret_cast<const char*>(field.data()), field.size());
    // A mimetype that matches none of these leaves the kind unchanged, whether that is ZIP or an
    // Office kind set from the first name.
    if (type == "application/vnd.oasis.opendocument.text") kind_ = kOdtKind;
    if (type == "application/vnd.oasis.opendocument.spreadsheet") kind_ = kOdsKind;
    if (type == "application/vnd.oasis.opendocument.presentation") kind_ = kOdpKind;
    if (type == "application/epub+zip") kind_ = kEpubKind;
    NextRecord();
  }

  // The descriptor, with or without its signature: four bytes tell which.
  void ExpectDescriptor() {
    stage_ = Stage::kDescriptor;
    // Cleared so that OnDescriptor treats the next 4 bytes as a probe for the optional signature.
    descriptor_signed_ = std::nullopt;
    Gather(zip::kSignatureBytes);
  }

  void OnDescriptor(ByteSpan field) {
    // The descriptor holds 4-byte sizes, or 8-byte sizes when this entry had a ZIP64 extra field.
    const std::size_t sizes = zip64_ ? 16 : 8;
    if (!descriptor_signed_) {
      descriptor_signed_ = ReadU32(field, 0) == zip::kDataDescriptor;
      // If the probe is not the signature, those 4 bytes were the CRC and only the sizes follow.
      // Without ZIP64, a signed descriptor gathers 12 more bytes with the sizes at offset 4, and
      // an unsigned one gathers 8 with the sizes at offset 0.
      return Gather(*descriptor_signed_ ? zip::kDescriptorCrcBytes + sizes : sizes);
    }
    const std::size_t at = *descriptor_signed_ ? zip::kDescriptorCrcBytes : 0;
    const std::uint64_t compressed = zip64_ ? ReadU64(field, at).value_or(0) : ReadU32(field, at).value_or(0);
    const std::uint64_t uncompressed = zip64_ ? ReadU64(field, at + 8).value_or(0) : ReadU32(field, at + 4).value_or(0);
    // A 32-bit field holds the uncompressed size modulo 2^32. A 5 GiB stream's 5368709120 output
    // bytes must therefore match 1073741824.
    const std::uint64_t counted = zip64_ ? deflate_->OutputBytes() : (deflate_->OutputBytes() & 0xFFFFFFFFU);
    // Both sizes must equal what the scanner counted, or the descriptor does not belong to this
    // stream.
    if (compressed != deflate_->InputBytes() || uncompressed != counted) return Break(record_at_);
    NextRecord();
  }

  void OnRecordHead(ByteSpan field) {
    switch (record_kind_) {
      case zip::kCentralHeader: {
        // A central header is followed by its name, extra field and comment, whose lengths are in
        // the header. The field starts after the signature, hence the 4 taken off each offset.
        const std::uint64_t rest = std::uint64_t{ReadU16(field, zip::kCentralNameLength - 4).value_or(0)} +
                                   ReadU16(field, zip::kCentralExtraLength - 4).value_or(0) +
                                   ReadU16(field, zip::kCentralCommentLength - 4).value_or(0);
        Skip(rest);
        return NextRecord();
      }
      case zip::kEndOfCentral: {
        // An end record that comes before any central header breaks the file. Otherwise its
        // comment is skipped and the file ends there.
        if (!in_central_) return Break(record_at_);
        return SkipThenEnd(ReadU16(field, zip::kEndCommentLength - 4).value_or(0));
      }
      case zip::kZip64EndOfCentral: {
        const std::uint64_t size = ReadU64(field, zip::kZip64EndSizeAt - 4).value_or(0);
        // A ZIP64 end record larger than 1 MiB breaks the file.
        if (size > kMiB) return Break(record_at_);
        Skip(size);
        return NextRecord();
      }
      case zip::kDigitalSignature:
        Skip(ReadU16(field, 0).value_or(0));
        return NextRecord();
      case zip::kArchiveExtraData:
        Skip(ReadU32(field, 0).value_or(0));
        return NextRecord();
      // The ZIP64 locator has a fixed size and nothing follows it to skip.
      default: return NextRecord();   // the ZIP64 locator
    }
  }

  void NextRecord() {
    // After any record, the next thing expected is a 4-byte signature.
    stage_ = Stage::kSignature;
    Gather(zip::kSignatureBytes);
  }

  FileKind kind_ = kZipKind;
  // Holds the last Office prefix seen until `[Content_Types].xml` turns up.
  FileKind office_ = kZipKind;
  Stage stage_ = Stage::kSignature;
  std::uint64_t record_at_ = 0;
  // The signature of the record whose head is being gathered, which OnRecordHead switches on.
  std::uint32_t record_kind_ = 0;
  bool in_central_ = false;
  std::uint16_t flags_ = 0;
  std::uint16_t method_ = 0;
  std::uint64_t compressed_ = 0;
  std::uint64_t uncompressed_ = 0;
  std::uint16_t name_length_ = 0;
  std::uint16_t extra_length_ = 0;
  bool gathering_name_ = false;
  bool zip64_ = false;
  std::size_t entries_ = 0;
  bool first_is_mimetype_ = false;
  bool content_types_ = false;
  std::unique_ptr<DeflateScanner> deflate_;
  // Empty until the 4-byte probe shows whether the descriptor carries its signature.
  std::optional<bool> descriptor_signed_;
};

// A local header whose version, flags and name length make sense.
bool HeaderFits(ByteSpan head) {
  // Here `head` starts at the signature, so the header offsets apply without LocalField. A missing
  // field fails the check.
  const auto version = ReadU16(head, zip::kLocalVersion);
  const auto method = ReadU16(head, zip::kLocalMethod);
  const auto name = ReadU16(head, zip::kLocalNameLength);
  if (!version || !method || !name) return false;
  constexpr std::uint16_t kHighestMethod = 99;   // AES-encrypted entries
  // A name of 1 to 1023 bytes is required, which excludes empty names and very long ones.
  return *version <= 0xFF && *method <= kHighestMethod && *name > 0 && *name < 1024;
}

class ZipFormat final : public CarvedFormat {
 public:
  FileKind Kind() const override { return kZipKind; }
  std::span<const Signature> Signatures() const override { return signatures_; }
  std::uint64_t SizeBound() const override { return kZipBound; }
  // Only the first header is checked here. The parser then reads the archive from its signature
  // on.
  std::unique_ptr<FileParser> Open(ByteSpan head) const override {
    if (!HeaderFits(head)) return nullptr;
    return std::make_unique<ZipParser>();
  }

 private:
  static constexpr std::array<Signature, 1> signatures_{{{0, 4, {'P', 'K', 3, 4}}}};
};

}  // namespace

const CarvedFormat& ZipFormat() {
  // One instance is built on the first call and shared by every later call.
  static const class ZipFormat format;
  return format;
}

}  // namespace velmora::carving
