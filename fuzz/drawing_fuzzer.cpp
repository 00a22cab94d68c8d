// One fitting's definition drawing one aspect from fuzzed part fields and symbol inputs:
// every class of double (0, -0, NaN, infinities, subnormals, extremes, ordinary values), PDB
// codes served and not, in and out of 16 and 32 bits, 0 to 5 ports of any index, and input
// arrays of any length. Each request must end with S_OK or E_FAIL and leave no host object
// alive; the process aborts otherwise, so that libFuzzer keeps the input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include FITTING_HEADER
#include "host_interfaces/symbol_services.h"
#include "platform/bstr.h"
#include "platform/safearray.h"
#include "platform/variant.h"
#include "standin/host.h"
#include "standin/host_object.h"
#include "standin/output.h"
#include "standin/parts.h"

namespace {

// The input bytes, read from the front; past the end every read gives 0.
class Bytes {
public:
    // Borrows the buffer without copying it, so the data must outlive this reader.
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    // The first byte read becomes the most significant. If the input ends early the low bytes are
    // 0: with only 01 02 left, bits(4) gives 0x01020000.
    std::uint64_t bits(int count) {
        std::uint64_t value = 0;
        for (int i = 0; i < count; ++i) value = value << 8 | byte();
        return value;
    }

    // One byte picks the class and some classes read more, so the bytes used vary from one to
    // nine. An exhausted input gives 0.0.
    double number() {
        using limits = std::numeric_limits<double>;
        switch (byte() % 13) {
            case 0: return 0.0;
            case 1: return -0.0;
            case 2: return limits::quiet_NaN();
            case 3: return limits::infinity();
            case 4: return -limits::infinity();
            case 5: return limits::denorm_min() * static_cast<double>(1 + byte());
            case 6: return limits::max();
            case 7: return -limits::max();
            case 8: return limits::min();
            case 9: return limits::epsilon() * static_cast<double>(byte());
            case 10: {
                const std::uint64_t raw = bits(8);
                double value;
                std::memcpy(&value, &raw, sizeof value);
                return value;
            }
            // Sixteenths from -8 to 7.9375; the default case gives hundredths from 0 to 2.55.
            case 11: return (static_cast<double>(byte()) - 128.0) / 16.0;
            default: return static_cast<double>(byte()) / 100.0;
        }
    }

    // First bytes below 200 pick from the table, the rest take a raw 32-bit value. 65607, 65706
    // and 65775 are 65536 plus 71, 170 and 239, so cutting them to 16 bits would turn them into
    // other codes in the table.
    std::int32_t code() {
        static constexpr std::int32_t kCodes[] = {
            1,   0,   -1,  71,  73,  75,  77,  163, 199, 83,     85,     164,    170,    171,    175,
            219, 239, 2,   72,  165, 32767, -32768, 32768, -32769, 65706, 65607, 65775, 2147483647, -2147483647 - 1};
        const std::uint8_t pick = byte();
        if (pick < 200) return kCodes[pick % (sizeof kCodes / sizeof kCodes[0])];
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits(4)));
    }

    // Mostly 0 to 5, which surrounds the ports 1 to 3 of a tee; first bytes from 224 up give any
    // 32-bit index.
    std::int32_t port_index() {
        const std::uint8_t pick = byte();
        if (pick < 224) return pick % 6;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits(4)));
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The order of the reads is the input format: changing it gives saved inputs another meaning.
standin::PartDescription part_from(Bytes& in) {
    standin::PartDescription part;
    part.pdb_code = in.code();
    part.part_length = in.number();
    part.bend_radius = in.number();
    part.tangent_length = in.number();
    if (in.byte() & 1) part.port_offset = in.number();
    const int ports = in.byte() % 6;
    for (int i = 0; i < ports; ++i) {
        // An index drawn twice reaches the same entry and overwrites it, so the part can have
        // fewer ports than the count.
        standin::PortValues& port = part.ports[in.port_index()];
        port.width = in.number();
        port.depth = in.number();
        port.aux1 = in.number();
        port.aux2 = in.number();
    }
    return part;
}

}  // namespace

// An empty input is still a full request: Operation aspect, code 1, zero dimensions, no port
// offset, no ports, and an array that holds only the part.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (standin::register_host_classes(), true);
    (void)registered;
    Bytes in(data, size);
    const bool physical = in.byte() & 1;
    const standin::PartDescription part = part_from(in);
    const std::uint32_t inputCount = in.byte() % 8;

    // Counted after the registration and before the request makes its first object, so that the
    // final comparison covers this request alone.
    const std::int64_t before = standin::live_objects();
    {
        platform::com_ptr<host::IJDUserSymbolServices> definition;
        if (platform::FAILED(FITTING_CREATOR(host::IJDUserSymbolServices::iid, definition.put_void()))) std::abort();
        const auto catalogPart = standin::make_catalog_part(part);
        // Indexes start at 1: the part is element 1 and the values follow from element 2, up to
        // element 8 when inputCount is 7.
        platform::SafeArray arrayOfInputs(platform::VT_VARIANT, 1, inputCount + 1);
        arrayOfInputs.put(1, platform::Variant(catalogPart.as<platform::IDispatch>()));
        for (std::uint32_t i = 0; i < inputCount; ++i)
            arrayOfInputs.put(static_cast<std::int32_t>(i + 2), platform::Variant(in.number()));
        const auto collector = standin::make_output_collector();
        // The call takes the array by address, so ownership is given up here and taken back
        // afterwards from whatever pointer `array` then holds; the wrapper frees it when the block
        // ends.
        platform::SAFEARRAY* array = arrayOfInputs.detach();
        const platform::Bstr aspect(physical ? u"Physical" : u"Operation");
        const platform::HRESULT hr = definition->InvokeRepresentation(nullptr, aspect.get(), collector.get(), &array);
        arrayOfInputs = platform::SafeArray::attach(array);
        if (hr != platform::S_OK && hr != platform::E_FAIL) std::abort();
        (void)standin::outputs_json(collector.get());
    }
    // The block above has closed by now, releasing the definition, part, collector and array;
    // inside it they would still count as alive.
    if (standin::live_objects() != before) std::abort();
    return 0;
}
