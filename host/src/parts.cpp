// Catalog parts, their port lists, and the port factory with the ports it makes.

#include "standin/parts.h"

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "member_names.h"
#include "platform/bounded_input.h"
#include "platform/runtime.h"
#include "standin/host.h"
#include "standin/host_object.h"

namespace standin {

namespace {

using nlohmann::json;
using platform::com_ptr;
using platform::DispArgs;
using platform::DispatchTable;
using platform::throw_hresult;
using platform::Variant;
using platform::VARIANT;

// ---- the JSON form ----

[[noreturn]] void refuse(const std::string& where, const std::string& problem) {
    // The path in front grows with each nested reader, for example "part.Ports[1].PortWidth:
    // expected a number, got string".
    throw std::invalid_argument(where + ": " + problem);
}

double read_number(const json& value, const std::string& where) {
    // Integers pass too: 3 is read as 3.0. A JSON null is refused, so a field that may be null has
    // to be tested before this call.
    if (!value.is_number()) refuse(where, std::string("expected a number, got ") + value.type_name());
    return value.get<double>();
}

// The JSON type decides, not the value: 2.0 is stored as a floating-point number and is refused
// with "expected an integer, got 2.0".
std::int32_t read_int32(const json& value, const std::string& where) {
    // Only a number is shown as it stands: any other value may be as long or as deep as the
    // file that holds it.
    if (!value.is_number_integer())
        refuse(where, std::string("expected an integer, got ") + (value.is_number() ? value.dump() : value.type_name()));
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    // Has to be a constant expression, or the braced conversion to uint64_t below would count as
    // narrowing and not compile.
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    // Unsigned values are compared as unsigned, because one above the int64 range would turn
    // negative when read as int64 and could slip past the upper limit. 2147483647 passes and
    // 2147483648 is refused; on the signed side -2147483648 still passes.
    const bool in_range = value.is_number_unsigned() ? value.get<std::uint64_t>() <= std::uint64_t{hi}
                                                     : value.get<std::int64_t>() >= lo && value.get<std::int64_t>() <= hi;
    if (!in_range) refuse(where, value.dump() + " is outside the 32-bit signed range");
    return static_cast<std::int32_t>(value.get<std::int64_t>());
}

// The number fields of a JSON object and where each goes in T.
template <class T>
struct NumberField {
    const char* key;
    // A pointer to member, so that one table serves both for reading into a T and for writing from
    // it.
    double T::*member;
};

// Reads every member of the JSON object `object` (which `where` names): a key of `numbers`
// into its member of `target`, any other key through `other`, which returns false for a key
// it does not know.
template <class T, std::size_t N, class Other>
void read_object(const json& object, const std::string& where, const NumberField<T> (&numbers)[N], T& target,
                 Other other) {
    // Only keys that are present are handled. A missing one is not reported and leaves its member
    // of target unchanged, so the caller must set the defaults first.
    if (!object.is_object()) refuse(where, std::string("expected an object, got ") + object.type_name());
    for (const auto& [key, value] : object.items()) {
        const std::string field = where + "." + platform::text_prefix(key);
        bool known = false;
        for (const auto& number : numbers) {
            if (key == number.key) target.*number.member = read_number(value, field), known = true;
        }
        // other is asked only when no number field matched. Refusing what neither knows keeps a
        // misspelt key from being dropped silently.
        if (!known && !other(key, value, field)) refuse(where, "unknown field \"" + platform::text_prefix(key) + "\"");
    }
}

// PdbCode, PartPortOffset and Ports are not plain doubles, so from_json and to_json treat them
// separately.
constexpr NumberField<PartDescription> part_numbers[] = {
    {"PartLength", &PartDescription::part_length},
    {"PartBendRadius", &PartDescription::bend_radius},
    {"PartTangentLength", &PartDescription::tangent_length},
};

// Used by read_ports and to_json alike, so an entry added here is both read and written. PortIndex
// is left out because it is the key of the port map, not a member of PortValues.
constexpr NumberField<PortValues> port_numbers[] = {
    {"PortWidth", &PortValues::width},
    {"PortDepth", &PortValues::depth},
    {"PortAuxValue1", &PortValues::aux1},
    {"PortAuxValue2", &PortValues::aux2},
};

void read_ports(const json& ports, const std::string& where, PartDescription& part) {
    if (!ports.is_array()) refuse(where, std::string("expected an array, got ") + ports.type_name());
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        PortValues values;
        // Fresh for each element. An element without PortIndex becomes port 0, so two such
        // elements clash as duplicates.
        std::int32_t index = 0;
        read_object(ports[i], at, port_numbers, values, [&](const std::string& key, const json& value, const std::string& field) {
            if (key != "PortIndex") return false;
            index = read_int32(value, field);
            return true;
        });
        // Stored only after the whole object is read, so PortIndex may stand anywhere among its
        // keys. emplace does not replace an existing port: if the first two elements both have
        // PortIndex 1, the second fails with "part.Ports[1]: duplicate PortIndex 1".
        if (!part.ports.emplace(index, values).second) refuse(at, "duplicate PortIndex " + std::to_string(index));
    }
}

// ---- the host objects ----

// The target of an out-parameter; a null one fails.
template <class T>
T& out_param(T* out) {
    // Throws, so a noexcept interface method must call this inside host_call.
    if (!out) throw_hresult(platform::E_POINTER, "no out-parameter");
    return *out;
}

// A property read that hands out `value`.
template <class T>
HRESULT read(std::u16string_view member, T* out, T value) noexcept {
    // The null check runs inside the lambda, so its exception is raised within host_call and not
    // directly in this noexcept function.
    return host_call(member, [&] { out_param(out) = value; });
}

template <class V>
Coordinates coordinates_of(V* value) {
    // V can be any type with the three getters; the port's setters use it for both positions and
    // vectors.
    if (!value) throw_hresult(platform::E_POINTER, "no object");
    Coordinates c{};
    platform::check(value->get_X(&c[0]));
    platform::check(value->get_Y(&c[1]));
    platform::check(value->get_Z(&c[2]));
    return c;
}

class PortDataObject : public platform::implements<PortDataObject, host::CableTrayPortData, platform::IDispatch>,
                       public StandinObject {
public:
    STANDIN_OBJECT
    static const DispatchTable<PortDataObject>& dispatch_members() {
        // Empty because the values are offered through the typed getters, not by name.
        static const DispatchTable<PortDataObject> none;
        return none;
    }
    explicit PortDataObject(const PortValues& values) : values_(values) {}

    HRESULT get_PortWidth(double* value) noexcept override { return read(names::PortWidth, value, values_.width); }
    HRESULT get_PortDepth(double* value) noexcept override { return read(names::PortDepth, value, values_.depth); }
    HRESULT get_PortAuxValue1(double* value) noexcept override {
        return read(names::PortAuxValue1, value, values_.aux1);
    }
    HRESULT get_PortAuxValue2(double* value) noexcept override {
        return read(names::PortAuxValue2, value, values_.aux2);
    }

private:
    // A copy, so the object stays valid after the part and its port list are gone.
    PortValues values_;
};

using SharedPart = std::shared_ptr<const PartDescription>;

// Shares the part's description through a shared_ptr, so a list may outlive the catalog part that
// handed it out.
class PortListObject : public platform::implements<PortListObject, host::PartPortList>, public StandinObject {
public:
    STANDIN_OBJECT
    explicit PortListObject(SharedPart part) : part_(std::move(part)) {}

