// A scratch folder per test of the viewer's, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace aw {

class TempDir {
 public:
  TempDir()
      : path_(std::filesystem::temp_directory_path() / ("aw-viewer-" + std::to_string(::getpid()) + "-" + testName())) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  const std::filesystem::path& path() const { return path_; }

 private:
  // A parameterised test's name has a slash.
  static std::string testName() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    return name;
  }
  std::filesystem::path path_;
};

}  // namespace aw
