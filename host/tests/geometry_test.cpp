/*
 * Drives the host's geometry classes through their interfaces, as a library does, and compares
 * points, counts, error codes and json descriptions. The fixture gets one ShapeFactory per test,
 * takes the special factories from it, and offers helpers for building shapes; helpers for calls
 * that may fail return the HRESULT. Many tests are tables whose rows carry a closure that receives
 * the fixture. Armed faults, the count of live objects and the floating-point flags outlive a
 * single call, so setup, teardown and the tests reset or compare them. A test has to release what
 * it made before teardown.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "host_interfaces/geometry_services.h"
#include "host_interfaces/member_names.h"
#include "platform/dispatch.h"
#include "platform/runtime.h"
#include "platform/safearray.h"
#include "standin/geometry.h"
#include "standin/host.h"
#include "standin/host_object.h"

using nlohmann::json;
using platform::check;
using platform::com_ptr;
using platform::HRESULT;
using platform::IUnknown;
using platform::SAFEARRAY;
using platform::SafeArray;
using platform::Variant;
using standin::shape::Xyz;

namespace {

// What the callers pass as the intersection tolerance: 1e-6 in single precision, widened.
constexpr double kIntersectionTolerance = 9.999999974752427e-07;

// A tolerance of 0 asks for equal coordinates. The tests use it where the host should hand back
// what it was given, and keep the default where arithmetic lies between.
void expect_near(const Xyz& actual, const Xyz& expected, double tolerance = 1e-12) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A flat x, y, z array of doubles from `lbound`.
SafeArray flat(const std::vector<Xyz>& points, std::int32_t lbound = 0) {
    // Each point takes three elements, so with a lower bound of 1 the second point starts at index
    // 4.
    std::vector<double> numbers;
    for (const Xyz& p : points) numbers.insert(numbers.end(), {p.x, p.y, p.z});
    return SafeArray::of_doubles(lbound, numbers);
}

// The numbers of a one-dimensional array, from its lower bound (none for a never-sized one).
std::vector<double> numbers(const SafeArray& array) {
    std::vector<double> out;
    // The bounds are asked for only when the array has elements.
    if (array.count() == 0) return out;
    for (std::int32_t i = array.lbound(); i <= array.ubound(); ++i) out.push_back(array.get_double(i));
    return out;
}

// Returns the start first and the end second. A curve without ends does not pass the check, so
// tests that expect this call EndCoordinates themselves.
std::pair<Xyz, Xyz> ends(IUnknown* curve) {
    Xyz s, e;
    check(com_ptr<IUnknown>(curve).as<host::CurveShape>()->EndCoordinates(&s.x, &s.y, &s.z, &e.x, &e.y, &e.z));
    return {s, e};
}

// The geometry services as a library meets them: the classes created by class id, the
// factories handed out by one shape factory. Every test must release what it made.
class Geometry : public ::testing::Test {
public:
    // The classes are registered before the shape factory is created, and faults are cleared so
    // that one armed elsewhere cannot fire here.
    void SetUp() override {
        standin::register_geometry_classes();
        standin::clear_faults();
        // Counted before the shape factory exists, so the baseline does not include it.
        live_at_start_ = standin::live_objects();
        shapes_ = platform::create<host::ShapeFactory>(host::CLSID_ShapeFactory);
    }
    void TearDown() override {
        // Has to come before the count below, because the baseline was taken without this object.
        shapes_.reset();
        standin::clear_faults();
        // An expectation on the count, not on a list of objects: a reference kept anywhere, even
        // inside a host object, shows up here.
        EXPECT_EQ(standin::live_objects(), live_at_start_) << "host objects left alive";
    }

    // The factory type is deduced from the getter that is passed, so the getter for arcs yields a
    // pointer to the arc factory without naming the type.
    template <class Factory>
    com_ptr<Factory> factory(HRESULT (host::ShapeFactory::*get)(Factory**) noexcept) {
        com_ptr<Factory> f;
        check(((*shapes_).*get)(f.put()));
        return f;
    }
    com_ptr<host::LineFactory> lines() { return factory(&host::ShapeFactory::GetLineFactory); }
    com_ptr<host::PlaneFactory> planes() { return factory(&host::ShapeFactory::GetPlaneFactory); }

    // Without a resource manager the line is made outside one, which made_under_resource_manager
    // reports later.
    com_ptr<host::LineCurve> line(Xyz s, Xyz e, IUnknown* rm = nullptr) {
        com_ptr<host::LineCurve> l;
        check(lines()->LineFromEndpoints(rm, s.x, s.y, s.z, e.x, e.y, e.z, l.put()));
        return l;
    }
    // A line of length 1 from `p` along `d`, unbounded or not.
    com_ptr<host::LineCurve> line_along(Xyz p, Xyz d, bool unbounded) {
        // The length is passed as 1, so a bounded line from the origin along X ends at {1, 0, 0}.
        // The flag is set in both cases, so the result does not rest on the default.
        com_ptr<host::LineCurve> l;
        check(lines()->LineFromPointAndDirection(nullptr, p.x, p.y, p.z, d.x, d.y, d.z, 1.0, l.put()));
        check(l->put_Unbounded(unbounded ? platform::VARIANT_TRUE : platform::VARIANT_FALSE));
        return l;
    }
    // The order is centre, start, end, as in the factory call. Swapping the last two would swap
    // the ends that the arc reports.
    com_ptr<host::ArcCurve> arc(Xyz c, Xyz s, Xyz e) {
        com_ptr<host::ArcCurve> a;
        check(factory(&host::ShapeFactory::GetArcFactory)
                  ->ArcAroundCentre(nullptr, c.x, c.y, c.z, s.x, s.y, s.z, e.x, e.y, e.z, a.put()));
        return a;
    }
    com_ptr<host::PolylineCurve> polyline(const std::vector<Xyz>& points, std::int32_t lbound = 0) {
        // `array` keeps ownership. The call wants the address of a pointer, so it gets a borrowed
        // copy in `raw`, and the array is freed when the helper returns.
        SafeArray array = flat(points, lbound);
        SAFEARRAY* raw = array.get();
        com_ptr<host::PolylineCurve> p;
        check(factory(&host::ShapeFactory::GetPolylineFactory)
                  ->PolylineFromPoints(nullptr, static_cast<std::int32_t>(points.size()), &raw, p.put()));
        return p;
    }
    // Builds the list in the order given. The key and the count of Append are optional and left
    // out here.
    com_ptr<host::GeometryList> list_of(std::initializer_list<IUnknown*> members) {
        auto list = platform::create<host::GeometryList>(host::CLSID_GeometryList);
        for (IUnknown* m : members) check(list->Append(m, nullptr, nullptr));
        return list;
    }
    // The list is temporary, and the chain has to keep its curves without it. An empty initializer
    // list gives a chain with no curves.
    com_ptr<host::CurveChain> chain(std::initializer_list<IUnknown*> curves) {
        com_ptr<host::CurveChain> c;
        check(factory(&host::ShapeFactory::GetCurveChainFactory)->ChainFromCurves(nullptr, list_of(curves).get(), c.put()));
        return c;
    }
    com_ptr<host::VectorValue> vector(Xyz v) {
        auto value = platform::create<host::VectorValue>(host::CLSID_VectorValue);
        check(value->SetCoordinates(v.x, v.y, v.z));
        return value;
    }
    // Relies on a new matrix starting as the identity, so that the one translation added is the
    // whole transform.
    com_ptr<host::TransformMatrix> translation(Xyz t) {
        auto m = platform::create<host::TransformMatrix>(host::CLSID_TransformMatrix);
        check(m->AddTranslation(vector(t).get()));
        return m;
    }
    // The normal may have any length; the plane keeps it as given, as the json test shows with {0,
    // 2, 0}.
    com_ptr<host::PlaneSurface> plane_through(Xyz point, Xyz normal, IUnknown* rm = nullptr) {
        com_ptr<host::PlaneSurface> p;
        check(planes()->PlaneFromPointAndNormal(rm, point.x, point.y, point.z, normal.x, normal.y, normal.z, p.put()));
        return p;
    }
    com_ptr<host::PlaneSurface> plane_bounded_by(IUnknown* boundary, IUnknown* rm = nullptr) {
        com_ptr<host::PlaneSurface> p;
        check(planes()->PlaneFromBoundary(rm, boundary, p.put()));
        return p;
    }
    // Returns the result unchecked, so that a test can expect a failure. projection() below wraps
    // it for the cases that must succeed.
    HRESULT try_projection(IUnknown* curve, com_ptr<host::ProjectionSurface>& out, IUnknown* rm = nullptr) {
        return factory(&host::ShapeFactory::GetProjectionFactory)
            ->ProjectCurve(rm, curve, 0, 1, 0, 0.3, platform::VARIANT_TRUE, out.put());
    }
    // `curve` swept along +Y by 0.3, capped.
    com_ptr<host::ProjectionSurface> projection(IUnknown* curve, IUnknown* rm = nullptr) {
        com_ptr<host::ProjectionSurface> p;
        check(try_projection(curve, p, rm));
        return p;
    }
    // The two curves play different parts: the json lists them in the order passed here, first
    // then second.
    com_ptr<host::RuledSurface> ruled(IUnknown* first, IUnknown* second, IUnknown* rm = nullptr) {
        com_ptr<host::RuledSurface> r;
        check(factory(&host::ShapeFactory::GetRuledSurfaceFactory)
                  ->RuledSurfaceBetween(rm, first, second, platform::VARIANT_FALSE, r.put()));
        return r;
    }
    // The one surface of the list that the sweep returns, as the callers make it.
    com_ptr<IUnknown> swept(IUnknown* path, IUnknown* section, IUnknown* rm = nullptr) {
        // The sweep hands out a list even for one surface, so the surface has to be taken from it.
        // List items count from 1.
        com_ptr<host::GeometryList> list;
        SafeArray first, second;
        SAFEARRAY* raw_first = first.get();
        SAFEARRAY* raw_second = second.get();
        check(factory(&host::ShapeFactory::GetSweepFactory)
                  ->SweepCurve(rm, path, section, 0, 0, &raw_first, &raw_second, 0, list.put()));
        std::int32_t count = 0;
        check(list->get_Count(&count));
        // A plain expectation, because the function returns a value and an ASSERT would not
        // compile here.
        EXPECT_EQ(count, 1);
        com_ptr<IUnknown> surface;
        check(list->Item(1, surface.put()));
        return surface;
    }
    // Asks the curve for its transformable interface, so one helper serves lines, arcs, polylines
    // and chains.
    HRESULT transform(IUnknown* curve, host::TransformMatrix* m) {
        return com_ptr<IUnknown>(curve).as<host::TransformableShape>()->Transform(m);
    }
    // IntersectWith as the callers make it: both options 1, the array emptied first.
    HRESULT intersect(IUnknown* a, IUnknown* b, SafeArray& points, std::int32_t* count = nullptr) {
        // Receives the count when the caller does not want it, because the call needs somewhere to
        // write it.
        std::int32_t ignored = -1;
        // Ownership goes to `raw` before the call, since the call may replace the array. With a
        // borrowed pointer, `points` could go on holding an array that is gone.
        SAFEARRAY* raw = points.detach();
        const HRESULT hr = com_ptr<IUnknown>(a).as<host::CurveShape>()->IntersectWith(
            b, 1, &raw, 1, count ? count : &ignored, kIntersectionTolerance);
        // Taken back before the result is looked at, so the array is released on the failing path
        // too.
        points = SafeArray::attach(raw);
        return hr;
    }

    com_ptr<host::ShapeFactory> shapes_;
    std::int64_t live_at_start_ = 0;
};

// Asks for each class by raw class id and interface id, the way a caller outside this process's
// types would, and expects an object that answers to that interface.
TEST_F(Geometry, EveryCreatableClassIsOfferedByItsClassId) {
    struct Row {
        const char* name;
        platform::CLSID clsid;
        platform::IID iid;
    };
    const Row rows[] = {
        {"PositionValue", host::CLSID_PositionValue, host::PositionValue::iid},
        {"VectorValue", host::CLSID_VectorValue, host::VectorValue::iid},
        {"TransformMatrix", host::CLSID_TransformMatrix, host::TransformMatrix::iid},
        {"ShapeFactory", host::CLSID_ShapeFactory, host::ShapeFactory::iid},
        {"GeometryList", host::CLSID_GeometryList, host::GeometryList::iid},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        com_ptr<IUnknown> object;
        ASSERT_EQ(platform::create_instance(row.clsid, row.iid, object.put_void()), platform::S_OK);
        EXPECT_TRUE(object);
    }
}

TEST_F(Geometry, ValueObjectsKeepTheirCoordinates) {
    const auto position = platform::create<host::PositionValue>(host::CLSID_PositionValue);
    check(position->SetCoordinates(-0.25, 0.5, 1e-9));
    Xyz read;
    check(position->get_X(&read.x));
    check(position->get_Y(&read.y));
    check(position->get_Z(&read.z));
    // Exact comparison: the coordinates are stored, not computed.
    expect_near(read, {-0.25, 0.5, 1e-9}, 0);

    struct Row {
        Xyz v;
        double magnitude;
    };
    // The first row is 9 + 16 + 144 = 169, whose root is 13. In the last row a plain sum of
    // squares would overflow, as 1e300 squared is beyond the range of a double, though the result
    // itself fits.
    const Row rows[] = {{{3, 4, 12}, 13}, {{0, 0, 0}, 0}, {{-1e300, 0, 1e300}, 1.4142135623730951e300}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.magnitude);
        // Starts at -1 so that a call that writes nothing cannot pass the row that expects 0.
        double magnitude = -1;
        check(vector(row.v)->get_Magnitude(&magnitude));
        EXPECT_DOUBLE_EQ(magnitude, row.magnitude);
    }
}

// Every curve kind reports its ends, and moves in place by a translation that a matrix
// collects (after a reset) from two steps.
TEST_F(Geometry, EndCoordinatesFollowATransform) {
    // The row holds a closure instead of a curve because curves need the fixture's factories, and
    // each is made only when its turn comes.
    struct Row {
        const char* name;
        std::function<com_ptr<IUnknown>(Geometry&)> make;
        Xyz start, end;
    };
    const Row rows[] = {
        {"line", [](Geometry& g) { return com_ptr<IUnknown>(g.line({1, 2, 3}, {4, 5, 6}).get()); }, {1, 2, 3}, {4, 5, 6}},
        {"arc", [](Geometry& g) { return com_ptr<IUnknown>(g.arc({0, 0, 0}, {1, 0, 0}, {0, 1, 0}).get()); }, {1, 0, 0},
         {0, 1, 0}},
        {"polyline",
         [](Geometry& g) { return com_ptr<IUnknown>(g.polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}).get()); },
         {0, 0, 0},
         {1, 1, 0}},
        {"chain",
         [](Geometry& g) {
             // The ends of a chain are the start of its first curve and the end of its last. The
             // local pointers go when the closure returns, so the chain alone keeps the three
             // curves alive.
             const auto a = g.line({-1, 0, 0}, {0, 0, 0});
             const auto b = g.arc({0, 1, 0}, {0, 0, 0}, {1, 1, 0});
             const auto c = g.polyline({{1, 1, 0}, {1, 2, 0}, {2, 2, 0}});
             return com_ptr<IUnknown>(g.chain({a.get(), b.get(), c.get()}).get());
         },
         {-1, 0, 0},
         {2, 2, 0}},
    };
    const Xyz by{0.5, -2, 3.25};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto curve = row.make(*this);
        const auto [start, end] = ends(curve.get());
        expect_near(start, row.start, 0);
        expect_near(end, row.end, 0);

        // The shift by 100 is there to be discarded: if the reset failed, the moved ends would be
        // off by 100 on each axis.
        auto m = translation({100, 100, 100});
        check(m->ResetToIdentity());
        // Two steps that add up to `by`. The line from {1, 2, 3} must then start at {1.5, 0,
        // 6.25}.
        check(m->AddTranslation(vector({by.x, 0, 0}).get()));
        check(m->AddTranslation(vector({0, by.y, by.z}).get()));
        ASSERT_EQ(transform(curve.get(), m.get()), platform::S_OK);
        const auto [moved_start, moved_end] = ends(curve.get());
        expect_near(moved_start, {row.start.x + by.x, row.start.y + by.y, row.start.z + by.z});
        expect_near(moved_end, {row.end.x + by.x, row.end.y + by.y, row.end.z + by.z});
    }
}

// A chain moves its members themselves, each once, however often it holds them.
TEST_F(Geometry, TransformingAChainMovesEachMemberOnce) {
    const auto shared = line({0, 0, 0}, {1, 0, 0});
    const auto other = line({1, 0, 0}, {1, 1, 0});
    const auto inner = chain({shared.get(), other.get()});
    // `shared` is reached three times, once through `inner` and twice directly. Moved on every
    // visit it would end at z = 3 instead of 1.
    const auto outer = chain({inner.get(), shared.get(), shared.get()});
    check(transform(outer.get(), translation({0, 0, 1}).get()));
    expect_near(ends(shared.get()).first, {0, 0, 1}, 0);
    expect_near(ends(other.get()).second, {1, 1, 1}, 0);
    // Only the move ignores repeats; the chain still lists its three entries.
    EXPECT_EQ(standin::to_json(outer.get())["curves"].size(), 3u);
}

// Having no points is reported as a failure, so a caller cannot mistake untouched outputs for
// coordinates.
TEST_F(Geometry, ACurveWithoutPointsHasNoEnds) {
    const auto empty_chain = chain({});
    const auto empty_polyline = polyline({});
    for (IUnknown* curve : {static_cast<IUnknown*>(empty_chain.get()), static_cast<IUnknown*>(empty_polyline.get())}) {
        Xyz s, e;
        EXPECT_EQ(com_ptr<IUnknown>(curve).as<host::CurveShape>()->EndCoordinates(&s.x, &s.y, &s.z, &e.x, &e.y, &e.z),
                  platform::E_FAIL);
    }
}

// Lines through a point along a direction, each 1 long; expected is the point reported, or
// none (an array with no elements, and no failure).
TEST_F(Geometry, IntersectionOfTwoLines) {
    struct Ray {
        Xyz point, direction;
        bool unbounded;
    };
    struct Row {
        const char* name;
        Ray a, b;
        std::optional<Xyz> expected;
    };
    // The arctangent of 1 is 45 degrees, so both are about 0.7071 and the chamfer falls in z as
    // fast as it rises in x.
    const double c = std::cos(std::atan(1.0)), s = std::sin(std::atan(1.0));
    // Along this line x + z stays at -0.1585786. At z = -0.05 that gives x = -0.1085786, and at x
    // = -0.05 it gives z = -0.1085786, the two points expected in the first rows.
    const Ray chamfer{{-0.0792893, 0.15, -0.0792893}, {c, 0, -s}, true};
    const Ray header_wall{{0, 0.15, -0.05}, {-1, 0, 0}, true};
    const Ray branch_wall{{-0.05, 0.15, 0}, {0, 0, 1}, true};
    // A line off the axes and the same line from half its length on: parallel but for rounding.
    const Xyz p{1.3, -0.7, 0.05}, d{1, 1.0 / 3, 0.7};
    // Scales `d` to length 1, so that p + u / 2 lies half a unit along the line. Rounding moves
    // that point slightly off it, and the host must still see one line and not a crossing.
    const double k = 1.0 / std::hypot(d.x, d.y, d.z);
    const Xyz u{d.x * k, d.y * k, d.z * k};
    // The bounded chamfer would meet the header wall about 0.041 behind its start, hence no point.
    // Skew lines count as meeting when their gap is within the tolerance, and the point lies
    // halfway: a gap of 5e-7 gives z = 2.5e-7. Parallel lines yield nothing, even 1e-7 apart.
    const Row rows[] = {
        {"chamfer meets the header wall", chamfer, header_wall, Xyz{-0.1085786, 0.15, -0.05}},
        {"chamfer meets the branch wall", chamfer, branch_wall, Xyz{-0.05, 0.15, -0.1085786}},
        {"bounded chamfer stops short of the wall", {chamfer.point, chamfer.direction, false}, header_wall, {}},
        {"bounded lines crossing inside both", {{0, 0, 0}, {1, 0, 0}, false}, {{0.5, -0.5, 0}, {0, 1, 0}, false},
         Xyz{0.5, 0, 0}},
        {"bounded lines crossing past one end", {{0, 0, 0}, {1, 0, 0}, false}, {{1.5, -0.5, 0}, {0, 1, 0}, false}, {}},
        {"skew lines closer than the tolerance", {{0, 0, 0}, {1, 0, 0}, true}, {{0, 0, 5e-7}, {0, 1, 0}, true},
         Xyz{0, 0, 2.5e-7}},
        {"skew lines further apart", {{0, 0, 0}, {1, 0, 0}, true}, {{0, 0, 2e-6}, {0, 1, 0}, true}, {}},
        {"parallel lines", {{0, 0, 0}, {1, 0, 0}, true}, {{0, 1e-7, 0}, {-1, 0, 0}, true}, {}},
        {"the same line twice", {{0, 0, 0}, {1, 0, 0}, true}, {{0, 0, 0}, {1, 0, 0}, true}, {}},
        {"the same line from another point", {p, d, true}, {{p.x + u.x / 2, p.y + u.y / 2, p.z + u.z / 2}, d, true}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto a = line_along(row.a.point, row.a.direction, row.a.unbounded);
        const auto b = line_along(row.b.point, row.b.direction, row.b.unbounded);
        // It holds six numbers from index 1, so a host that wrote into it instead of replacing it
        // would show in the size or the lower bound.
        SafeArray points = flat({{9, 9, 9}, {9, 9, 9}}, 1);  // a stale array from an earlier call
        // Starts at -1 so that both 0 and 1 prove that the count was written.
        std::int32_t count = -1;
        ASSERT_EQ(intersect(a.get(), b.get(), points, &count), platform::S_OK);
        const std::vector<double> found = numbers(points);
        // Finding no point is a success with a count of 0, so callers must look at the count or
        // the array and not at the result code.
        if (!row.expected) {
            EXPECT_TRUE(found.empty());
            EXPECT_EQ(count, 0);
            continue;
        }
        ASSERT_EQ(found.size(), 3u);
        EXPECT_EQ(points.lbound(), 0);
        EXPECT_EQ(count, 1);
        // The expected points are rounded to seven decimals, so exact equality is out. The
        // tolerance is still tight enough to tell 2.5e-7 from 0 in the skew row.
        expect_near({found[0], found[1], found[2]}, *row.expected, 1e-7);
    }
}

// Two codes are kept apart: a real curve that is not a line, on either side, is not implemented,
// while an argument that is no curve at all, or null, is invalid.
TEST_F(Geometry, IntersectionOfOtherCurvesIsRefused) {
    const auto l = line({0, 0, 0}, {1, 0, 0});
    const auto a = arc({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const auto not_a_curve = vector({1, 0, 0});
    // A surface is a graphic of this host, but not a curve.
    const auto surface = plane_through({0, 0, 0}, {0, 0, 1});
    SafeArray points;
    EXPECT_EQ(intersect(a.get(), l.get(), points), platform::E_NOTIMPL);
    EXPECT_EQ(intersect(l.get(), a.get(), points), platform::E_NOTIMPL);
    EXPECT_EQ(intersect(l.get(), not_a_curve.get(), points), platform::E_INVALIDARG);
    EXPECT_EQ(intersect(l.get(), surface.get(), points), platform::E_INVALIDARG);
    EXPECT_EQ(intersect(l.get(), nullptr, points), platform::E_INVALIDARG);
}

// The same three points arrive with different lower bounds and element types and must give the
// same shape. A reader that assumed index 0 would fail on the rows from 1 and -3.
TEST_F(Geometry, PointArraysAreReadFromTheirLowerBound) {
    const std::vector<Xyz> points{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    struct Row {
        const char* name;
        SafeArray array;
    };
    // Nine elements for three points, each a variant that holds a double.
    SafeArray variants(platform::VT_VARIANT, 1, 9);
    const SafeArray doubles = flat(points, 1);
    for (std::int32_t i = 1; i <= 9; ++i) variants.put(i, doubles.get_double(i));
    // The fourth point {7, 7, 7} lies beyond the count of 3 and must be ignored: surplus numbers
    // are no error.
    const Row rows[] = {
        {"from 0", flat(points, 0)},
        {"from 1", flat(points, 1)},
        {"from -3", flat(points, -3)},
        {"from 1 with more numbers than needed", flat({points[0], points[1], points[2], {7, 7, 7}}, 1)},
        {"variants from 1", variants},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SAFEARRAY* raw = row.array.get();
        com_ptr<host::PolylineCurve> p;
        ASSERT_EQ(factory(&host::ShapeFactory::GetPolylineFactory)->PolylineFromPoints(nullptr, 3, &raw, p.put()),
                  platform::S_OK);
        EXPECT_EQ(raw, row.array.get()) << "the caller's array stays the caller's";
        EXPECT_EQ(standin::to_json(p.get())["points"], json(points));
        // The same array is used a second time, which also shows that the polyline call left its
        // contents alone.
        com_ptr<host::PlaneSurface> plane;
        ASSERT_EQ(planes()->PlaneFromPoints(nullptr, 3, &raw, plane.put()), platform::S_OK);
        EXPECT_EQ(standin::to_json(plane.get())["point"], json(points[0]));
    }
}

// Refusal has to come before a shape is handed out, so both factories are checked for the code and
// for an empty result.
TEST_F(Geometry, TooFewNumbersForTheCountAreRefused) {
    struct Row {
        const char* name;
        std::int32_t count;
        SafeArray array;
    };
    // Three points need nine numbers and the first row has eight. The last two rows do hold three
    // numbers, enough for one point, so they are refused for the count and for the shape of the
    // array.
    const Row rows[] = {
        {"one number short", 3, SafeArray::of_doubles(1, {0, 0, 0, 1, 0, 0, 1, 1})},
        {"a never-sized array", 1, SafeArray()},
        {"an empty array", 1, SafeArray(platform::VT_R8, 0, 0)},
        {"a negative count", -1, SafeArray::of_doubles(0, {0, 0, 0})},
        {"two dimensions", 1, SafeArray(platform::VT_R8, {{3, 0}, {1, 0}})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SAFEARRAY* raw = row.array.get();
        com_ptr<host::PolylineCurve> p;
        EXPECT_EQ(factory(&host::ShapeFactory::GetPolylineFactory)->PolylineFromPoints(nullptr, row.count, &raw, p.put()),
                  platform::E_INVALIDARG);
        EXPECT_FALSE(p);
        com_ptr<host::PlaneSurface> plane;
        EXPECT_EQ(planes()->PlaneFromPoints(nullptr, row.count, &raw, plane.put()), platform::E_INVALIDARG);
        EXPECT_FALSE(plane);
    }
}

TEST_F(Geometry, GetPointsHandsOutEveryPointAfterAppendPoint) {
    const auto p = polyline({{-0.2, 0.15, 0.05}, {-0.2, 0.15, -0.05}}, 1);
    check(p->AppendPoint(0.2, 0.15, -0.05));
    check(p->AppendPoint(0.2, 0.15, 0.05));
    std::int32_t count = 11;  // what a caller may pass in: not used
    // The old array is detached because the call takes over the pointer and may put another in its
    // place. What `raw` holds afterwards is attached again and freed from there.
    SAFEARRAY* raw = flat({{7, 7, 7}}, 5).detach();
    ASSERT_EQ(p->GetPoints(&count, &raw), platform::S_OK);
    const SafeArray points = SafeArray::attach(raw);
    // Two points from the array and two appended. The count is of points, so the array holds 12
    // numbers.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(points.lbound(), 0);
    EXPECT_EQ(numbers(points),
              (std::vector<double>{-0.2, 0.15, 0.05, -0.2, 0.15, -0.05, 0.2, 0.15, -0.05, 0.2, 0.15, 0.05}));
}

// The operation aspect's top covers come as five points with the first repeated; a plane
// from points is bounded by the closed polyline either way.
TEST_F(Geometry, PlaneFromPointsIsBoundedByTheClosedPolylineOfItsPoints) {
    // Seen from +Z the corners run counter-clockwise, which is why the expected normal is {0, 0,
    // 1}. In the other direction it would point down.
    const std::vector<Xyz> square{{1, 1, 0.5}, {-1, 1, 0.5}, {-1, -1, 0.5}, {1, -1, 0.5}};
    std::vector<Xyz> closed = square;
    closed.push_back(square[0]);
    // Four points get the first one added at the end; five points that already close must not get
    // it twice. Both end as the same five.
    for (const auto& given : {square, closed}) {
        SCOPED_TRACE(given.size());
        SafeArray array = flat(given, 1);
        SAFEARRAY* raw = array.get();
        com_ptr<host::PlaneSurface> plane;
        check(planes()->PlaneFromPoints(nullptr, static_cast<std::int32_t>(given.size()), &raw, plane.put()));
        const json expected = {{"type", "PlaneSurface"},
                               {"point", square[0]},
                               {"normal", Xyz{0, 0, 1}},
                               {"boundary", {{"type", "PolylineCurve"}, {"points", closed}}}};
        EXPECT_EQ(standin::to_json(plane.get()), expected);
    }
}

// The second side face of a fitting is the first one moved, through the interface or by the
// late-bound "Transform" with the matrix by reference.
TEST_F(Geometry, PlaneMovesInPlaceThroughTheInterfaceAndByName) {
    // Both ways of moving are brought to one signature, so the checks below are written once.
    struct Row {
        const char* name;
        std::function<HRESULT(host::PlaneSurface*, host::TransformMatrix*)> move;
    };
    const Row rows[] = {
        {"interface", [](host::PlaneSurface* p, host::TransformMatrix* m) { return p->Transform(m); }},
        {"by name",
         [](host::PlaneSurface* p, host::TransformMatrix* m) {
             // boundary() gives the late-bound call an HRESULT, like the interface call has.
             return platform::boundary([&] {
                 // A named variant, because the by-reference argument points at it during the
                 // call.
                 Variant matrix(static_cast<IUnknown*>(m));
                 platform::call_method(com_ptr<host::PlaneSurface>(p), host::names::Transform, {Variant::byref(matrix)});
             });
         }},
    };
    const std::vector<Xyz> outline{{0, 0.15, 0}, {1, 0.15, 0}, {1, 0.15, 1}, {0, 0.15, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto boundary = polyline(outline);
        const auto plane = plane_bounded_by(boundary.get());
        // Taken before the move, to compare the normal, which a translation must not change.
        const json before = standin::to_json(plane.get());
        ASSERT_EQ(row.move(plane.get(), translation({0, -0.3, 0}).get()), platform::S_OK);
        const json after = standin::to_json(plane.get());
        std::vector<Xyz> moved = outline;
        for (Xyz& p : moved) p.y -= 0.3;
        // Written as the sum that the move performs, because json compares numbers exactly.
        EXPECT_EQ(after["point"], json(Xyz{0, 0.15 - 0.3, 0}));
        EXPECT_EQ(after["normal"], before["normal"]);
        EXPECT_EQ(after["boundary"]["points"], json(moved));
        EXPECT_EQ(standin::to_json(boundary.get())["points"], json(outline)) << "the construction curve stays";
    }
}

// Construction curves that a surface is made from, and what a drawing does to them after.
struct Construction {
    // The members are initialised in the order in which they are declared, so `edge` and `bend`
    // have to stand before `chain`, which is built from them.
    com_ptr<host::LineCurve> line;
    com_ptr<host::PolylineCurve> polyline;
    com_ptr<host::LineCurve> edge;
    com_ptr<host::ArcCurve> bend;
    com_ptr<host::CurveChain> chain;  // edge, bend

    explicit Construction(Geometry& g);
    void change(Geometry& g);
};

// The polyline repeats its first point and so closes, as a boundary should. The bend starts at {1,
// 0, 0}, where the edge ends, so the chain runs on without a gap.
Construction::Construction(Geometry& g)
    : line(g.line({0, 0, 0}, {0, 0, 1})),
      polyline(g.polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}})),
      edge(g.line({0, 0, 0}, {1, 0, 0})),
      bend(g.arc({1, 1, 0}, {1, 0, 0}, {2, 1, 0})),
      chain(g.chain({edge.get(), bend.get()})) {}

// Changes the curves in several ways: new ends, a point more, a move, and a move through the chain
// that reaches `edge` and `bend` themselves. Delete comes last, because a deleted object refuses
// further calls.
void Construction::change(Geometry& g) {
    check(line->SetEndCoordinates(5, 5, 5, 6, 6, 6));
    check(polyline->AppendPoint(9, 9, 9));
    const auto m = g.translation({0, 0, 3});
    check(g.transform(polyline.get(), m.get()));
    check(g.transform(chain.get(), m.get()));
    check(chain.as<host::GraphicObject>()->Delete());
}

// A surface must copy what it is made from. If it kept references to the curves, its json would
// change along with them after change().
TEST_F(Geometry, SurfacesKeepTheCurvesAsTheyWereWhenMade) {
    struct Row {
        const char* name;
        std::function<com_ptr<IUnknown>(Geometry&, Construction&)> make;
    };
    const Row rows[] = {
        {"plane from a boundary",
         [](Geometry& g, Construction& c) { return com_ptr<IUnknown>(g.plane_bounded_by(c.polyline.get()).get()); }},
        {"attached boundary",
         [](Geometry& g, Construction& c) {
             const auto plane = g.plane_through({0, 0, 0}, {0, 0, 1});
             check(plane->AttachBoundary(c.chain.get()));
             return com_ptr<IUnknown>(plane.get());
         }},
        {"projection", [](Geometry& g, Construction& c) { return com_ptr<IUnknown>(g.projection(c.chain.get()).get()); }},
        {"ruled surface",
         [](Geometry& g, Construction& c) {
             return com_ptr<IUnknown>(g.ruled(c.line.get(), c.polyline.get()).get());
         }},
        {"swept surface", [](Geometry& g, Construction& c) { return g.swept(c.line.get(), c.chain.get()); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // New curves for each row, since change() alters them and deletes the chain.
        Construction construction(*this);
        const json line_before = standin::to_json(construction.line.get());
        const json polyline_before = standin::to_json(construction.polyline.get());
        const json chain_before = standin::to_json(construction.chain.get());
        const auto surface = row.make(*this, construction);
        // The description of the surface before the curves are touched; the last line of the loop
        // compares against it.
        const json made = standin::to_json(surface.get());

        construction.change(*this);
        // These three show that the curves really changed. Without them, the final comparison
        // would also pass if change() did nothing. A deleted chain can still be described as json.
        EXPECT_NE(standin::to_json(construction.line.get()), line_before);
        EXPECT_NE(standin::to_json(construction.polyline.get()), polyline_before);
        EXPECT_NE(standin::to_json(construction.chain.get()), chain_before);
        EXPECT_EQ(standin::to_json(surface.get()), made);
    }
}

// The fitting's outline chain bounds a face and is deleted; its curves then serve a wall.
TEST_F(Geometry, ADeletedChainLeavesItsCurvesUsable) {
    const auto edge = line({0, 0, 0}, {1, 0, 0});
    const auto bend = arc({1, 1, 0}, {1, 0, 0}, {2, 1, 0});
    auto outline = chain({edge.get(), bend.get()});
    const auto face = plane_through({0, 0, 0}, {0, 0, 1});
    check(face->AttachBoundary(outline.get()));
    // Deleting differs from releasing: the object stays alive while a pointer holds it, and can
    // still be asked whether it is deleted.
    ASSERT_EQ(outline.as<host::GraphicObject>()->Delete(), platform::S_OK);
    EXPECT_TRUE(standin::is_deleted(outline.get()));
    outline.reset();

    // A shift by zero, because the question is only whether the curve still accepts the call.
    EXPECT_EQ(transform(edge.get(), translation({0, 0, 0}).get()), platform::S_OK);
    expect_near(ends(bend.get()).second, {2, 1, 0}, 0);
    // The same two curves join a second chain, which a surface then accepts: the deletion of the
    // first chain did not spread to its members.
    const auto wall = chain({edge.get(), bend.get()});
    com_ptr<host::ProjectionSurface> surface;
    EXPECT_EQ(try_projection(wall.get(), surface), platform::S_OK);
    EXPECT_FALSE(standin::is_deleted(edge.get()));
}

TEST_F(Geometry, AnyOtherUseOfADeletedObjectFails) {
    // Deleted: line, polyline, deleted_plane. Not deleted: plane, and chain, which holds line.
    struct Objects {
        // One set of objects serves all the rows, and each closure picks what it needs.
        com_ptr<host::LineCurve> line;
        com_ptr<host::PolylineCurve> polyline;
        com_ptr<host::PlaneSurface> deleted_plane;
        com_ptr<host::PlaneSurface> plane;
        com_ptr<host::CurveChain> chain;
    };
    struct Row {
        const char* name;
        std::function<HRESULT(Geometry&, Objects&)> use;
    };
    const Row rows[] = {
        {"line EndCoordinates",
         [](Geometry&, Objects& o) {
             // The outputs are needed to make the call, though no values are expected from it.
             double v[6];
             return o.line.as<host::CurveShape>()->EndCoordinates(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
         }},
        {"line Transform",
         [](Geometry& g, Objects& o) {
             return g.transform(o.line.get(), g.translation({}).get());
         }},
        {"line SetEndCoordinates", [](Geometry&, Objects& o) { return o.line->SetEndCoordinates(0, 0, 0, 1, 1, 1); }},
        {"line Unbounded", [](Geometry&, Objects& o) { return o.line->put_Unbounded(platform::VARIANT_TRUE); }},
        {"line Delete again", [](Geometry&, Objects& o) { return o.line.as<host::GraphicObject>()->Delete(); }},
        {"line as the other curve of an intersection",
         [](Geometry& g, Objects& o) {
             SafeArray points;
             // The live line makes the call and the deleted one is the argument, so this checks
             // the other side of the intersection.
             const auto other = g.line({0, 0, 0}, {0, 1, 0});
             return g.intersect(other.get(), o.line.get(), points);
         }},
        {"line in a chain",
         [](Geometry& g, Objects& o) {
             com_ptr<host::CurveChain> c;
             return g.factory(&host::ShapeFactory::GetCurveChainFactory)
                 ->ChainFromCurves(nullptr, g.list_of({o.line.get()}).get(), c.put());
         }},
        {"chain holding the deleted line",
         [](Geometry&, Objects& o) {
             // The chain itself is not deleted, but its ends have to come from the deleted line,
             // so the failure passes through.
             double v[6];
             return o.chain.as<host::CurveShape>()->EndCoordinates(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
         }},
        {"polyline AppendPoint", [](Geometry&, Objects& o) { return o.polyline->AppendPoint(1, 2, 3); }},
        {"polyline GetPoints",
         [](Geometry&, Objects& o) {
             std::int32_t count = 0;
             SAFEARRAY* raw = nullptr;
             return o.polyline->GetPoints(&count, &raw);
         }},
        {"polyline projected",
         [](Geometry& g, Objects& o) {
             com_ptr<host::ProjectionSurface> s;
             return g.try_projection(o.polyline.get(), s);
         }},
        {"polyline as a boundary", [](Geometry&, Objects& o) { return o.plane->AttachBoundary(o.polyline.get()); }},
        {"plane Transform", [](Geometry& g, Objects& o) { return o.deleted_plane->Transform(g.translation({}).get()); }},
        {"plane AttachBoundary",
         [](Geometry& g, Objects& o) {
             // Here the plane is the deleted object and the boundary is a live line, the reverse
             // of the row that passes the deleted polyline.
             return o.deleted_plane->AttachBoundary(g.line({0, 0, 0}, {0, 1, 0}).get());
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Built anew for each row, so that a call made by one row cannot affect the next.
        Objects o;
        o.line = line({0, 0, 0}, {1, 0, 0});
        o.polyline = polyline({{0, 0, 0}, {1, 1, 1}});
        o.plane = plane_through({0, 0, 0}, {0, 0, 1});
        o.deleted_plane = plane_through({0, 0, 0}, {0, 0, 1});
        // Has to happen before the line is deleted, because a chain refuses a deleted curve when
        // it is made.
        o.chain = chain({o.line.get()});
        for (IUnknown* object : {static_cast<IUnknown*>(o.line.get()), static_cast<IUnknown*>(o.polyline.get()),
                                 static_cast<IUnknown*>(o.deleted_plane.get())})
            check(com_ptr<IUnknown>(object).as<host::GraphicObject>()->Delete());
        // One code for all these cases: a caller cannot tell from it which object was deleted.
        EXPECT_EQ(row.use(*this, o), platform::E_FAIL);
    }
}

// The arc does not judge its points. Collinear or coincident ones, which fix no plane, are kept
// and reported like those of a quarter circle.
TEST_F(Geometry, ArcKeepsItsThreePointsAsGiven) {
    struct Row {
        const char* name;
        Xyz centre, start, end;
    };
    const Row rows[] = {
        {"quarter circle", {-0.25, -0.15, -0.25}, {-0.25, -0.15, -0.05}, {-0.05, -0.15, -0.25}},
        {"collinear points", {0, 0, 0}, {1, 0, 0}, {-1, 0, 0}},
        {"coincident points", {0.1, 0.2, 0.3}, {0.1, 0.2, 0.3}, {0.1, 0.2, 0.3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto a = arc(row.centre, row.start, row.end);
        const json expected = {{"type", "ArcCurve"}, {"centre", row.centre}, {"start", row.start}, {"end", row.end}};
        EXPECT_EQ(standin::to_json(a.get()), expected);
        const auto [s, e] = ends(a.get());
        expect_near(s, row.start, 0);
        expect_near(e, row.end, 0);
    }
}

// Members come back as the same objects and not as copies, counted from 1.
TEST_F(Geometry, GeometryListKeepsItsMembersInOrder) {
    const auto a = line({0, 0, 0}, {1, 0, 0});
    const auto b = arc({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const auto c = polyline({{0, 0, 0}});
    auto list = platform::create<host::GeometryList>(host::CLSID_GeometryList);
    IUnknown* const members[] = {a.get(), b.get(), c.get()};
    std::int32_t count = 0;
    // Passed for the second member only, to show that a key changes neither the order nor the
    // count.
    const Variant key(u"ignored");
    for (std::int32_t i = 0; i < 3; ++i) {
        check(list->Append(members[i], i == 1 ? &key : nullptr, &count));
        EXPECT_EQ(count, i + 1);
    }
    for (std::int32_t i = 1; i <= 3; ++i) {
        com_ptr<IUnknown> item;
        check(list->Item(i, item.put()));
        EXPECT_TRUE(platform::same_object(item.get(), members[i - 1])) << i;
    }
    // The first index on either side of the valid range 1 to 3.
    for (std::int32_t outside : {0, 4}) {
        com_ptr<IUnknown> item;
        EXPECT_EQ(list->Item(outside, item.put()), platform::DISP_E_BADINDEX) << outside;
        EXPECT_FALSE(item);
    }
    // The list drops its own references only; the curves live on in the local pointers.
    check(list->Clear());
    check(list->get_Count(&count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(list->Append(nullptr, nullptr, &count), platform::E_POINTER);
}

TEST_F(Geometry, GraphicsRecordWhetherTheyWereMadeUnderTheResourceManager) {
    const auto rm = platform::make_self<standin::ResourceManager>();
    // The cast names the base through which the manager is turned into an IUnknown pointer. The
    // null entry stands for shapes made without a manager.
    IUnknown* const managers[] = {static_cast<platform::IDispatch*>(rm.get()), nullptr};
    for (IUnknown* manager : managers) {
        SCOPED_TRACE(manager ? "resource manager" : "none");
        const auto l = line({0, 0, 0}, {1, 0, 0}, manager);
        const auto plane = plane_bounded_by(l.get(), manager);
        // One line can serve as both path and section, since this test looks only at how the
        // surface was made.
        const auto surface = swept(l.get(), l.get(), manager);
        for (IUnknown* made : {static_cast<IUnknown*>(l.get()), static_cast<IUnknown*>(plane.get()), surface.get()})
            EXPECT_EQ(standin::made_under_resource_manager(made), manager != nullptr);
    }
    // A live host object that is no resource manager. It must be refused as one, and not silently
    // treated like null.
    const auto stranger = vector({0, 0, 0});
    com_ptr<host::LineCurve> l;
    EXPECT_EQ(lines()->LineFromEndpoints(stranger.get(), 0, 0, 0, 1, 0, 0, l.put()), platform::E_INVALIDARG);
    EXPECT_FALSE(standin::made_under_resource_manager(stranger.get()));
}

// Points that fix no plane, and a direction without length, make the host normalize a zero
// vector: a 0/0 inside, which must not leak into the caller's flags.
TEST_F(Geometry, HostCallsLeaveTheFloatingPointFlagsAsTheyFoundThem) {
    struct Call {
        const char* name;
        std::function<void(Geometry&)> run;
    };
    const Call calls[] = {
        {"plane from collinear points",
         [](Geometry& g) {
             SafeArray array = flat({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
             SAFEARRAY* raw = array.get();
             com_ptr<host::PlaneSurface> plane;
             check(g.planes()->PlaneFromPoints(nullptr, 3, &raw, plane.put()));
             // Three points on one line span no area, so the normal stays zero and must not become
             // NaN. The json comparison runs before the flags are checked, so it must leave them
             // alone too.
             EXPECT_EQ(standin::to_json(plane.get())["normal"], json(Xyz{0, 0, 0}));
         }},
        {"line along no direction",
         [](Geometry& g) {
             com_ptr<host::LineCurve> l;
             check(g.lines()->LineFromPointAndDirection(nullptr, 1, 2, 3, 0, 0, 0, 1.0,
                                                                                       l.put()));
             // With no direction to follow, the end falls on the start, whatever the length.
             expect_near(ends(l.get()).second, {1, 2, 3}, 0);
         }},
    };
    for (const Call& call : calls) {
        // Starting with no flags shows a leak. Starting with FE_INVALID already raised shows
        // whether the host clears flags that belong to the caller.
        for (const int raised_before : {0, FE_OVERFLOW, FE_INVALID | FE_INEXACT}) {
            SCOPED_TRACE(std::string(call.name) + ", flags before " + std::to_string(raised_before));
            // Clears what earlier work left, so the state before the call is exactly the one named
            // in the trace.
            std::feclearexcept(FE_ALL_EXCEPT);
            if (raised_before) std::feraiseexcept(raised_before);
            call.run(*this);
            EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), raised_before);
        }
    }
    // Leaves clean flags for the tests that follow in the same process.
    std::feclearexcept(FE_ALL_EXCEPT);
}

// A fault is armed by member name and by which call to that member should fail. The closure runs
// twice: the first run must return the failure, the second must succeed.
TEST_F(Geometry, AnArmedFaultFailsTheNamedGeometryMember) {
    struct Row {
        const char* member;
        int nth;
        std::function<HRESULT(Geometry&)> call;
    };
    const Row rows[] = {
        {"IntersectWith", 1,
         [](Geometry& g) {
             SafeArray points;
             return g.intersect(g.line_along({0, 0, 0}, {1, 0, 0}, true).get(),
                                 g.line_along({0, 0, 0}, {0, 1, 0}, true).get(), points);
         }},
        {"Transform", 2,
         [](Geometry& g) {
             const auto l = g.line({0, 0, 0}, {1, 0, 0});
             const auto m = g.translation({1, 0, 0});
             // This is the first counted call and must pass, because the row asks for the second
             // to fail.
             const HRESULT first = g.transform(l.get(), m.get());
             EXPECT_EQ(first, platform::S_OK);
             return g.transform(l.get(), m.get());
         }},
        {"GetLineFactory", 1,
         [](Geometry& g) {
             com_ptr<host::LineFactory> f;
             const HRESULT hr = g.shapes_->GetLineFactory(f.put());
             // Holds for both runs of the closure: the pointer is empty when the call failed and
             // set when it succeeded.
             EXPECT_EQ(static_cast<bool>(f), platform::SUCCEEDED(hr)) << "a failed call hands out nothing";
             return hr;
         }},
        {"Magnitude", 1,
         [](Geometry& g) {
             double m = 0;
             // The fault is armed under the property name, "Magnitude", without the prefix of the
             // getter.
             return g.vector({1, 0, 0})->get_Magnitude(&m);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.member);
        // Drops a fault left over from the row before, which could otherwise fire in this one.
        standin::clear_faults();
        standin::fail_call(row.member, row.nth);
        EXPECT_EQ(row.call(*this), platform::E_FAIL);
        EXPECT_EQ(row.call(*this), platform::S_OK) << "a fault fires once";
    }
}

TEST_F(Geometry, JsonDescribesEveryKindOfSurface) {
    const auto rm = platform::make_self<standin::ResourceManager>();
    IUnknown* manager = static_cast<platform::IDispatch*>(rm.get());
    const auto a = line({0, 0, 0}, {1, 0, 0});
    const auto b = arc({1, 1, 0}, {1, 0, 0}, {2, 1, 0});
    const auto outline = chain({a.get(), b.get()});
    // Braces made up of name and value pairs become a json object, while others such as {0, 0, 0}
    // become an array. The line and arc descriptions are reused below wherever a shape contains
    // these curves.
    const json line_json = {{"type", "LineCurve"}, {"start", {0, 0, 0}}, {"end", {1, 0, 0}}, {"unbounded", false}};
    const json arc_json = {{"type", "ArcCurve"}, {"centre", {1, 1, 0}}, {"start", {1, 0, 0}}, {"end", {2, 1, 0}}};
    const json chain_json = {{"type", "CurveChain"}, {"curves", {line_json, arc_json}}};

    const auto unbounded = plane_through({0, 0.5, 0}, {0, 2, 0}, manager);
    const auto wall = projection(outline.get(), manager);
    const auto taper = ruled(a.get(), b.get(), manager);
    const auto sweep = swept(a.get(), b.get(), manager);

    // Holds a borrowed pointer; the local smart pointers above keep the objects alive through the
    // loop.
    struct Row {
        const char* name;
        IUnknown* object;
        json expected;
    };
    // The unbounded plane has a null boundary instead of a missing one, and its normal keeps the
    // length 2 it was given.
    const Row rows[] = {
        {"curve chain", outline.get(), chain_json},
        {"unbounded plane", unbounded.get(),
         {{"type", "PlaneSurface"}, {"point", {0, 0.5, 0}}, {"normal", {0, 2, 0}}, {"boundary", nullptr}}},
        {"projection", wall.get(),
         {{"type", "ProjectionSurface"}, {"curve", chain_json}, {"direction", {0, 1, 0}}, {"length", 0.3},
          {"capped", true}}},
        {"ruled surface", taper.get(), {{"type", "RuledSurface"}, {"curves", {line_json, arc_json}}, {"capped", false}}},
        {"swept surface", sweep.get(), {{"type", "SweptSurface"}, {"path", line_json}, {"section", arc_json}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(standin::to_json(row.object), row.expected);
    }
    // A geometry list is a host object but not a shape, so it has no description, and asking for
    // one throws.
    EXPECT_THROW(standin::to_json(list_of({a.get()}).get()), platform::ComError);
}

TEST_F(Geometry, JsonNumbersReadBackExactly) {
    // The values need all their digits or sit at the limits of a double: 0.1 + 0.2 is not 0.3,
    // 5e-324 is the smallest positive value and the last is the largest finite one.
    const double values[] = {0.1 + 0.2, 1.0 / 3, 9.999999974752427e-07, -2.5e17, 5e-324, 1.7976931348623157e308};
    for (const double v : values) {
        SCOPED_TRACE(v);
        // The three coordinates cover both signs and a quotient by 7, which needs a long decimal
        // form of its own.
        const auto l = line({v, -v, v / 7}, {0, 0, 0});
        // Goes through text and back, since a number shortened on output would show only after
        // parsing.
        const json back = json::parse(standin::to_json(l.get()).dump());
        const Xyz start{back["start"][0].get<double>(), back["start"][1].get<double>(), back["start"][2].get<double>()};
        // The reference is what the host holds and not what was passed in, so the comparison
        // concerns the json alone.
        const auto original = std::get<standin::shape::Line>(standin::describe_curve(l.get()).kind).start;
        // Plain equality, with no tolerance: one lost bit must fail.
        EXPECT_EQ(start.x, original.x);
        EXPECT_EQ(start.y, original.y);
        EXPECT_EQ(start.z, original.z);
    }
}

// A chain keeps its members alive; releasing everything returns the count to where it was
// (the fixture checks that after every test).
TEST_F(Geometry, LiveObjectsCountWhatIsStillHeld) {
    const std::int64_t before = standin::live_objects();
    auto a = line({0, 0, 0}, {1, 0, 0});
    auto c = chain({a.get()});
    // The line and the chain. The list and the factories used by the helpers are already released,
    // and the shape factory was counted in `before`.
    EXPECT_EQ(standin::live_objects(), before + 2);
    a.reset();
    EXPECT_EQ(standin::live_objects(), before + 2) << "the chain holds its member";
    // The chain held the last reference to the line, so one release brings the count down by two.
    c.reset();
    EXPECT_EQ(standin::live_objects(), before);
}

}  // namespace