    HRESULT PortAt(std::int32_t index, VARIANT* port) noexcept override {
        return host_call(names::PortAt, [&] {
            VARIANT& out = out_param(port);
            // index is the PortIndex, not a position in the list. With ports 1 and 3, asking for 2
            // succeeds and yields a null object.
            const auto found = part_->ports.find(index);
            Variant result = found == part_->ports.end()
                                 ? Variant::null_object()
                                 : Variant(platform::make_self<PortDataObject>(found->second));
            // The result is complete before the caller's variant is touched. Clearing releases
            // what the variant held, so the caller must pass an initialised one.
            platform::VariantClear(&out);
            // detach passes ownership to the caller; otherwise the destructor of result would
            // release the object just handed out.
            out = result.detach();
        });
    }

private:
    SharedPart part_;
};

class CatalogPartObject final
    : public platform::implements<CatalogPartObject, host::CatalogPart, host::CableTrayPartData, platform::IDispatch>,
      public StandinObject {
public:
    STANDIN_OBJECT
    static const DispatchTable<CatalogPartObject>& dispatch_members() {
        static const DispatchTable<CatalogPartObject> none;
        return none;
    }
    // The description becomes const here, so the port lists that share it see the same values for
    // as long as they live.
    explicit CatalogPartObject(PartDescription description)
        : part_(std::make_shared<const PartDescription>(std::move(description))) {}

    HRESULT GetPortList(host::PartPortList** list) noexcept override {
        return host_call(names::GetPortList, [&] {
            // Each call makes a new list object over the same description, and the caller owns the
            // reference it receives.
            out_param(list) = platform::make_self<PortListObject>(part_).detach();
        });
    }
    HRESULT get_PartLength(double* value) noexcept override {
        return read(names::PartLength, value, part_->part_length);
    }
    HRESULT get_PartBendRadius(double* value) noexcept override {
        return read(names::PartBendRadius, value, part_->bend_radius);
    }
    HRESULT get_PartTangentLength(double* value) noexcept override {
        return read(names::PartTangentLength, value, part_->tangent_length);
    }
    HRESULT get_PdbCode(std::int32_t* value) noexcept override { return read(names::PdbCode, value, part_->pdb_code); }
    HRESULT get_PartPortOffset(double* value) noexcept override {
        return host_call(names::PartPortOffset, [&] {
            // Fails rather than reporting 0, so that a caller can tell a missing offset from an
            // offset of 0.
            if (!part_->port_offset) throw_hresult(platform::E_FAIL, "the part has no port offset");
            out_param(value) = *part_->port_offset;
        });
    }

    // The pointer leads into the shared description: use it only while the part is held. It is
    // null for an index the part does not have.
    const PortValues* port(std::int32_t index) const {
        const auto found = part_->ports.find(index);
        return found == part_->ports.end() ? nullptr : &found->second;
    }

private:
    SharedPart part_;
};

// The record is filled in two stages: the factory sets index, sizes and the resource manager flag,
// then the setters add the placement. placed_port reads the outcome.
class CableTrayPortObject final
    : public platform::implements<CableTrayPortObject, host::CableTrayPortEntity, host::PortPlacement,
                                  host::PortOrientation, platform::IDispatch>,
      public StandinObject {
public:
    STANDIN_OBJECT
    static const DispatchTable<CableTrayPortObject>& dispatch_members() {
        static const DispatchTable<CableTrayPortObject> none;
        return none;
    }
    explicit CableTrayPortObject(PlacedPort made) : port_(std::move(made)) {}

    HRESULT put_Location(host::PositionValue* location) noexcept override {
        return host_call(names::Location, [&] { take(location, port_.location, port_.location_object); });
    }
    HRESULT put_Direction(host::VectorValue* direction) noexcept override {
        return host_call(names::Direction, [&] { take(direction, port_.direction, port_.direction_object); });
    }
    HRESULT put_SecondaryDirection(host::VectorValue* direction) noexcept override {
        return host_call(names::SecondaryDirection,
                         [&] { take(direction, port_.secondary_direction, port_.secondary_direction_object); });
    }

    const PlacedPort& record() const { return port_; }

private:
    template <class V>
    static void take(V* value, std::optional<Coordinates>& coordinates, const void*& identity) {
        // The numbers are copied, so later changes to the caller's object do not move the port. A
        // null value throws before the assignment, leaving the earlier coordinates and identity in
        // place.
        coordinates = coordinates_of(value);
        // Only an address for comparison: it holds no reference and must not be used to reach the
        // object.
        identity = object_identity(value);
    }
    PlacedPort port_;
};

class NozzleFactory : public platform::implements<NozzleFactory, platform::IDispatch>, public StandinObject {
public:
    STANDIN_OBJECT
    // "CreateCableTrayNozzleFromPart"(part, port index, resource manager): the port of that
    // index of the part, made under the resource manager; the part is left in argument 1.
    static const DispatchTable<NozzleFactory>& dispatch_members() {
        static const DispatchTable<NozzleFactory> table{
            platform::dispatch_method<NozzleFactory>(
                names::CreateCableTrayNozzleFromPart, [](NozzleFactory&, const DispArgs& args, Variant& result) {
                    platform::check(host_call(names::CreateCableTrayNozzleFromPart, [&] {
                        args.expect(3);
                        // Held in a local because part below is a raw pointer, and values in turn
                        // points into the part.
                        const com_ptr<platform::IUnknown> given = args.object(0);
                        CatalogPartObject* part = standin_cast<CatalogPartObject>(given.get());
                        if (!part) throw_hresult(platform::E_INVALIDARG, "not a host catalog part");
                        PlacedPort made;
                        made.port_index = args.i4(1);
                        // Another kind of object is not refused here; it is recorded as false and
                        // shows up later in the output's JSON.
                        made.made_under_resource_manager = is_resource_manager(args.object(2).get());
                        const PortValues* values = part->port(made.port_index);
                        if (!values) {
                            throw_hresult(platform::E_INVALIDARG,
                                          "the part has no port " + std::to_string(made.port_index));
                        }
                        // Location and both directions are not set here; each stays empty until
                        // its setter is called.
                        made.width = values->width;
                        made.depth = values->depth;
                        result = Variant(platform::make_self<CableTrayPortObject>(std::move(made)));
                        // The part has several interface bases, so the cast selects the one that
                        // the variant is to carry.
                        platform::assign(args[0], Variant(static_cast<platform::IDispatch*>(part)));
                    }));
                }),
        };
        return table;
    }
};

// A placement that was never set becomes JSON null, which keeps it distinct from coordinates of 0.
json coordinates_json(const std::optional<Coordinates>& c) { return c ? json(*c) : json(); }

}  // namespace

