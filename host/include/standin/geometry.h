// The stand-in host's geometry services, read back as plain values: what each curve and
// surface that the host made holds, for the tests, the output listing and the host program.
// The objects themselves are created through the component model (ShapeFactory and the value
// classes, registered by register_geometry_classes in standin/host.h).
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/unknown.h"

namespace standin {

namespace shape {

// A point or a vector, in the host's length unit.
struct Xyz {
    double x = 0, y = 0, z = 0;
};

// A line between two points; an unbounded one is infinite in intersections.
struct Line {
    Xyz start, end;
    bool unbounded = false;
};

// An arc about `centre` from `start` to `end`, the shorter way round, as given.
struct Arc {
    Xyz centre, start, end;
};

struct Polyline {
    std::vector<Xyz> points;
};

struct Curve;

// The member curves in chain order, each as it is now.
struct Chain {
    std::vector<Curve> curves;
};

struct Curve {
    std::variant<Line, Arc, Polyline, Chain> kind;
};

// `normal` is kept as given for a plane made from a point and a normal, and is the unit
// normal of the boundary otherwise (0, 0, 0 when the points fix no plane). A plane made from
// points is bounded by the closed polyline of those points.
struct Plane {
    Xyz point, normal;
    std::optional<Curve> boundary;
};

// `curve` swept along `direction` by `length`, with end caps when `capped`.
struct Projection {
    Curve curve;
    Xyz direction;
    double length = 0;
    bool capped = false;
};

struct Ruled {
    Curve first, second;
    bool capped = false;
};

// `section` swept along `path`.
struct Swept {
    Curve path, section;
};

using Any = std::variant<Curve, Plane, Projection, Ruled, Swept>;

// The JSON forms of the values (nlohmann's conversions, found by argument-dependent lookup):
// P and V as [x, y, z];
// CURVE = {"type": "LineCurve", "start": P, "end": P, "unbounded": B}
//       | {"type": "ArcCurve", "centre": P, "start": P, "end": P}
//       | {"type": "PolylineCurve", "points": [P, ...]}
//       | {"type": "CurveChain", "curves": [CURVE, ...]};
// OBJECT = {"type": "PlaneSurface", "point": P, "normal": V, "boundary": CURVE or null}
//        | {"type": "ProjectionSurface", "curve": CURVE, "direction": V, "length": X, "capped": B}
//        | {"type": "RuledSurface", "curves": [CURVE, CURVE], "capped": B}
//        | {"type": "SweptSurface", "path": CURVE, "section": CURVE}
//        | CURVE.
// Doubles are written so that reading them back gives the same value.
void to_json(nlohmann::json& j, const Xyz& value);
void to_json(nlohmann::json& j, const Curve& value);
void to_json(nlohmann::json& j, const Plane& value);
void to_json(nlohmann::json& j, const Projection& value);
void to_json(nlohmann::json& j, const Ruled& value);
void to_json(nlohmann::json& j, const Swept& value);
void to_json(nlohmann::json& j, const Any& value);

}  // namespace shape

// The geometry behind `object` (any interface of a curve or surface this host made) as it
// is now; a deleted object is described as it was when deleted. Throws ComError with
// E_INVALIDARG for anything else.
shape::Any describe(platform::IUnknown* object);
// The same for a curve; E_INVALIDARG for anything but a curve.
shape::Curve describe_curve(platform::IUnknown* object);
// describe(object) in its JSON form.
nlohmann::json to_json(platform::IUnknown* object);

// True for a curve or surface made under the output collection's resource manager; false for
// one made with none, and for anything that is not a host graphic.
bool made_under_resource_manager(platform::IUnknown* object);
// True for a host graphic on which GraphicObject.Delete was called.
bool is_deleted(platform::IUnknown* object);

}  // namespace standin
