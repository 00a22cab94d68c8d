// Temporary folders, and temporary registries in them, for tests and benchmarks: each made
// fresh under the system's temporary folder and removed, with everything in it, when its
// object goes.
#pragma once

#include <filesystem>
#include <string>

#include "platform_testing/scoped_env.h"

namespace platform_testing {

class TempDir {
public:
    // A new folder named `prefix` and six random characters; std::runtime_error when none
    // can be made.
    explicit TempDir(const std::string& prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // Writes `text` to the file `name` in the folder and returns its path.
    std::string write(const std::string& name, const std::string& text) const;

private:
    std::filesystem::path path_;
};

// The file "registry" in a TempDir of its own, named by SYMBOL_REGISTRY while the object
// lives (so that nothing reads or writes the user's registry); the file itself is made by
// the first registration.
class TemporaryRegistry {
public:
    explicit TemporaryRegistry(const std::string& prefix);
    const TempDir& dir() const { return dir_; }
    const std::filesystem::path& file() const { return file_; }

private:
    TempDir dir_;
    std::filesystem::path file_;
    ScopedEnv env_;
};

}  // namespace platform_testing