void from_json(const json& j, PartDescription& part) {
    // Without this reset, keys missing from j would keep the values part had before, and its old
    // ports could clash with the new ones as duplicates.
    part = PartDescription{};
    read_object(j, "part", part_numbers, part, [&](const std::string& key, const json& value, const std::string& field) {
        if (key == "PdbCode") {
            part.pdb_code = read_int32(value, field);
        } else if (key == "PartPortOffset") {
            // null is accepted and means no offset, matching what to_json writes for a part
            // without one.
            if (!value.is_null()) part.port_offset = read_number(value, field);
        } else if (key == "Ports") {
            read_ports(value, field, part);
        } else {
            return false;
        }
        return true;
    });
}

void to_json(json& j, const PartDescription& part) {
    json ports = json::array();
    for (const auto& [index, port] : part.ports) {
        json p{{"PortIndex", index}};
        for (const auto& number : port_numbers) p[number.key] = port.*number.member;
        ports.push_back(std::move(p));
    }
    // Replaces the whole of j, so the number fields can only be added afterwards.
    j = json{{"PdbCode", part.pdb_code},
             {"PartPortOffset", part.port_offset ? json(*part.port_offset) : json()},
             {"Ports", std::move(ports)}};
    for (const auto& number : part_numbers) j[number.key] = part.*number.member;
}

