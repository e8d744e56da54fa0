/*
 * Reads a raw-data resource built into the program's own executable, looked up by its UTF-8 name.
 * It returns the resource's bytes as a string, or nothing when the resource is absent or cannot be
 * loaded.
 */
#include "platform/program_resource.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

namespace velmora {

std::optional<std::string> ProgramResource(std::string_view name) {
  const HMODULE program = ::GetModuleHandleW(nullptr);
  const std::wstring wide = WideFromUtf8(name);
  const HRSRC found = ::FindResourceW(program, wide.c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (found == nullptr) return std::nullopt;
  const HGLOBAL loaded = ::LoadResource(program, found);
  const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  if (bytes == nullptr) return std::nullopt;
  return std::string(static_cast<const char*>(bytes), ::SizeofResource(program, found));
}

}  // namespace velmora
