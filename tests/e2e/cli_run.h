#pragma once
// Runs the command line's commands in the test process, on the fixture
// volumes and on crafted images.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixture_volume.h"

namespace velmora::cli {

struct CliRun {
  int status;
  std::string out;
  std::string err;
};

// Runs `list`, `recover` or `partitions` with the arguments after the
// program name.
CliRun Cli(std::vector<std::string> args);

std::vector<std::string> Lines(const std::string& text);
// The rows of a TSV listing by column name.
std::vector<std::map<std::string, std::string>> TsvRows(const std::string& text);

// A path for a test's folder in the temporary folder, removed if it exists.
std::filesystem::path TempDir(const std::string& name);

// Tests that run once for each fixture volume.
class CliOnFixture : public ::testing::TestWithParam<std::string> {
 protected:
  std::string Image() const { return (velmora::testing::FixtureDir(GetParam()) / "volume.img").string(); }
};

}  // namespace velmora::cli
