// velmora_window_test.exe: velmora.exe's window with its self-test, for
// tools/test-windows-window.sh. With VELMORA_WINDOW_REPORT naming a file, the
// window works through a scan by itself and reports what it shows there.
#include <memory>
#include <string>

#include "app/win32/window_program.h"
#include "platform/win32/wide_text.h"
#include "window_report.h"

#include <windows.h>

namespace {

std::string ReportPath() {
  constexpr DWORD kMaxPath = 32768;
  std::wstring path(kMaxPath, L'\0');
  const std::wstring variable = velmora::WideFromUtf8(velmora::win32::WindowReport::kVariable);
  const DWORD length = ::GetEnvironmentVariableW(variable.c_str(), path.data(), kMaxPath);
  if (length == 0 || length >= kMaxPath) return {};
  path.resize(length);
  return velmora::Utf8FromWide(path);
}

}  // namespace

int main(int argc, char* argv[]) {
  using velmora::win32::TFormMainF;
  using velmora::win32::WindowReport;
  const std::string reportPath = ReportPath();
  std::unique_ptr<WindowReport> report;
  return velmora::win32::RunWindowProgram(argc, argv, [&](TFormMainF& form) {
    if (reportPath.empty()) return;
    report = std::make_unique<WindowReport>(form, reportPath);
    form.OnTimer1([&report] { report->OnTick(); });
  });
}
