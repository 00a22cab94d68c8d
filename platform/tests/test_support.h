// Helpers shared by the platform's tests.
#pragma once

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/implements.h"
#include "platform_testing/temp_dir.h"

namespace platform_test {

// The code that `body` throws as a ComError; S_OK when it throws nothing.
template <class Body>
platform::HRESULT thrown_code(Body&& body) {
    try {
        body();
        return platform::S_OK;
    } catch (const platform::ComError& e) {
        return e.code();
    }
}

// The whole content of a file; nothing when it cannot be read.
std::optional<std::string> read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);

using platform_testing::ScopedEnv;

// Runs each test against a registry file in a new temporary directory (SYMBOL_REGISTRY), so
// that no test reads or writes the user's registry; the directory goes when the test ends.
class TempRegistry : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The registry file's content now; nothing when there is no file.
    std::optional<std::string> registry_text() const { return read_file(path_); }

    std::string dir_;
    std::string path_;

private:
    std::optional<platform_testing::TemporaryRegistry> registry_;
};

// An object that counts its references and its destruction, to show who holds what.
struct IProbe : platform::IUnknown {
    static constexpr platform::IID iid = platform::guid("{7B0D2E50-6C1A-4F0B-8E21-95D3A4C1B001}");
};
class Probe : public platform::implements<Probe, IProbe> {
public:
    explicit Probe(bool* destroyed = nullptr) : destroyed_(destroyed) {}
    ~Probe() override {
        if (destroyed_) *destroyed_ = true;
    }
    // The number of references held now.
    std::uint32_t references() {
        AddRef();
        return Release();
    }

private:
    bool* destroyed_;
};

}  // namespace platform_test
