// The fixture of the tests that need the tee-down library registered: one temporary folder
// and registry per test suite, filled by the program's own `register`; SYMBOL_REGISTRY names
// it while the suite runs, so that the tests that draw in process find the library too.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "process.h"

namespace symbol_host_test {

class RegisteredTeeDown : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    static const platform_testing::TempDir& dir() { return registry_->dir(); }
    static std::string registry() { return registry_->file().string(); }

    // symbol-host with `args`, with SYMBOL_REGISTRY naming the suite's registry.
    static Outcome host(const std::vector<std::string>& args);
    // The same with --json; the program must exit with `status` and print JSON.
    static nlohmann::json host_json(const std::vector<std::string>& args, int status = 0);

private:
    static std::unique_ptr<platform_testing::TemporaryRegistry> registry_;
};

// The default catalog part of the tee-down definition, as its JSON reads.
nlohmann::json default_tee_down_part();

}  // namespace symbol_host_test
