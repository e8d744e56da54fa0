/*
 * Lists the drive letters that Windows has and keeps those that KeptDriveNames chooses by drive
 * type. It describes each kept drive with its device path, size, label and whether it is
 * removable. Critical-error prompts are switched off for the thread during the listing and
 * restored afterwards.
 */
#include "platform/system_drives.h"

#include <cwchar>
#include <cwctype>

#include "platform/win32/drive_letters.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

namespace velmora {

namespace {

// Room for the root folders of all 26 letters ("C:\" and a zero each).
constexpr DWORD kLogicalDrivesLength = 26 * 4 + 1;
constexpr DWORD kLabelLength = MAX_PATH + 1;

std::wstring RootOf(char letter) { return std::wstring(1, static_cast<wchar_t>(letter)) + L":\\"; }

std::set<char> PresentLetters() {
  wchar_t roots[kLogicalDrivesLength] = {};
  const DWORD length = ::GetLogicalDriveStringsW(kLogicalDrivesLength, roots);
  std::set<char> letters;
  // Zero means failure, and a length not below the buffer is the size that would have been needed,
  // meaning the list did not fit. Both cases give no letters.
  if (length == 0 || length >= kLogicalDrivesLength) return letters;
  // The buffer holds zero-ended roots one after another, closed by an empty one: "C:\", zero,
  // "D:\", zero, zero.
  for (const wchar_t* root = roots; *root != L'\0'; root += std::wcslen(root) + 1) {
    // Only ASCII letters are kept, upper-cased, so "c:\" and "C:\" give the same letter.
    if (*root < 0x80 && std::iswalpha(*root)) letters.insert(static_cast<char>(std::towupper(*root)));
  }
  return letters;
}

std::uint64_t VolumeSize(const std::wstring& root) {
  ULARGE_INTEGER total{};
  return ::GetDiskFreeSpaceExW(root.c_str(), nullptr, &total, nullptr) ? total.QuadPart : 0;
}

std::string VolumeLabel(const std::wstring& root) {
  wchar_t label[kLabelLength] = {};
  if (!::GetVolumeInformationW(root.c_str(), label, kLabelLength, nullptr, nullptr, nullptr, nullptr, 0)) return {};
  return Utf8FromWide(label);
}

}  // namespace

std::vector<SystemDrive> ListSystemDrives(const SystemRoots&) {
  // A drive without a medium (an empty card reader) must not make the
  // system ask the user to insert one.
  DWORD oldMode = 0;
  ::SetThreadErrorMode(SEM_FAILCRITICALERRORS, &oldMode);
  std::vector<SystemDrive> drives;
  const auto driveType = [](char letter) { return ::GetDriveTypeW(RootOf(letter).c_str()); };
  for (const std::string& name : KeptDriveNames(PresentLetters(), driveType)) {
    const std::wstring root = RootOf(name[0]);
    SystemDrive drive;
    drive.name = name;
    drive.devicePath = "\\\\.\\" + name;
    // A drive whose size or label cannot be read keeps 0 or an empty label and is still listed.
    drive.sizeBytes = VolumeSize(root);
    drive.label = VolumeLabel(root);
    drive.removable = ::GetDriveTypeW(root.c_str()) == DRIVE_REMOVABLE;
    drives.push_back(std::move(drive));
  }
  ::SetThreadErrorMode(oldMode, nullptr);
  return drives;
}

}  // namespace velmora
