#include "reducer_support.h"

#include <cmath>

#include "COperation.h"
#include "CPhysical.h"
#include "CSredCableTray.h"
#include "platform/dispatch.h"
#include "platform/safearray.h"
#include "standin/host.h"
#include "standin/host_object.h"
#include "standin/output.h"

namespace sred::test {

using platform::com_ptr;
using platform::SafeArray;
using platform::Variant;

standin::PartDescription reducer_part(std::int32_t code, double L, double T, std::optional<double> offset,
                                      Section port1, Section port2) {
    standin::PartDescription part;
    part.pdb_code = code;
    part.part_length = L;
    part.tangent_length = T;
    part.port_offset = offset;
    part.ports[1] = {port1.W, port1.D, 0, 0};
    part.ports[2] = {port2.W, port2.D, 0, 0};
    return part;
}

const char* aspect_name(Aspect aspect) {
    return aspect == Aspect::Physical ? "Physical" : "Operation";
}

Inputs inputs(double T1, double A, double S) {
    return {Variant(T1), Variant(A), Variant(S)};
}

std::vector<std::string> Drawn::names() const {
    std::vector<std::string> result;
    for (const json& output : outputs) result.push_back(output.at("name"));
    return result;
}

namespace {

// Makes the part, the output collection and arrayOfInputs, calls `request` with them, reads the
// outputs back and releases everything; no host object may be left alive.
Drawn draw(const standin::PartDescription& description, const Inputs& inputs,
           const std::function<platform::HRESULT(platform::IDispatch* outputColl, Variant& arrayOfInputs)>& request) {
    standin::register_host_classes();
    const std::int64_t before = standin::live_objects();
    const std::int64_t deletionsBefore = standin::calls_made("Delete");
    Drawn drawn;
    {
        const auto part = standin::make_catalog_part(description);
        const auto outputColl = standin::make_output_collector();
        SafeArray array(platform::VT_VARIANT, 1, static_cast<std::uint32_t>(1 + inputs.size()));
        array.put(1, Variant(part.as<platform::IDispatch>()));
        for (std::size_t i = 0; i < inputs.size(); ++i) array.put(static_cast<std::int32_t>(i + 2), inputs[i]);
        Variant arrayOfInputs = Variant::adopt_array(array.detach());
        drawn.hr = request(outputColl.get(), arrayOfInputs);
        drawn.outputs = standin::outputs_json(outputColl.get());
    }
    drawn.deletions = standin::calls_made("Delete") - deletionsBefore;
    EXPECT_EQ(standin::live_objects(), before) << "host objects left alive by the request";
    return drawn;
}

}  // namespace

com_ptr<host::IJDUserSymbolServices> linked_definition() {
    com_ptr<host::IJDUserSymbolServices> definition;
    platform::check(CreateCSredCableTray(host::IJDUserSymbolServices::iid, definition.put_void()));
    return definition;
}

Drawn invoke(Aspect aspect, const standin::PartDescription& part, const Inputs& inputs,
             const DefinitionMaker& makeDefinition) {
    return draw(part, inputs, [&](platform::IDispatch* outputColl, Variant& arrayOfInputs) {
        const auto definition = makeDefinition();
        const platform::Bstr repName(aspect == Aspect::Physical ? u"Physical" : u"Operation");
        return definition->InvokeRepresentation(nullptr, repName.get(), outputColl, arrayOfInputs.array_slot());
    });
}

Drawn run_physical(const standin::PartDescription& part, const Inputs& inputs,
                   const std::vector<std::u16string>& outputNames) {
    return draw(part, inputs, [&](platform::IDispatch* outputColl, Variant& arrayOfInputs) {
        com_ptr<platform::IDispatch> physical;
        platform::check(CPhysical::create(platform::IDispatch::iid, physical.put_void()));
        SafeArray names;
        if (!outputNames.empty()) {
            names.redim(platform::VT_BSTR, 1, static_cast<std::uint32_t>(outputNames.size()));
            for (std::size_t i = 0; i < outputNames.size(); ++i)
                names.put(static_cast<std::int32_t>(i + 1), outputNames[i]);
        }
        Variant arrayOfOutputs;
        arrayOfOutputs.vt = platform::VT_ARRAY | platform::VT_BSTR;
        arrayOfOutputs.parray = names.detach();
        Variant collection(outputColl);
        std::vector<Variant> args;
        args.push_back(Variant::byref(collection));
        args.push_back(Variant::byref(arrayOfInputs));
        args.push_back(Variant::byref(arrayOfOutputs));
        return platform::try_invoke(physical.get(), u"run", platform::DISPATCH_METHOD, args, nullptr);
    });
}

// ---- the expected outputs ----

json polyline(std::initializer_list<P> points) {
    json list = json::array();
    for (const P& p : points) list.push_back(json::array({p[0], p[1], p[2]}));
    return {{"type", "PolylineCurve"}, {"points", list}};
}

namespace {

json output(const std::string& name, json object) {
    object["name"] = name;
    object["madeUnderResourceManager"] = true;
    return object;
}

}  // namespace

json tray(double x, Section s) {
    const double y = s.W / 2, z = s.D / 2;
    return polyline({{x, y, z}, {x, y, -z}, {x, -y, -z}, {x, -y, z}});
}

json closed_tray(double x, Section s) {
    const double y = s.W / 2, z = s.D / 2;
    return polyline({{x, y, z}, {x, y, -z}, {x, -y, -z}, {x, -y, z}, {x, y, z}});
}

json top_edge(double x, Section s) {
    return polyline({{x, s.W / 2, s.D / 2}, {x, -s.W / 2, s.D / 2}});
}

json bottom_edge(double x, Section s) {
    return polyline({{x, s.W / 2, -s.D / 2}, {x, -s.W / 2, -s.D / 2}});
}

json projection(const std::string& name, json curve, double dx, double length, bool capped) {
    return output(name, {{"type", "ProjectionSurface"},
                         {"curve", std::move(curve)},
                         {"direction", {dx, 0.0, 0.0}},
                         {"length", length},
                         {"capped", capped}});
}

json ruled(const std::string& name, json first, json second, bool capped) {
    return output(
        name,
        {{"type", "RuledSurface"}, {"curves", json::array({std::move(first), std::move(second)})}, {"capped", capped}});
}

json port(const std::string& name, int index, double x, Section s) {
    return output(name, {{"type", "CableTrayPort"},
                         {"portIndex", index},
                         {"location", {x, 0.0, 0.0}},
                         {"direction", {index == 1 ? -1.0 : 1.0, 0.0, 0.0}},
                         {"secondaryDirection", {0.0, 0.0, 1.0}},
                         {"portWidth", s.W},
                         {"portDepth", s.D}});
}

void check_examples(Aspect aspect, const std::vector<Example>& examples) {
    for (const Example& example : examples) {
        SCOPED_TRACE(example.what);
        const Drawn drawn = invoke(aspect, example.part, example.inputs);
        EXPECT_EQ(drawn.hr, platform::S_OK);
        EXPECT_EQ(rounded(drawn.outputs), rounded(json(example.expected)));
        EXPECT_EQ(drawn.deletions, example.deletions);
    }
}

json rounded(const json& value) {
    if (value.is_number_float()) return std::round(value.get<double>() * 1e9) / 1e9 + 0.0;
    if (value.is_number()) return value.get<double>();
    if (!value.is_structured()) return value;
    json copy = value;
    for (auto& item : copy.items()) item.value() = rounded(item.value());
    return copy;
}

}  // namespace sred::test
