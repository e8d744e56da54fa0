#include "app/win32/window_program.h"

#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/main_form.h"
#include "platform/console.h"
#include "platform/program_file.h"
#include "platform/win32/wide_text.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

namespace {

constexpr const char* kUsage =
    "Usage: velmora [IMAGE...]\n"
    "Finds deleted files on NTFS volumes and restores them into a folder you choose.\n"
    "Each IMAGE (a disk or volume image file) is put into the drive list, the first chosen already.\n"
    "Reading a drive or a disk needs administrator rights: start Velmora with \"Run as administrator\".\n";

// Text for someone who started the program from a command prompt; a window
// program has no console of its own, so the prompt's is borrowed, and
// without one the text is shown in a message box.
void Tell(const std::string& text) {
  HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE) {
    if (::AttachConsole(ATTACH_PARENT_PROCESS)) output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  }
  DWORD written = 0;
  if (output != nullptr && output != INVALID_HANDLE_VALUE &&
      ::WriteFile(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
    return;
  }
  ::MessageBoxW(nullptr, velmora::WideFromUtf8(text).c_str(), L"Velmora", MB_OK | MB_ICONINFORMATION);
}

// Answers --help and --version without a window; true when it did.
bool AnsweredWithoutWindow(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--help") {
      Tell(kUsage);
      return true;
    }
    if (argument == "--version") {
      Tell(std::string(velmora::MainForm::kCaption) + "\n");
      return true;
    }
  }
  return false;
}

void LoadControls() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES |
                                                     ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES};
  ::InitCommonControlsEx(&controls);
  // The RichEdit control of the guide viewer.
  if (::LoadLibraryW(L"Msftedit.dll") == nullptr) throw std::runtime_error("cannot load Msftedit.dll (RichEdit)");
}

int RunWindow(const std::vector<std::string>& images, const std::function<void(velmora::win32::TFormMainF&)>& attach) {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  LoadControls();
  velmora::win32::TFormMainF::RegisterClasses(instance);
  velmora::win32::TFormMainF form(velmora::MainForm::Setup::ForProgram(velmora::ProgramFilePath(), images), instance);
  if (attach) attach(form);
  form.Show();
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (form.TranslateDialogKeys(message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace

namespace velmora::win32 {

int RunWindowProgram(int argc, char** argv, const std::function<void(TFormMainF&)>& attach) {
  const std::vector<std::string> arguments = velmora::ProgramArguments(argc, argv);
  if (AnsweredWithoutWindow(arguments)) return 0;
  // The folder chooser is a COM object of the shell's.
  const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  int status = 1;
  try {
    status = RunWindow(arguments, attach);
  } catch (const std::exception& error) {
    ::MessageBoxW(nullptr, velmora::WideFromUtf8(std::string("Velmora cannot start: ") + error.what()).c_str(),
                  L"Velmora", MB_OK | MB_ICONERROR);
  }
  if (SUCCEEDED(com)) ::CoUninitialize();
  return status;
}

}  // namespace velmora::win32
