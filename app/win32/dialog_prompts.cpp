/*
 * Wraps the Windows message box, the folder choosers and the file-open dialog behind
 * DialogPrompts, turning UTF-8 text into wide strings for each call and chosen paths back into
 * UTF-8. ChooseFolder tries IFileOpenDialog first and uses SHBrowseForFolderW only when that COM
 * object cannot be created. Every box is titled with the program's name.
 */
#include "app/win32/dialog_prompts.h"

#include "app/win32/com_pointer.h"
#include "platform/win32/wide_text.h"

#include <commdlg.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace velmora::win32 {

namespace {

constexpr wchar_t kTitle[] = L"Velmora";
// Room, in wide characters with the terminator, for a path up to the extended-length limit of wide
// Windows paths.
constexpr DWORD kLongestPath = 32768;

int Box(HWND owner, const std::string& text, UINT type) {
  return ::MessageBoxW(owner, WideFromUtf8(text).c_str(), kTitle, type);
}

// The folder chooser of Windows Vista and later: the whole folder tree, file
// system folders only.
std::optional<std::string> ChooseWithFileDialog(HWND owner, const std::string& title, const std::string& start,
                                                 bool& available) {
  ComPointer<IFileOpenDialog> dialog;
  // Records whether the COM object could be made at all, so ChooseFolder can tell a missing dialog
  // from a cancelled one.
  available = SUCCEEDED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IFileOpenDialog, reinterpret_cast<void**>(dialog.Receive())));
  if (!available) return std::nullopt;
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog->SetTitle(WideFromUtf8(title).c_str());
  // An empty start leaves the dialog at a folder of its own choice; a start that cannot be parsed
  // is ignored the same way.
  if (!start.empty()) {
    ComPointer<IShellItem> folder;
    if (SUCCEEDED(::SHCreateItemFromParsingName(WideFromUtf8(start).c_str(), nullptr, IID_IShellItem,
                                                reinterpret_cast<void**>(folder.Receive())))) {
      dialog->SetFolder(folder.operator->());
    }
  }
  if (FAILED(dialog->Show(owner))) return std::nullopt;
  ComPointer<IShellItem> chosen;
  if (FAILED(dialog->GetResult(chosen.Receive()))) return std::nullopt;
  wchar_t* path = nullptr;
  // SIGDN_FILESYSPATH fails for items without a file-system path; the buffer it returns is freed
  // with CoTaskMemFree once copied.
  if (FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path)) || path == nullptr) return std::nullopt;
  std::string folder = Utf8FromWide(path);
  ::CoTaskMemFree(path);
  return folder;
}

// The older folder browser, where the newer chooser cannot be had.
std::optional<std::string> ChooseWithFolderBrowser(HWND owner, const std::string& title) {
  const std::wstring wideTitle = WideFromUtf8(title);
  BROWSEINFOW browse{};
  browse.hwndOwner = owner;
  browse.lpszTitle = wideTitle.c_str();
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;
  PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderW(&browse);
  if (chosen == nullptr) return std::nullopt;
  std::wstring path(kLongestPath, L'\0');
  const bool found = ::SHGetPathFromIDListEx(chosen, path.data(), kLongestPath, GPFIDL_DEFAULT) != FALSE;
  ::CoTaskMemFree(chosen);
  if (!found) return std::nullopt;
  // Cuts the buffer at the terminator the call wrote, so the string holds only the path.
  path.resize(path.find(L'\0'));
  return Utf8FromWide(path);
}

}  // namespace

void DialogPrompts::ShowError(HWND owner, const std::string& text) { Box(owner, text, MB_OK | MB_ICONERROR); }

void DialogPrompts::ShowMessage(HWND owner, const std::string& text) { Box(owner, text, MB_OK | MB_ICONINFORMATION); }

bool DialogPrompts::Confirm(HWND owner, const std::string& question) {
  return Box(owner, question, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

std::optional<bool> DialogPrompts::ConfirmOrCancel(HWND owner, const std::string& question) {
  const int answer = Box(owner, question, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
  // In a Yes/No/Cancel box, Escape also answers IDCANCEL.
  if (answer == IDCANCEL) return std::nullopt;
  return answer == IDYES;
}

std::optional<std::string> DialogPrompts::ChooseFolder(HWND owner, const std::string& title, const std::string& start) {
  bool available = false;
  auto folder = ChooseWithFileDialog(owner, title, start, available);
  // Only when the newer chooser could not be created; a cancel there returns nothing and opens no
  // second dialog.
  if (!available) folder = ChooseWithFolderBrowser(owner, title);
  return folder;
}

std::optional<std::string> DialogPrompts::ChooseDiskImage(HWND owner) {
  std::wstring path(kLongestPath, L'\0');
  OPENFILENAMEW open{};
  open.lStructSize = sizeof open;
  open.hwndOwner = owner;
  // Pairs of display text and pattern list, each part ending in a null, with one more null ending
  // the whole filter.
  open.lpstrFilter = L"Disk images (*.img, *.dd, *.raw, *.bin, *.001)\0*.img;*.dd;*.raw;*.bin;*.001\0"
                     L"All files (*.*)\0*.*\0";
  open.lpstrFile = path.data();
  open.nMaxFile = kLongestPath;
  open.lpstrTitle = L"Disk image";
  // OFN_NOCHANGEDIR keeps the process's working directory as it was, wherever the user browses.
  open.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!::GetOpenFileNameW(&open)) return std::nullopt;
  path.resize(path.find(L'\0'));
  return Utf8FromWide(path);
}

}  // namespace velmora::win32
