// The part-file reader on any bytes: it returns a part or refuses the file with a SetupError;
// anything else (a crash, another exception, a sanitizer report) is a finding.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "part_file.h"
#include "setup_error.h"

namespace {

// One in-memory regular file, rewritten for each input and read through its /proc name.
int part_file() {
    static const int fd = [] {
        const int made = ::memfd_create("part.json", MFD_CLOEXEC);
        if (made < 0) std::abort();
        return made;
    }();
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = part_file();
    if (::ftruncate(fd, 0) != 0) std::abort();
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
    try {
        symbol_host::read_part_file("/proc/self/fd/" + std::to_string(fd));
    } catch (const symbol_host::SetupError&) {
    }
    return 0;
}
