#ifndef TESTS_SCRATCH_DIRECTORY_HPP
#define TESTS_SCRATCH_DIRECTORY_HPP

// A fresh directory per test for the tests that write files, reading a file
// back whole, and a descriptor sent to a file for a while.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace test_support {

inline std::string read(std::filesystem::path const& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Standard output, or another descriptor, sent to a file for as long as it
// lives: what the program writes there meanwhile lands in the file.
struct descriptor_in_file {
  int const fd;
  int const kept;
  descriptor_in_file(int descriptor, std::filesystem::path const& file)
      : fd(descriptor), kept((std::cout.flush(), std::fflush(stdout), ::dup(descriptor))) {
    int const opened = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(opened, fd);
    ::close(opened);
  }
  descriptor_in_file(descriptor_in_file const&) = delete;
  descriptor_in_file& operator=(descriptor_in_file const&) = delete;
  ~descriptor_in_file() {
    std::cout.flush();
    std::fflush(stdout);
    ::dup2(kept, fd);
    ::close(kept);
  }
};

// A fresh directory for one test, removed with everything in it.
class scratch_directory : public ::testing::Test {
 protected:
  void SetUp() override {
    auto const* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("counters-") + info->name() + "-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (auto const& entry : std::filesystem::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path dir_;
};

}  // namespace test_support

#endif  // TESTS_SCRATCH_DIRECTORY_HPP
