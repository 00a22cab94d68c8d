// An environment variable set, or unset, for the life of an object.
#pragma once

#include <optional>
#include <string>

namespace platform_testing {

// Sets `name` to `value` (with nullptr, unsets it); gives it back its old value, or unsets it
// again, when the object goes.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace platform_testing
