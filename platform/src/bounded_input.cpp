// Bounded reading of files and JSON texts that anyone may hand to a program.
#include "platform/bounded_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>
#include <vector>

namespace platform {

namespace {

std::string errno_text(int error) { return std::error_code(error, std::generic_category()).message(); }

// Refuses anything but a regular file, naming what it is.
void require_regular(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return;
    const char* kind = S_ISDIR(st.st_mode)    ? "a directory"
                       : S_ISFIFO(st.st_mode) ? "a FIFO"
                       : S_ISCHR(st.st_mode)  ? "a character device"
                       : S_ISBLK(st.st_mode)  ? "a block device"
                       : S_ISSOCK(st.st_mode) ? "a socket"
                                              : "of an unknown kind";
    throw FileReadError(std::string("it is ") + kind + ", not a regular file", false);
}

std::string size_text(std::size_t bytes) {
    if (bytes % (std::size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

[[noreturn]] void too_large(std::size_t max_bytes) {
    throw FileReadError("it is larger than the limit of " + size_text(max_bytes), false);
}

// Closes a file descriptor when the read ends, however it ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { ::close(fd_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::string read_regular_file(const std::string& path, std::size_t max_bytes) {
    // Looked at before it is opened: opening a FIFO for reading waits for a writer, and
    // opening a device may do whatever the device does on open.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int error = errno;
        throw FileReadError(errno_text(error), error == ENOENT);
    }
    require_regular(st);
    // O_NONBLOCK in case the name was changed to a FIFO in between; fstat then refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        throw FileReadError(errno_text(error), error == ENOENT);
    }
    const Descriptor file(fd);
    if (::fstat(fd, &st) != 0) throw FileReadError(errno_text(errno), false);
    require_regular(st);
    if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > max_bytes) too_large(max_bytes);

    std::string text;
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            // The file may have grown since fstat.
            if (text.size() + static_cast<std::size_t>(n) > max_bytes) too_large(max_bytes);
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            return text;
        } else if (errno != EINTR) {
            throw FileReadError(errno_text(errno), false);
        }
    }
}

std::string text_prefix(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) return std::string(text);
    std::size_t cut = max_bytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "...";
}

namespace {

using json = nlohmann::json;

// Builds the value from the parser's events, keeping its own stack of open arrays and
// objects, so that no part of reading recurses.
class BoundedBuilder {
public:
    explicit BoundedBuilder(const JsonLimits& limits) : limits_(limits) {}

    bool null() { return add(nullptr) != nullptr; }
    bool boolean(bool value) { return add(value) != nullptr; }
    bool number_integer(json::number_integer_t value) { return add(value) != nullptr; }
    bool number_unsigned(json::number_unsigned_t value) { return add(value) != nullptr; }
    bool number_float(json::number_float_t value, const json::string_t&) { return add(value) != nullptr; }
    bool string(json::string_t& value) { return add(std::move(value)) != nullptr; }
    bool binary(json::binary_t&) { return fail("binary values are not JSON"); }
    bool start_object(std::size_t) { return open(json::object()); }
    bool key(json::string_t& name) {
        key_ = std::move(name);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(json::array()); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        // The library's message ends with the last token read, which may be the whole file.
        return fail("not valid JSON: " + text_prefix(e.what(), 200));
    }

    json take() { return std::move(root_); }
    const std::string& error() const { return error_; }

private:
    struct Open {
        json* value;
        std::string name;  // its key in the enclosing object; empty in an array or at the top
    };

    bool fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

    // Where the innermost open array or object is, as "Ports[0]" reads; with `next`, where
    // the next value in it goes ("Ports[0].PortWidth").
    std::string where(bool next) const {
        std::string path;
        const auto step = [&](const json& parent, const std::string& name, std::size_t index) {
            if (parent.is_array()) path += "[" + std::to_string(index) + "]";
            else path += (path.empty() ? "" : ".") + text_prefix(name);
        };
        for (std::size_t i = 1; i < open_.size() && path.size() <= 200; ++i) {
            const json& parent = *open_[i - 1].value;
            step(parent, open_[i].name, parent.size() - 1);
        }
        if (next && !open_.empty()) step(*open_.back().value, key_, open_.back().value->size());
        return path.empty() ? "the top" : text_prefix(path, 200);
    }

    // Puts `value` where the parser is now; the slot it went to, or nullptr after a failure.
    template <class V>
    json* add(V&& value) {
        if (open_.empty()) {
            root_ = std::forward<V>(value);
            return &root_;
        }
        json& parent = *open_.back().value;
        if (parent.is_array()) {
            parent.push_back(std::forward<V>(value));
            return &parent.back();
        }
        auto [slot, inserted] = parent.get_ref<json::object_t&>().try_emplace(key_);
        if (!inserted && limits_.refuse_repeated_keys) {
            fail("member \"" + text_prefix(key_) + "\" given twice" +
                 (open_.size() > 1 ? " in " + where(false) : std::string()));
            return nullptr;
        }
        slot->second = std::forward<V>(value);
        return &slot->second;
    }

    bool open(json empty) {
        if (open_.size() >= limits_.max_depth) {
            return fail("nested deeper than " + std::to_string(limits_.max_depth) + " levels in " + where(true));
        }
        std::string name = open_.empty() || open_.back().value->is_array() ? std::string() : key_;
        json* slot = add(std::move(empty));
        if (!slot) return false;
        open_.push_back({slot, std::move(name)});
        return true;
    }

    bool close() {
        open_.pop_back();
        return true;
    }

    JsonLimits limits_;
    json root_;
    std::vector<Open> open_;
    std::string key_;
    std::string error_;
};

}  // namespace

json parse_json(std::string_view text, const JsonLimits& limits) {
    BoundedBuilder builder(limits);
    const char* first = text.data();
    const bool parsed = json::sax_parse(first, first + text.size(), &builder);
    if (!parsed) throw JsonInputError(builder.error().empty() ? "not valid JSON" : builder.error());
    return builder.take();
}

}  // namespace platform
