/*
 * Makes a uniquely named folder, writes files into it and deletes the whole tree on destruction.
 */
#include "temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace placement {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "symbol-host-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the pattern must be a writable string.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error code, remove_all reports failure without throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& text) const {
    const fs::path file = path_ / name;
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
}

}  // namespace placement
