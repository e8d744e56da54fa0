// How a source is opened on Linux, and how system errors become result codes.
#include "platform/file_device.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>

#include "platform/linux/errno_mapping.h"
#include "test_system.h"

namespace velmora {
namespace {

// Reads the open descriptor's status flags with fcntl: the access mode must be read-only and
// O_APPEND must be clear.
TEST(FileDevice, OpensForReadingOnly) {
  const auto path = testing::TempPath("fd-flags");
  std::ofstream(path) << "image";
  std::unique_ptr<FileDevice> device;
  ASSERT_EQ(FileDevice::Open(path.string(), device), ERROR_SUCCESS);
  const int flags = ::fcntl(static_cast<int>(device->Handle()), F_GETFL);
  EXPECT_EQ(flags & O_ACCMODE, O_RDONLY);
  EXPECT_EQ(flags & O_APPEND, 0);
  std::filesystem::remove(path);
}

TEST(ErrnoMapping, NeverYieldsTheReadersOwnCodes) {
  const ResultCode reserved[] = {ERROR_SUCCESS, ERROR_INVALID_ACCESS, ERROR_INVALID_DRIVE,
                                 ERROR_NO_MORE_FILES, ERROR_INVALID_PARAMETER, ERROR_BAD_DEVICE};
  // Goes through every errno from 0 to 199, and none may map to one of the reserved codes the
  // reader uses for its own conditions.
  for (int err = 0; err < 200; ++err) {
    const ResultCode code = ResultFromErrno(err);
    for (ResultCode r : reserved) EXPECT_NE(code, r) << "errno " << err;
  }
  EXPECT_EQ(ResultFromErrno(EACCES), ERROR_ACCESS_DENIED);
  EXPECT_EQ(ResultFromErrno(ENOENT), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ResultFromErrno(EIO), ERROR_READ_FAULT);
}

}  // namespace
}  // namespace velmora
