// Reading a library's module description from its file as data: the ELF section headers
// locate the section ".platform_module", whose bytes are decoded. Nothing of the library is
// loaded or run. Every offset and count read from the file is checked against what the file
// holds before it is used, so a damaged file fails with a code, never reads out of bounds.
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/library.h"
#include "platform/module_description.h"
#include "runtime_internal.h"

namespace platform {

namespace {

// A module description larger than this is taken for a damaged file.
constexpr std::uint64_t kMaxDescription = 1u << 20;

// Reads errno at the moment of the call, so nothing that may change errno can run between the
// failing call and this one.
std::string errno_text() { return std::error_code(errno, std::generic_category()).message(); }

// Both helpers throw and are marked noreturn, so a check that calls one needs no return after it.
// The codes differ: CO_E_ERRORINDLL when the file as a whole is unusable, TYPE_E_CANTLOADLIBRARY
// when only the description inside it is.
[[noreturn]] void not_a_library(const std::string& path, const std::string& why) {
    throw_hresult(CO_E_ERRORINDLL, "the file '" + path + "' is not a shared library: " + why);
}

[[noreturn]] void damaged(const std::string& path, const std::string& why) {
    throw_hresult(TYPE_E_CANTLOADLIBRARY, "the module description of '" + path + "' is damaged: " + why);
}

// Owns one descriptor for its lifetime. Copying is disabled because two copies would close the
// same descriptor.
class File {
public:
    // When a constructor throws, the destructor does not run, so each failure after a successful
    // open closes the descriptor itself.
    explicit File(const std::string& path) : path_(path) {
        // Not blocking on a FIFO or a device: only a regular file is read.
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd_ < 0) {
            if (errno == ENOENT) throw_hresult(CO_E_DLLNOTFOUND, "the library '" + path + "' does not exist");
            throw_hresult(CO_E_ERRORINDLL, "cannot open the library '" + path + "': " + errno_text());
        }
        struct stat st {};
        if (::fstat(fd_, &st) != 0) {
            // The text is taken before close(), which may overwrite errno.
            const std::string why = errno_text();
            ::close(fd_);
            throw_hresult(CO_E_ERRORINDLL, "cannot read the library '" + path + "': " + why);
        }
        // A directory can also be opened read-only, so it is turned away here together with FIFOs
        // and devices.
        if (!S_ISREG(st.st_mode)) {
            ::close(fd_);
            not_a_library(path, "not a regular file");
        }
        size_ = static_cast<std::uint64_t>(st.st_size);
    }
    ~File() { ::close(fd_); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    std::uint64_t size() const { return size_; }

    // Whether [offset, offset + length) lies inside the file.
    bool holds(std::uint64_t offset, std::uint64_t length) const {
        // Compared by subtraction because offset + length could wrap around in 64 bits and look
        // small. With size_ 100, offset 90 and length 20, 20 <= 10 fails; offset 100 with length 0
        // still passes.
        return offset <= size_ && length <= size_ - offset;
    }

    // `length` bytes at `offset`, which the caller has checked with holds().
    void read(std::uint64_t offset, void* into, std::size_t length) const {
        auto* out = static_cast<char*>(into);
        while (length > 0) {
            // pread takes its offset explicitly, so reads share no file position. It may return
            // fewer bytes than asked, hence the loop.
            const ssize_t got = ::pread(fd_, out, length, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) throw_hresult(CO_E_ERRORINDLL, "cannot read the library '" + path_ + "': " + errno_text());
            // The range was checked against the size taken at opening, so reaching the end here
            // means the file has shrunk since.
            if (got == 0) not_a_library(path_, "the file ended early");
            out += got, offset += static_cast<std::uint64_t>(got), length -= static_cast<std::size_t>(got);
        }
    }

private:
    std::string path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

using Ehdr = ElfW(Ehdr);
using Shdr = ElfW(Shdr);
#if __SIZEOF_POINTER__ == 8
// Ehdr and Shdr have the pointer width of this process, so only a file of the same ELF class and
// byte order can be copied straight into them.
constexpr unsigned char kClass = ELFCLASS64;
#else
constexpr unsigned char kClass = ELFCLASS32;
#endif
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kData = ELFDATA2LSB;
#else
constexpr unsigned char kData = ELFDATA2MSB;
#endif

// The bytes of the section PLATFORM_MODULE_SECTION; nothing when the file has none.
std::optional<std::string> description_section(const File& file, const std::string& path) {
    Ehdr header{};
    if (!file.holds(0, sizeof header)) not_a_library(path, "too short for an ELF header");
    file.read(0, &header, sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) not_a_library(path, "no ELF header");
    // Checked before any field after e_ident is used: those fields are stored in the file's own
    // width and byte order and would be misread otherwise.
    if (header.e_ident[EI_CLASS] != kClass || header.e_ident[EI_DATA] != kData ||
        header.e_ident[EI_VERSION] != EV_CURRENT)
        not_a_library(path, "built for another kind of machine");
    if (header.e_type != ET_DYN) not_a_library(path, "an ELF file, but no shared object");
    if (header.e_shoff == 0) return std::nullopt;  // no section headers at all
    // The headers are read below as one array of Shdr, which works only when the file's entries
    // have that stride.
    if (header.e_shentsize != sizeof(Shdr)) not_a_library(path, "section headers of an unknown size");

    // A file with very many sections keeps their count and the index of the names' section
    // in the first section header.
    Shdr first{};
    if (!file.holds(header.e_shoff, sizeof first)) not_a_library(path, "section headers outside the file");
    file.read(header.e_shoff, &first, sizeof first);
    // An e_shnum of 0 sends the count to sh_size of the first header, and SHN_XINDEX sends the
    // index to its sh_link.
    const std::uint64_t count = header.e_shnum ? header.e_shnum : first.sh_size;
    const std::uint64_t names_index = header.e_shstrndx == SHN_XINDEX ? first.sh_link : header.e_shstrndx;
    // The division comes first so that count * sizeof(Shdr) cannot wrap. With 64-byte headers, a
    // file of 6400 bytes lets at most 100 through to holds(). It also bounds the vector allocated
    // below.
    if (count > file.size() / sizeof(Shdr) || !file.holds(header.e_shoff, count * sizeof(Shdr)))
        not_a_library(path, "section headers outside the file");
    // Also rejects a count of 0, since no index is below it.
    if (names_index >= count) not_a_library(path, "no section names");

    std::vector<Shdr> sections(count);
    file.read(header.e_shoff, sections.data(), count * sizeof(Shdr));
    const Shdr& names_section = sections[names_index];
    if (names_section.sh_type != SHT_STRTAB || !file.holds(names_section.sh_offset, names_section.sh_size))
        not_a_library(path, "section names outside the file");
    std::string names(names_section.sh_size, '\0');
    file.read(names_section.sh_offset, names.data(), names.size());

    const Shdr* found = nullptr;
    for (const Shdr& s : sections) {
        // Keeps the subtraction below from wrapping.
        if (s.sh_name >= names.size()) not_a_library(path, "a section name outside the section names");
        constexpr std::size_t kName = sizeof PLATFORM_MODULE_SECTION;  // with its terminating NUL
        // Including the NUL in the comparison makes the whole name match, not just a prefix of a
        // longer one. The length test keeps memcmp inside the names.
        if (names.size() - s.sh_name < kName ||
            std::memcmp(names.data() + s.sh_name, PLATFORM_MODULE_SECTION, kName) != 0)
            continue;
        // The loop goes on after a match so that a second section is reported instead of one being
        // picked silently.
        if (found) damaged(path, "the file holds two sections " PLATFORM_MODULE_SECTION);
        found = &s;
    }
    if (!found) return std::nullopt;
    // A section of type SHT_NOBITS, for one, has a size but occupies no bytes in the file, so its
    // offset would lead to unrelated data.
    if (found->sh_type != SHT_PROGBITS) damaged(path, "the section holds no data in the file");
    // Checked before the buffer is allocated, which caps it at 1 MiB whatever the file's size.
    if (found->sh_size > kMaxDescription) damaged(path, "the section is too large");
    if (!file.holds(found->sh_offset, found->sh_size)) damaged(path, "the section lies outside the file");
    std::string bytes(found->sh_size, '\0');
    file.read(found->sh_offset, bytes.data(), bytes.size());
    return bytes;
}

// Decodes the layout written by module_description::encode, failing on any byte missing or
// left over.
class Decoder {
public:
    // Keeps a view and a reference, so the bytes and the path must outlive the decoder.
    Decoder(std::string_view bytes, const std::string& path) : bytes_(bytes), path_(path) {}

    // The order of the reads is the format: each one advances at_, so moving a statement changes
    // what every later field receives.
    LibraryDescription description() {
        // substr shortens itself on input under 4 bytes, which then fails the comparison. Past
        // this check at least 4 bytes exist, so setting at_ to 4 stays in range.
        if (bytes_.substr(0, 4) != std::string_view(reinterpret_cast<const char*>(module_description::kMagic), 4))
            fail("it does not begin as a module description");
        at_ = 4;
        check_module_format(static_cast<std::uint32_t>(number(4)), path_);
        LibraryDescription d;
        d.file_version = text();
        d.product_version = text();
        const std::uint64_t mark = number(1);
        if (mark > 1) fail("the self-register mark is neither set nor clear");
        d.ole_self_register = mark == 1;
        TypeLibDescription& t = d.type_library;
        t.name = text();
        t.libid = guid();
        t.major = static_cast<std::uint16_t>(number(2));
        t.minor = static_cast<std::uint16_t>(number(2));
        t.lcid = static_cast<std::uint32_t>(number(4));
        t.help_string = text();
        // The count is read once, in the loop's initialiser; reading it in the condition would
        // consume bytes of the rows.
        for (std::uint32_t i = 0, n = count(); i < n; ++i) {
            TypeLibImport import;
            import.name = text();
            import.libid = guid();
            import.major = static_cast<std::uint16_t>(number(2));
            import.minor = static_cast<std::uint16_t>(number(2));
            t.imports.push_back(std::move(import));
        }
        for (std::uint32_t i = 0, n = count(); i < n; ++i) {
            ClassDescription c;
            c.name = text();
            c.clsid = guid();
            c.progid = text();
            c.threading_model = text();
            c.default_interface = interface();
            for (std::uint32_t k = 0, others = count(); k < others; ++k) c.other_interfaces.push_back(interface());
            t.classes.push_back(std::move(c));
        }
        if (at_ != bytes_.size()) fail("bytes are left over after it");
        return d;
    }

private:
    [[noreturn]] void fail(const std::string& why) const { damaged(path_, why); }

    // Relies on at_ never passing the end, so the subtraction cannot wrap. With 10 bytes and at_
    // at 8, need(4) fails because only 2 are left.
    void need(std::uint64_t n) const {
        if (n > bytes_.size() - at_) fail("it ends early");
    }
    std::uint64_t number(int size) {
        need(static_cast<std::uint64_t>(size));
        std::uint64_t v = 0;
        // Least significant byte first, whatever the host's order: 0x34 then 0x12 gives 0x1234.
        // The cast to unsigned char stops bytes from 0x80 up from being sign-extended.
        for (int i = 0; i < size; ++i) v |= std::uint64_t{static_cast<unsigned char>(bytes_[at_++])} << (8 * i);
        return v;
    }
    // A row count; every row takes at least one byte, so a count beyond the bytes left is
    // damage (and reserves nothing).
    std::uint32_t count() {
        const auto n = static_cast<std::uint32_t>(number(4));
        need(n);
        return n;
    }
    // A four-byte length, then that many bytes. The length is checked before the string is built,
    // and 0 gives an empty string.
    std::string text() {
        const std::uint64_t n = number(4);
        need(n);
        std::string s(bytes_.substr(at_, n));
        at_ += n;
        return s;
    }
    // Takes 16 bytes field by field, so the result does not depend on how GUID is laid out in
    // memory.
    GUID guid() {
        GUID g{};
        g.Data1 = static_cast<std::uint32_t>(number(4));
        g.Data2 = static_cast<std::uint16_t>(number(2));
        g.Data3 = static_cast<std::uint16_t>(number(2));
        for (auto& b : g.Data4) b = static_cast<std::uint8_t>(number(1));
        return g;
    }
    InterfaceDescription interface() {
        InterfaceDescription i;
        i.name = text();
        i.iid = guid();
        for (std::uint32_t m = 0, n = count(); m < n; ++m) {
            MemberDescription member;
            member.name = text();
            // A member's parameters are stored as a single text and split only here.
            member.parameters = split_parameters(text());
            i.members.push_back(std::move(member));
        }
        return i;
    }

    std::string_view bytes_;
    std::size_t at_ = 0;
    const std::string& path_;
};

}  // namespace

LibraryDescription decode_module_description(std::string_view bytes, const std::string& path) {
    return Decoder(bytes, path).description();
}

LibraryDescription read_module_file(const std::string& path) {
    const File file(path);
    const auto bytes = description_section(file, path);
    if (!bytes)
        throw_hresult(TYPE_E_CANTLOADLIBRARY,
                      "the library '" + path + "' carries no module description (section " PLATFORM_MODULE_SECTION ")");
    LibraryDescription d = decode_module_description(*bytes, path);
    // The encoded bytes do not supply the path, so it is filled in after decoding.
    d.path = path;
    return d;
}

// The assignment happens only once decoding has succeeded, so damaged bytes leave *description as
// it was. "(bytes)" takes the place of a file path in messages.
HRESULT describe_module_bytes(std::string_view bytes, LibraryDescription* description) noexcept {
    if (!description) return E_POINTER;
    return guarded([&] { *description = decode_module_description(bytes, "(bytes)"); });
}

}  // namespace platform
