/*
 * Gives a test a randomly named folder under the system's temporary directory, made by the
 * constructor and deleted with its contents by the destructor. Names given to the members are
 * taken relative to that folder, and write returns the full UTF-16 path that read accepts. Both
 * use binary mode, so line endings and zero bytes survive unchanged.
 */
#pragma once
// Temporary files for tests: each test gets its own folder, removed afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        auto name = "tabvane-test-" + std::to_string(rd()) + "-" + std::to_string(rd());
        mPath = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(mPath);
    }
    ~TempDir() {
        // The overload with an error code keeps a failed removal, such as a file still open, from
        // throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(mPath, ec);
    }
    std::filesystem::path path(const std::string& name) const { return mPath / name; }
    std::u16string file(const std::string& name) const { return path(name).u16string(); }

    std::u16string write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path(name), std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file(name);
    }
    static std::string read(const std::u16string& file) {
        // A file that cannot be opened reads as an empty string, the same as an empty file.
        std::ifstream in(std::filesystem::path(file), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::filesystem::path& root() const { return mPath; }
    // The names in the folder, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(mPath)) found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    std::filesystem::path mPath;
};

// UTF-16 text from UTF-8 source literals.
std::u16string u16(const std::string& utf8);
std::string u8(const std::u16string& text);