com_ptr<host::CatalogPart> make_catalog_part(PartDescription description) {
    return platform::make_self<CatalogPartObject>(std::move(description));
}

const void* object_identity(platform::IUnknown* object) {
    if (!object) return nullptr;
    // An object with several interfaces can be reached at several addresses. COM guarantees that a
    // query for IUnknown gives the same pointer for one object every time, so these results can be
    // compared. The reference ends on return, so the address identifies the object only while
    // something else keeps it alive.
    const com_ptr<platform::IUnknown> identity = com_ptr<platform::IUnknown>(object).as<platform::IUnknown>();
    return identity.get();
}

std::optional<PlacedPort> placed_port(platform::IUnknown* object) {
    const CableTrayPortObject* port = standin_cast<CableTrayPortObject>(object);
    if (!port) return std::nullopt;
    // Returns a copy, so setters called on the port later do not change it.
    return port->record();
}

// Leaves out the resource manager flag, which output_json writes for every kind of output, and the
// identity pointers, which mean nothing outside the process.
json port_json(const PlacedPort& port) {
    return {{"type", "CableTrayPort"},
            {"portIndex", port.port_index},
            {"location", coordinates_json(port.location)},
            {"direction", coordinates_json(port.direction)},
            {"secondaryDirection", coordinates_json(port.secondary_direction)},
            {"portWidth", port.width},
            {"portDepth", port.depth}};
}

void register_part_classes() {
    // Registers a function and not a finished object; the factory keeps no state, so separate
    // instances behave alike.
    platform::register_process_class(host::CLSID_NozzleFactory, "", &platform::make_and_query<NozzleFactory>);
}

}  // namespace standin
