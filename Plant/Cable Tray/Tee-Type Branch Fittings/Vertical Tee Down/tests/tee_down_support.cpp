#include "tee_down_support.h"

#include <cmath>

#include "COperation.h"
#include "CPhysical.h"
#include "CVTDownCableTray.h"
#include "platform/dispatch.h"
#include "platform/safearray.h"
#include "standin/host.h"
#include "standin/host_object.h"
#include "standin/output.h"

namespace vtdown::test {

using platform::com_ptr;
using platform::SafeArray;
using platform::Variant;

standin::PartDescription tray_part(std::int32_t code, double R, double T, std::optional<double> offset, double W,
                                   double D) {
    standin::PartDescription part;
    part.pdb_code = code;
    part.bend_radius = R;
    part.tangent_length = T;
    part.port_offset = offset;
    for (std::int32_t index = 1; index <= 3; ++index) part.ports[index] = {W, D, 0, 0};
    return part;
}

std::vector<std::string> Drawn::names() const {
    std::vector<std::string> result;
    for (const json& output : outputs) result.push_back(output.at("name"));
    return result;
}

namespace {

// arrayOfInputs as the host makes it: the part, then the input values.
InputArrayMaker input_array(const Inputs& inputs) {
    return [&inputs](platform::IDispatch* part) {
        SafeArray array(platform::VT_VARIANT, 1, static_cast<std::uint32_t>(1 + inputs.size()));
        array.put(1, Variant(part));
        for (std::size_t i = 0; i < inputs.size(); ++i) array.put(static_cast<std::int32_t>(i + 2), inputs[i]);
        return Variant::adopt_array(array.detach());
    };
}

// Makes the part, the output collection and arrayOfInputs, calls `request` with them, reads
// the outputs back, releases everything, and checks that no host object is left alive.
Drawn draw(const standin::PartDescription& description, const InputArrayMaker& makeInputs,
           const std::function<platform::HRESULT(platform::IDispatch* outputColl, Variant& arrayOfInputs)>& request) {
    standin::register_host_classes();
    const std::int64_t before = standin::live_objects();
    Drawn drawn;
    {
        const auto part = standin::make_catalog_part(description);
        const auto outputColl = standin::make_output_collector();
        Variant arrayOfInputs = makeInputs(part.as<platform::IDispatch>().get());
        drawn.hr = request(outputColl.get(), arrayOfInputs);
        drawn.outputs = standin::outputs_json(outputColl.get());
    }
    EXPECT_EQ(standin::live_objects(), before) << "host objects left alive by the request";
    return drawn;
}

}  // namespace

com_ptr<host::IJDUserSymbolServices> linked_definition() {
    com_ptr<host::IJDUserSymbolServices> definition;
    platform::check(CreateCVTDownCableTray(host::IJDUserSymbolServices::iid, definition.put_void()));
    return definition;
}

Drawn invoke(Aspect aspect, const standin::PartDescription& part, const Inputs& inputs,
             const DefinitionMaker& makeDefinition) {
    return draw(part, input_array(inputs), [&](platform::IDispatch* outputColl, Variant& arrayOfInputs) {
        const auto definition = makeDefinition();
        const platform::Bstr repName(aspect == Aspect::Physical ? u"Physical" : u"Operation");
        return definition->InvokeRepresentation(nullptr, repName.get(), outputColl, arrayOfInputs.array_slot());
    });
}

Drawn run_with_outputs(Aspect aspect, const standin::PartDescription& part, const Inputs& inputs,
                       const std::vector<std::u16string>& outputNames) {
    return run_with_input_array(aspect, part, input_array(inputs), outputNames);
}

Drawn run_with_input_array(Aspect aspect, const standin::PartDescription& part, const InputArrayMaker& makeInputs,
                           const std::vector<std::u16string>& outputNames) {
    return draw(part, makeInputs, [&](platform::IDispatch* outputColl, Variant& arrayOfInputs) {
        com_ptr<platform::IDispatch> aspectObject;
        platform::check((aspect == Aspect::Physical ? CPhysical::create : COperation::create)(platform::IDispatch::iid,
                                                                                              aspectObject.put_void()));
        SafeArray names;
        for (std::size_t i = 0; i < outputNames.size(); ++i) {
            names.redim_preserve(platform::VT_BSTR, 1, static_cast<std::uint32_t>(i + 1));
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
        return platform::try_invoke(aspectObject.get(), u"run", platform::DISPATCH_METHOD, args, nullptr);
    });
}

// ---- the expected outputs ----

json point(const P& p) {
    return json::array({p[0], p[1], p[2]});
}

Path& Path::line(P to) {
    curves_.push_back({{"type", "LineCurve"}, {"start", point(at_)}, {"end", point(to)}});
    at_ = to;
    return *this;
}

Path& Path::arc(P centre, P to) {
    curves_.push_back({{"type", "ArcCurve"}, {"centre", point(centre)}, {"start", point(at_)}, {"end", point(to)}});
    at_ = to;
    return *this;
}

json Path::chain() const {
    return {{"type", "CurveChain"}, {"curves", curves_}};
}

json polyline(const std::vector<P>& points) {
    json list = json::array();
    for (const P& p : points) list.push_back(point(p));
    return {{"type", "PolylineCurve"}, {"points", list}};
}

json named(const std::string& name, json object) {
    object["name"] = name;
    object["madeUnderResourceManager"] = true;
    return object;
}

json plane(P at, P normal, json boundary) {
    return {{"type", "PlaneSurface"}, {"point", point(at)}, {"normal", point(normal)}, {"boundary", boundary}};
}

json bounded_plane(json boundary) {
    return {{"type", "PlaneSurface"}, {"boundary", boundary}};
}

json projection(json curve, P direction, double length, bool capped) {
    return {{"type", "ProjectionSurface"},
            {"curve", curve},
            {"direction", point(direction)},
            {"length", length},
            {"capped", capped}};
}

json port(int index, P location, P direction, P second) {
    return {{"type", "CableTrayPort"},
            {"portIndex", index},
            {"location", point(location)},
            {"direction", point(direction)},
            {"secondaryDirection", point(second)}};
}

// ---- the worked examples ----

void check_examples(Aspect aspect, const std::vector<Example>& examples) {
    for (const Example& example : examples) {
        SCOPED_TRACE(example.what);
        const Drawn drawn = invoke(aspect, example.part, example.inputs);
        EXPECT_EQ(drawn.hr, platform::S_OK);
        EXPECT_EQ(mismatch(example.expected, drawn.outputs), "");
    }
}

namespace {
P on(const P& p, double y) {
    return {p[0], y, p[2]};
}
constexpr double kHalfW = kW / 2, kHalfD = kD / 2;
}  // namespace

json filleted_loop(const FilletedPoints& f, double y) {
    Path path({f.x1, y, kHalfD});
    const auto bend = [&](const P& centre, const P& to) {
        if (f.arcs)
            path.arc(on(centre, y), on(to, y));
        else
            path.line(on(to, y));
    };
    path.line({f.x2, y, kHalfD}).line({f.x2, y, -kHalfD}).line(on(f.s2, y));
    bend(f.k2, f.e2);
    path.line({-kHalfD, y, f.z3}).line({kHalfD, y, f.z3}).line(on(f.e1, y));
    bend(f.k1, f.s1);
    path.line({f.x1, y, -kHalfD}).line({f.x1, y, kHalfD});
    return path.chain();
}

P filleted_plane_point(const FilletedPoints& f, double y) {
    return {f.x1, y, -kHalfD};
}

json port1_wall(const FilletedPoints& f) {
    Path path({kHalfD, -kHalfW, f.z3});
    path.line(f.e1);
    if (f.arcs)
        path.arc(f.k1, f.s1);
    else
        path.line(f.s1);
    return path.line({f.x1, -kHalfW, -kHalfD}).chain();
}

json port2_wall(const FilletedPoints& f) {
    Path path({f.x2, -kHalfW, -kHalfD});
    path.line(f.s2);
    if (f.arcs)
        path.arc(f.k2, f.e2);
    else
        path.line(f.e2);
    return path.line({-kHalfD, -kHalfW, f.z3}).chain();
}

json top_cover(double x1, double x2) {
    return polyline({{x1, kHalfW, kHalfD},
                     {x2, kHalfW, kHalfD},
                     {x2, -kHalfW, kHalfD},
                     {x1, -kHalfW, kHalfD},
                     {x1, kHalfW, kHalfD}});
}

std::vector<P> chamfered_outline(double y, double A, double cut) {
    return {{-A, y, kHalfD},  {-A, y, -kHalfD}, {-cut, y, -kHalfD}, {-kHalfD, y, -cut},
            {-kHalfD, y, -A}, {kHalfD, y, -A},  {kHalfD, y, -cut},  {cut, y, -kHalfD},
            {A, y, -kHalfD},  {A, y, kHalfD},   {-A, y, kHalfD}};
}

std::vector<P> branch_vertices(double y) {
    return {{-0.25, y, 0.05}, {-0.25, y, -0.05}, {-0.17, y, -0.05}, {-0.05, y, -0.17}, {-0.05, y, -0.25},
            {0.05, y, -0.25}, {0.05, y, -0.17},  {0.17, y, -0.05},  {0.25, y, -0.05},  {0.25, y, 0.05}};
}

std::string mismatch(const json& expected, const json& actual, const std::string& where) {
    const std::string at = where.empty() ? "(top)" : where;
    if (expected.is_number() && actual.is_number()) {
        const double e = expected.get<double>(), a = actual.get<double>();
        return std::fabs(e - a) <= 1e-7 ? "" : at + ": expected " + expected.dump() + ", got " + actual.dump();
    }
    if (expected.is_object() && actual.is_object()) {
        for (const auto& [key, value] : expected.items()) {
            if (!actual.contains(key)) return at + ": no member \"" + key + "\" in " + actual.dump();
            if (auto m = mismatch(value, actual.at(key), where + "." + key); !m.empty()) return m;
        }
        return "";
    }
    if (expected.is_array() && actual.is_array()) {
        if (expected.size() != actual.size())
            return at + ": expected " + std::to_string(expected.size()) + " elements, got " +
                   std::to_string(actual.size()) + ": " + actual.dump();
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (auto m = mismatch(expected[i], actual[i], where + "[" + std::to_string(i) + "]"); !m.empty()) return m;
        return "";
    }
    return expected == actual ? "" : at + ": expected " + expected.dump() + ", got " + actual.dump();
}

std::int64_t live_host_objects() {
    return standin::live_objects();
}

}  // namespace vtdown::test
