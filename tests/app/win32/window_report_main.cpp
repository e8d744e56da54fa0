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

// An environment variable's value; empty when it is not set.
std::wstring Variable(const char* name) {
  constexpr DWORD kMaxValue = 32768;
  std::wstring value(kMaxValue, L'\0');
  const DWORD length = ::GetEnvironmentVariableW(velmora::WideFromUtf8(name).c_str(), value.data(), kMaxValue);
  if (length == 0 || length >= kMaxValue) return {};
  value.resize(length);
  return value;
}

}  // namespace

int main(int argc, char* argv[]) {
  using velmora::win32::TFormMainF;
  using velmora::win32::WindowReport;
  const std::string reportPath = velmora::Utf8FromWide(Variable(WindowReport::kVariable));
  std::unique_ptr<WindowReport> report;
  return velmora::win32::RunWindowProgram(argc, argv, [&](TFormMainF& form) {
    if (reportPath.empty()) return;
    report = std::make_unique<WindowReport>(form, reportPath, Variable(WindowReport::kPreviewVariable));
    form.OnTimer1([&report] { report->OnTick(); });
  });
}
