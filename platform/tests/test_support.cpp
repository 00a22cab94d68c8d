#include "test_support.h"

#include <fstream>
#include <sstream>

namespace platform_test {

std::optional<std::string> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

void TempRegistry::SetUp() {
    registry_.emplace("platform-test");
    dir_ = registry_->dir().path().string();
    path_ = registry_->file().string();
}

void TempRegistry::TearDown() { registry_.reset(); }

}  // namespace platform_test
