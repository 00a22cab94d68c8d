// Reading the host's geometry back as plain values and as JSON.
#include "geometry_objects.h"

namespace standin {

namespace shape {

using nlohmann::json;

// The overloads stay in the namespace of the shape types because the JSON library finds them by
// argument-dependent lookup.
void to_json(json& j, const Xyz& value) { j = json::array({value.x, value.y, value.z}); }

void to_json(json& j, const Curve& value) {
    std::visit(
        [&](const auto& curve) {
            using T = std::decay_t<decltype(curve)>;
            // The branches must be `if constexpr`: each reads fields that the other curve kinds
            // lack. The last one takes the chain, whose members come back through this same
            // function, so nesting is kept.
            if constexpr (std::is_same_v<T, Line>) {
                j = {{"type", "LineCurve"}, {"start", curve.start}, {"end", curve.end}, {"unbounded", curve.unbounded}};
            } else if constexpr (std::is_same_v<T, Arc>) {
                j = {{"type", "ArcCurve"}, {"centre", curve.centre}, {"start", curve.start}, {"end", curve.end}};
            } else if constexpr (std::is_same_v<T, Polyline>) {
                j = {{"type", "PolylineCurve"}, {"points", curve.points}};
            } else {
                j = {{"type", "CurveChain"}, {"curves", curve.curves}};
            }
        },
        value.kind);
}

void to_json(json& j, const Plane& value) {
    // The "boundary" key is written even without a boundary, as null. Both arms are wrapped in
    // `json` because the conditional needs one common type.
    j = {{"type", "PlaneSurface"},
         {"point", value.point},
         {"normal", value.normal},
         {"boundary", value.boundary ? json(*value.boundary) : json(nullptr)}};
}

void to_json(json& j, const Projection& value) {
    j = {{"type", "ProjectionSurface"},
         {"curve", value.curve},
         {"direction", value.direction},
         {"length", value.length},
         {"capped", value.capped}};
}

void to_json(json& j, const Ruled& value) {
    j = {{"type", "RuledSurface"}, {"curves", json::array({value.first, value.second})}, {"capped", value.capped}};
}

void to_json(json& j, const Swept& value) {
    j = {{"type", "SweptSurface"}, {"path", value.path}, {"section", value.section}};
}

// No wrapper is added: the held shape's own "type" entry tells the kinds apart.
void to_json(json& j, const Any& value) {
    std::visit([&](const auto& object) { j = object; }, value);
}

}  // namespace shape

namespace {

// Deletion is not checked, so a deleted object can still be read back.
geometry::GeometryObject& graphic(platform::IUnknown* object) {
    auto* found = standin_cast<geometry::GeometryObject>(object);
    if (!found) platform::throw_hresult(platform::E_INVALIDARG, "not a curve or surface of this host");
    return *found;
}

}  // namespace

shape::Any describe(platform::IUnknown* object) { return graphic(object).describe(); }

// Unlike `curve_argument`, this accepts a deleted curve and gives its last shape.
shape::Curve describe_curve(platform::IUnknown* object) {
    auto* curve = standin_cast<geometry::CurveNode>(object);
    if (!curve) platform::throw_hresult(platform::E_INVALIDARG, "not a curve of this host");
    return curve->snapshot();
}

nlohmann::json to_json(platform::IUnknown* object) { return describe(object); }

// An object that is no curve or surface of this host gives false rather than an error.
bool made_under_resource_manager(platform::IUnknown* object) {
    const auto* found = standin_cast<geometry::GeometryObject>(object);
    return found && found->under_resource_manager();
}

// Only the object's own flag counts: a chain with a deleted member is unusable, yet gives false
// here.
bool is_deleted(platform::IUnknown* object) {
    const auto* found = standin_cast<geometry::GeometryObject>(object);
    return found && found->deleted();
}

}  // namespace standin
