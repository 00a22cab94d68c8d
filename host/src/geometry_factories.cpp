// The shape factory, the eight factories it hands out, and the registration of the creatable
// geometry classes.
#include "geometry_objects.h"
#include "member_names.h"
#include "platform/runtime.h"
#include "standin/host.h"

namespace standin::geometry {

namespace {

using platform::E_INVALIDARG;
using platform::E_POINTER;
using platform::make_self;
using platform::throw_hresult;

// Makes a graphic T under `rm` (the resource manager or none) and hands it out as I.
template <class T, class I, class... Args>
void make_graphic(IUnknown* rm, I** out, Args&&... args) {
    // A null `out` throws before anything is made. Clearing `*out` comes next, so if making the
    // object then throws, the caller is left with null and not a stale pointer.
    if (!out) throw_hresult(E_POINTER);
    *out = nullptr;
    // The result is the first constructor argument of the graphic types made here, ahead of the
    // shape. `detach` then gives up the new object's one reference without releasing it, so the
    // caller owns it.
    const bool under_rm = is_resource_manager(rm);
    *out = static_cast<I*>(make_self<T>(under_rm, std::forward<Args>(args)...).detach());
}

// Anything other than VARIANT_FALSE counts as true. Comparing with VARIANT_TRUE, which is -1,
// would turn a caller's plain 1 into false.
bool flag(host::VARIANT_BOOL value) { return value != platform::VARIANT_FALSE; }

class LineFactoryObject : public platform::implements<LineFactoryObject, host::LineFactory>, public StandinObject {
public:
    STANDIN_OBJECT
    HRESULT LineFromEndpoints(IUnknown* rm, double sx, double sy, double sz, double ex, double ey, double ez,
                              host::LineCurve** line) noexcept override {
        // The braces fill the line's start first and its end second; equal points are not turned
        // away here.
        return host_copy_call(names::LineFromEndpoints,
                              [&] { make_graphic<LineObject>(rm, line, shape::Line{{sx, sy, sz}, {ex, ey, ez}}); });
    }
    // The line from the point, `length` long along the direction.
    HRESULT LineFromPointAndDirection(IUnknown* rm, double px, double py, double pz, double dx, double dy, double dz,
                                      double length, host::LineCurve** line) noexcept override {
        return host_call(names::LineFromPointAndDirection, [&] {
            const Xyz start{px, py, pz};
            // `normalized` scales the direction to length 1, so only `length` sets the distance:
            // from (1,0,0) along (0,3,4) with length 10 the unit is (0,0.6,0.8) and the end
            // (1,6,8). A negative length runs the other way. A zero direction normalizes to the
            // zero vector, which leaves the end on the start.
            make_graphic<LineObject>(rm, line, shape::Line{start, start + normalized({dx, dy, dz}) * length});
        });
    }
};

// Builds arcs from centre, start and end, in that order. The method does not compare the distances
// of start and end from the centre.
class ArcFactoryObject : public platform::implements<ArcFactoryObject, host::ArcFactory>, public StandinObject {
public:
    STANDIN_OBJECT
    // The three points are kept as given, also when they fix no plane.
    HRESULT ArcAroundCentre(IUnknown* rm, double cx, double cy, double cz, double sx, double sy, double sz, double ex,
                            double ey, double ez, host::ArcCurve** arc) noexcept override {
        return host_call(names::ArcAroundCentre, [&] {
            make_graphic<ArcObject>(rm, arc, shape::Arc{{cx, cy, cz}, {sx, sy, sz}, {ex, ey, ez}});
        });
    }
};

class PolylineFactoryObject : public platform::implements<PolylineFactoryObject, host::PolylineFactory>,
                              public StandinObject {
public:
    STANDIN_OBJECT
    HRESULT PolylineFromPoints(IUnknown* rm, std::int32_t count, SAFEARRAY** points,
                               host::PolylineCurve** polyline) noexcept override {
        return host_call(names::PolylineFromPoints, [&] {
            // `read_points` needs at least 3 * `count` numbers and counts from the array's own
            // lower bound: with count 2 and lower bound 1, the second point comes from elements 4,
            // 5 and 6. Further elements are ignored. A count of 0 gives an empty polyline without
            // looking into the array, though a null `points` still throws.
            make_graphic<PolylineObject>(rm, polyline, shape::Polyline{read_points(points, count)});
        });
    }
};

// Chains refer to the curve objects themselves, unlike the surfaces below, which store a
// `shape::Curve` value. Moving a chain therefore moves the very curves that were passed in.
class CurveChainFactoryObject : public platform::implements<CurveChainFactoryObject, host::CurveChainFactory>,
                                public StandinObject {
public:
    STANDIN_OBJECT
    // Any list of curves of any kind, an empty one included.
    HRESULT ChainFromCurves(IUnknown* rm, host::GeometryList* curves, host::CurveChain** chain) noexcept override {
        return host_call(names::ChainFromCurves, [&] {
            if (!curves) throw_hresult(E_POINTER, "no list of curves");
            std::int32_t count = 0;
            platform::check(curves->get_Count(&count));
            std::vector<ChainObject::Member> members;
            // The list counts from 1, so the loop runs from 1 up to and including `count`.
            for (std::int32_t i = 1; i <= count; ++i) {
                com_ptr<IUnknown> item;
                platform::check(curves->Item(i, item.put()));
                // `curve_argument` throws for an object that is not a curve of this host or has
                // been deleted, so one bad item stops the whole chain from being made.
                CurveNode& node = curve_argument(item.get());
                // `node` is a bare pointer into the object that `item` holds. The two are stored
                // together so that the reference keeps the pointer valid for as long as the member
                // exists. The node has to be looked up before `item` is moved from.
                members.push_back({std::move(item), &node});
            }
            make_graphic<ChainObject>(rm, chain, std::move(members));
        });
    }
};

// Three ways to a plane: from points or a boundary, where `loop_normal` supplies a normal of
// length 1 or zero, or from a normal the caller gives.
class PlaneFactoryObject : public platform::implements<PlaneFactoryObject, host::PlaneFactory>, public StandinObject {
public:
    STANDIN_OBJECT
    // Through the first point, bounded by the closed polyline of the points.
    HRESULT PlaneFromPoints(IUnknown* rm, std::int32_t count, SAFEARRAY** points,
                            host::PlaneSurface** plane) noexcept override {
        return host_call(names::PlaneFromPoints, [&] {
            std::vector<Xyz> corners = read_points(points, count);
            // `front` and `back` below need at least one element, and a count of 0 makes
            // `read_points` return none.
            if (corners.empty()) throw_hresult(E_INVALIDARG, "a plane needs a point");
            const Xyz point = corners.front();
            // The order of the points sets the side the normal faces: (0,0,0), (1,0,0), (1,1,0)
            // give (0,0,1), and the reverse order gives (0,0,-1). Fewer than three points, or
            // points on one line, give the zero vector.
            const Xyz normal = loop_normal(corners);
            const Xyz last = corners.back();
            // The loop is closed only if the caller has not done so, by exact comparison, so no
            // doubled end point appears. A single point equals itself and stays alone. The closing
            // point would add nothing to the normal, as its difference from the first point is
            // zero.
            if (last.x != point.x || last.y != point.y || last.z != point.z) corners.push_back(point);
            make_graphic<PlaneObject>(rm, plane, shape::Plane{point, normal, shape::Curve{shape::Polyline{corners}}});
        });
    }
    HRESULT PlaneFromPointAndNormal(IUnknown* rm, double px, double py, double pz, double nx, double ny, double nz,
                                    host::PlaneSurface** plane) noexcept override {
        // The normal is passed on as given, without scaling to length 1, and the empty braces mean
        // a plane without a boundary.
        return host_call(names::PlaneFromPointAndNormal,
                         [&] { make_graphic<PlaneObject>(rm, plane, shape::Plane{{px, py, pz}, {nx, ny, nz}, {}}); });
    }
    // Through the boundary's first point (the origin for a boundary without points).
    HRESULT PlaneFromBoundary(IUnknown* rm, IUnknown* boundary, host::PlaneSurface** plane) noexcept override {
        return host_call(names::PlaneFromBoundary, [&] {
            shape::Curve edge = copy_of_curve(boundary);
            // The outline must be taken while `edge` still holds the curve, since `edge` is moved
            // into the plane below. Lines and arcs add just their start and end to it, so a
            // boundary that is one line has two corners and yields a zero normal.
            const std::vector<Xyz> corners = outline(edge);
            const Xyz point = corners.empty() ? Xyz{} : corners.front();
            make_graphic<PlaneObject>(rm, plane, shape::Plane{point, loop_normal(corners), std::move(edge)});
        });
    }
};

class ProjectionFactoryObject : public platform::implements<ProjectionFactoryObject, host::ProjectionFactory>,
                                public StandinObject {
public:
    STANDIN_OBJECT
    HRESULT ProjectCurve(IUnknown* rm, IUnknown* curve, double dx, double dy, double dz, double length,
                         host::VARIANT_BOOL capped, host::ProjectionSurface** surface) noexcept override {
        return host_call(names::ProjectCurve, [&] {
            // Direction and length are stored separately and unchanged; the direction is not
            // normalized as it is for a line made from a point.
            make_graphic<ProjectionObject>(rm, surface,
                                           shape::Projection{copy_of_curve(curve), {dx, dy, dz}, length, flag(capped)});
        });
    }
};

// Both curves are taken in as `shape::Curve` values in the order given, with no check here that
// they match in kind or number of points.
class RuledSurfaceFactoryObject : public platform::implements<RuledSurfaceFactoryObject, host::RuledSurfaceFactory>,
                                  public StandinObject {
public:
    STANDIN_OBJECT
    HRESULT RuledSurfaceBetween(IUnknown* rm, IUnknown* first, IUnknown* second, host::VARIANT_BOOL capped,
                                host::RuledSurface** surface) noexcept override {
        return host_call(names::RuledSurfaceBetween, [&] {
            make_graphic<RuledObject>(rm, surface,
                                      shape::Ruled{copy_of_curve(first), copy_of_curve(second), flag(capped)});
        });
    }
};

class SweepFactoryObject : public platform::implements<SweepFactoryObject, host::SweepFactory>, public StandinObject {
public:
    STANDIN_OBJECT
    // One surface, `section` moved along `path`; the options and the two arrays are not used.
    HRESULT SweepCurve(IUnknown* rm, IUnknown* path, IUnknown* section, std::int32_t, std::int32_t, SAFEARRAY**,
                       SAFEARRAY**, std::int32_t, host::GeometryList** surfaces) noexcept override {
        return host_call(names::SweepCurve, [&] {
            if (!surfaces) throw_hresult(E_POINTER);
            *surfaces = nullptr;
            // `make_graphic` writes an owning pointer here, so the reference must be handed on and
            // not merely copied.
            host::GraphicObject* swept = nullptr;
            make_graphic<SweptObject>(rm, &swept, shape::Swept{copy_of_curve(path), copy_of_curve(section)});
            auto list = make_self<GeometryListObject>();
            // `adopt` takes over the reference that `swept` already carries. Wrapping it in a way
            // that adds another reference would leave one that is never released. The list is
            // given to the caller only once it holds the surface.
            list->append(com_ptr<IUnknown>::adopt(swept));
            *surfaces = list.detach();
        });
    }
};

// The one factory of this group that is registered as a class; callers reach the others through
// its getters.
class ShapeFactoryObject : public platform::implements<ShapeFactoryObject, host::ShapeFactory>, public StandinObject {
public:
    STANDIN_OBJECT
    HRESULT GetLineFactory(host::LineFactory** f) noexcept override {
        return hand_out<LineFactoryObject>(names::GetLineFactory, f);
    }
    HRESULT GetArcFactory(host::ArcFactory** f) noexcept override {
        return hand_out<ArcFactoryObject>(names::GetArcFactory, f);
    }
    HRESULT GetPolylineFactory(host::PolylineFactory** f) noexcept override {
        return hand_out<PolylineFactoryObject>(names::GetPolylineFactory, f);
    }
    HRESULT GetCurveChainFactory(host::CurveChainFactory** f) noexcept override {
        return hand_out<CurveChainFactoryObject>(names::GetCurveChainFactory, f);
    }
    HRESULT GetPlaneFactory(host::PlaneFactory** f) noexcept override {
        return hand_out<PlaneFactoryObject>(names::GetPlaneFactory, f);
    }
    HRESULT GetProjectionFactory(host::ProjectionFactory** f) noexcept override {
        return hand_out<ProjectionFactoryObject>(names::GetProjectionFactory, f);
    }
    HRESULT GetRuledSurfaceFactory(host::RuledSurfaceFactory** f) noexcept override {
        return hand_out<RuledSurfaceFactoryObject>(names::GetRuledSurfaceFactory, f);
    }
    HRESULT GetSweepFactory(host::SweepFactory** f) noexcept override {
        return hand_out<SweepFactoryObject>(names::GetSweepFactory, f);
    }

private:
    // Each call makes a new factory, so two calls to the same getter return different objects.
    // `member` is the getter's name, passed through to `host_call`.
    template <class Factory, class I>
    static HRESULT hand_out(std::u16string_view member, I** factory) noexcept {
        return host_call(member, [&] {
            // Thrown inside the callable given to `host_call`, as the getters are noexcept and no
            // exception may leave them.
            if (!factory) throw_hresult(E_POINTER);
            *factory = static_cast<I*>(make_self<Factory>().detach());
        });
    }
};

}  // namespace

}  // namespace standin::geometry

namespace standin {

// Each entry stores the address of a `make_and_query` function, so no geometry object is made
// during registration. Lines, arcs, planes and the other graphics are not registered here; they
// come from the factories.
void register_geometry_classes() {
    using namespace geometry;
    using platform::make_and_query;
    platform::register_process_class(host::CLSID_PositionValue, {}, &make_and_query<PositionObject>);
    platform::register_process_class(host::CLSID_VectorValue, {}, &make_and_query<VectorObject>);
    platform::register_process_class(host::CLSID_TransformMatrix, {}, &make_and_query<MatrixObject>);
    platform::register_process_class(host::CLSID_ShapeFactory, {}, &make_and_query<ShapeFactoryObject>);
    platform::register_process_class(host::CLSID_GeometryList, {}, &make_and_query<GeometryListObject>);
}

}  // namespace standin
