/*
 * Reads a guide document, preferring the copy built into the program. Otherwise it reads the file
 * from the guide folder under base, with ReadTextFile setting error on failure. base is joined as
 * it stands, so it must end in a separator.
 */
#include "app/core/rtf/guide_documents.h"

#include <filesystem>

#include "app/core/settings/program_layout.h"
#include "platform/program_resource.h"
#include "platform/text_file.h"
#include "platform/utf8_path.h"

namespace velmora {

std::optional<std::string> GuideDocuments::Read(const std::string& base, std::string_view guide, std::string& error) {
  if (auto carried = ProgramResource(guide)) return carried;
  const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
  return ReadTextFile(PathFromUtf8(base + ProgramLayout::kGuideFolderName + separator + std::string(guide)), error);
}

}  // namespace velmora
