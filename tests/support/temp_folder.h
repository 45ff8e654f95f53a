// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A test whose files live in a fresh folder of its own, named after the suite, the process and
// the test (tests of one binary may run in parallel processes), and removed afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fixtures {

// Base is ::testing::Test or a ::testing::TestWithParam<...>.
template <typename Base>
class TempFolder : public Base {
protected:
    void SetUp() override {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "_" + std::to_string(getpid()) + "_" + test->name();
        for (char& c : name)
            if (c == '/') c = '_';  // parameterized tests are named Prefix/Suite and Test/Index
        dir_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(dir_);  // left over by a run that crashed
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Writes `bytes` (any contiguous container of bytes or chars) to the named file in the folder.
    template <typename Bytes>
    std::filesystem::path writeFile(const std::string& name, const Bytes& bytes) const {
        const std::filesystem::path path = dir_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }

    std::filesystem::path dir_;
};

using TempFolderTest = TempFolder<::testing::Test>;

}  // namespace fixtures
