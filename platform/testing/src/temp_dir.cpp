/*
 * Makes a uniquely named folder, writes files into it and removes it with its object.
 */
#include "platform_testing/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace platform_testing {

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp overwrites the X characters in place, turning pattern into the real path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder " + pattern);
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& text) const {
    const fs::path file = path_ / name;
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
}

// Members go in reverse order, so the variable is restored before the folder it points into
// disappears.
TemporaryRegistry::TemporaryRegistry(const std::string& prefix)
    : dir_(prefix), file_(dir_ / "registry"), env_("SYMBOL_REGISTRY", file_.c_str()) {}

}  // namespace platform_testing
