// <windows.h> comes first on purpose: the result codes keep their names
// beside the system's macros of the same names, whatever the include order.
#include <windows.h>

#include "platform/result_code.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "platform/win32/system_error.h"

namespace velmora {
namespace {

// A name still taken by a macro would not even have compiled as a constant.
static_assert(std::is_same_v<decltype(ERROR_FILE_NOT_FOUND), const ResultCode>);

TEST(ResultCodeWin32, NamesAreTheSystemsOwnNumbers) {
  const HANDLE file = ::CreateFileW(L"velmora-no-such-file.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_EQ(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(::GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ResultFromLastError(), ERROR_FILE_NOT_FOUND);
}

}  // namespace
}  // namespace velmora
