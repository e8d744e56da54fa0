#include "platform/console.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <windows.h>

namespace velmora {
namespace {

TEST(Utf8Console, PutsTheConsolesCodePageBack) {
  constexpr UINT kWesternEurope = 850;
  const UINT before = ::GetConsoleOutputCP();
  if (before == 0 || !::SetConsoleOutputCP(kWesternEurope)) {
    // Wine gives a program a console only on a terminal: the run that
    // provides one says so.
    if (std::getenv("VELMORA_ON_A_CONSOLE") != nullptr) FAIL() << "no console whose code page can be set";
    GTEST_SKIP() << "no console whose code page can be set";
  }
  {
    const Utf8Console console;
    EXPECT_EQ(::GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8));
  }
  EXPECT_EQ(::GetConsoleOutputCP(), kWesternEurope);
  ::SetConsoleOutputCP(before);
}

}  // namespace
}  // namespace velmora
