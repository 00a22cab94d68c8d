// Reading files that anyone may hand to a program: the part files and the registry file.
// Every reader here is bounded in size and depth, never blocks on what is not a regular file,
// and takes time linear in what it reads; every message it makes quotes at most a short
// prefix of what it was given.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

// The size limit of the files read below: far above any real part file or registry.
inline constexpr std::size_t kMaxInputFileBytes = std::size_t{64} << 20;

// Why a file could not be read; what() says it without naming the file, so that the caller
// can put it after its own description of the file.
class FileReadError : public std::runtime_error {
public:
    FileReadError(std::string message, bool missing) : std::runtime_error(std::move(message)), missing_(missing) {}
    // True when nothing exists under the name (a registry that was never written).
    bool missing() const noexcept { return missing_; }

private:
    bool missing_;
};

// The whole content of the regular file `path`, at most `max_bytes` long. A FIFO, device,
// socket or directory is refused without being opened for reading in a way that could block;
// a file larger than the limit is refused without being read.
std::string read_regular_file(const std::string& path, std::size_t max_bytes = kMaxInputFileBytes);

// Why a JSON text was refused; what() is one short line.
class JsonInputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct JsonLimits {
    std::size_t max_depth;       // arrays and objects nested in one another, the outermost counting 1
    bool refuse_repeated_keys;   // an object naming one member twice is refused (else the last wins)
};

// The JSON value of `text`. Built without recursion; a text nested deeper than the limit is
// refused where it goes too deep, which keeps every later walk over the value (printing it,
// converting it, freeing it) shallow too.
nlohmann::json parse_json(std::string_view text, const JsonLimits& limits);

// `text` when it is at most `max_bytes` long; otherwise its first bytes (cut before a UTF-8
// sequence, not inside one) followed by "...". For quoting names and values in messages.
std::string text_prefix(std::string_view text, std::size_t max_bytes = 64);

}  // namespace platform
