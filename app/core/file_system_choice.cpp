/*
 * Builds the file-system list's text for one volume from its packet's title, its sector count
 * times 512 bytes, and its label when it has one.
 */
#include "app/core/file_system_choice.h"

#include "devices/byte_size_text.h"
#include "platform/byte_reader.h"

namespace velmora {

namespace {
constexpr std::uint64_t kSectorBytes = 512;
}

std::string FileSystemChoice::ItemText() const {
  std::uint64_t bytes = 0;
  // When CheckedMul fails, the size shown is UINT64_MAX bytes.
  if (!CheckedMul(packet.SectorCount, kSectorBytes, bytes)) bytes = UINT64_MAX;
  std::string details = FormatByteSize(bytes);
  if (!label.empty()) details += ", " + label;
  return packet.Title + " (" + details + ")";
}

}  // namespace velmora
