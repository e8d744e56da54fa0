/*
 * Opens a small image file as a FileDevice and checks that OutputLiesOnSource reports false for
 * the temporary directory holding that image, then removes the file.
 */
#include "recovery/output_guard.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test_system.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

TEST(OutputGuard, ImageSourcesAreNeverOverwrittenByNewFiles) {
  const fs::path image = testing::TempPath("guard.img");
  std::ofstream(image) << "image";
  {
    std::unique_ptr<FileDevice> device;
    ASSERT_EQ(FileDevice::Open(image.string(), device), ERROR_SUCCESS);
    EXPECT_FALSE(OutputLiesOnSource(fs::temp_directory_path(), *device));
  }
  fs::remove(image);
}

}  // namespace
}  // namespace velmora
