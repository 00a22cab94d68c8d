// The small vector kernel of the geometry services: maps, end points, line intersection and
// the flat coordinate arrays through which points enter and leave the host.
#include <cmath>

#include "geometry_objects.h"
#include "platform/safearray.h"

namespace standin::geometry {

namespace {

template <class... F>
struct overloaded : F... {
    using F::operator()...;
};
template <class... F>
overloaded(F...) -> overloaded<F...>;

template <class Visit>
void for_each_point(shape::Curve& curve, const Visit& visit) {
    std::visit(overloaded{[&](shape::Line& l) { visit(l.start), visit(l.end); },
                          [&](shape::Arc& a) { visit(a.centre), visit(a.start), visit(a.end); },
                          [&](shape::Polyline& p) {
                              for (Xyz& q : p.points) visit(q);
                          },
                          [&](shape::Chain& c) {
                              for (shape::Curve& member : c.curves) for_each_point(member, visit);
                          }},
               curve.kind);
}

[[noreturn]] void no_points() { platform::throw_hresult(platform::E_FAIL, "the curve has no points"); }

}  // namespace

double norm(Xyz v) { return std::hypot(v.x, v.y, v.z); }

Xyz normalized(Xyz v) {
    const double length = norm(v);
    const Xyz unit = v * (1.0 / length);
    const bool finite = std::isfinite(unit.x) && std::isfinite(unit.y) && std::isfinite(unit.z);
    return finite ? unit : Xyz{};
}

Xyz Affine::point(Xyz p) const {
    Xyz r;
    double* out[3] = {&r.x, &r.y, &r.z};
    for (int i = 0; i < 3; ++i) *out[i] = m[i][0] * p.x + m[i][1] * p.y + m[i][2] * p.z + m[i][3];
    return r;
}

// The rows of the cofactor matrix of L are the cross products of pairs of L's rows; divided by
// the determinant they are the rows of L's inverse transpose.
Xyz Affine::normal(Xyz n) const {
    const Xyz r0{m[0][0], m[0][1], m[0][2]}, r1{m[1][0], m[1][1], m[1][2]}, r2{m[2][0], m[2][1], m[2][2]};
    const Xyz c0 = cross(r1, r2), c1 = cross(r2, r0), c2 = cross(r0, r1);
    const double det = dot(r0, c0);
    if (det == 0) platform::throw_hresult(platform::E_INVALIDARG, "the map is singular");
    return Xyz{dot(c0, n), dot(c1, n), dot(c2, n)} * (1.0 / det);
}

void transform_points(shape::Curve& curve, const Affine& map) {
    for_each_point(curve, [&](Xyz& p) { p = map.point(p); });
}

std::pair<Xyz, Xyz> end_points(const shape::Curve& curve) {
    using Ends = std::pair<Xyz, Xyz>;
    return std::visit(overloaded{[](const shape::Line& l) { return Ends{l.start, l.end}; },
                                 [](const shape::Arc& a) { return Ends{a.start, a.end}; },
                                 [](const shape::Polyline& p) {
                                     if (p.points.empty()) no_points();
                                     return Ends{p.points.front(), p.points.back()};
                                 },
                                 [](const shape::Chain& c) {
                                     if (c.curves.empty()) no_points();
                                     return Ends{end_points(c.curves.front()).first,
                                                 end_points(c.curves.back()).second};
                                 }},
                      curve.kind);
}

namespace {
void append_outline(const shape::Curve& curve, std::vector<Xyz>& out) {
    std::visit(overloaded{[&](const shape::Line& l) { out.insert(out.end(), {l.start, l.end}); },
                          [&](const shape::Arc& a) { out.insert(out.end(), {a.start, a.end}); },
                          [&](const shape::Polyline& p) { out.insert(out.end(), p.points.begin(), p.points.end()); },
                          [&](const shape::Chain& c) {
                              for (const shape::Curve& member : c.curves) append_outline(member, out);
                          }},
               curve.kind);
}
}  // namespace

std::vector<Xyz> outline(const shape::Curve& curve) {
    std::vector<Xyz> points;
    append_outline(curve, points);
    return points;
}

// The sum of the cross products of the fan from the first point (Newell's normal): twice the
// loop's vector area, whatever the loop's shape.
Xyz loop_normal(const std::vector<Xyz>& points) {
    Xyz sum;
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
        sum = sum + cross(points[i] - points[0], points[i + 1] - points[0]);
    return normalized(sum);
}

// The closest points of the two carrier lines, a.start + t da and b.start + u db, meet when
// they lie within `tolerance` of each other; a bounded line also needs its point on the
// segment, give or take the tolerance. The point reported is the middle of the two.
std::optional<Xyz> intersect(const shape::Line& a, const shape::Line& b, double tolerance) {
    const Xyz da = a.end - a.start, db = b.end - b.start, w = a.start - b.start;
    const double aa = dot(da, da), ab = dot(da, db), bb = dot(db, db), aw = dot(da, w), bw = dot(db, w);
    // aa bb - ab^2, taken from the cross product: the difference itself loses every digit for
    // lines that are parallel but for rounding.
    const Xyz normal = cross(da, db);
    const double denominator = dot(normal, normal);
    // Parallel within an angle of about 1e-12 radians, or without length: no single point.
    if (!(denominator > 1e-24 * aa * bb)) return std::nullopt;
    const double t = (ab * bw - bb * aw) / denominator;
    const double u = (aa * bw - ab * aw) / denominator;
    const Xyz pa = a.start + da * t, pb = b.start + db * u;
    if (!(norm(pa - pb) <= tolerance)) return std::nullopt;
    const auto on_line = [&](const shape::Line& line, double s, double length) {
        return line.unbounded || (s * length >= -tolerance && (s - 1) * length <= tolerance);
    };
    if (!on_line(a, t, std::sqrt(aa)) || !on_line(b, u, std::sqrt(bb))) return std::nullopt;
    return (pa + pb) * 0.5;
}

std::vector<Xyz> read_points(SAFEARRAY* const* points, std::int32_t count) {
    if (!points) platform::throw_hresult(platform::E_POINTER);
    if (count < 0) platform::throw_hresult(platform::E_INVALIDARG, "a negative point count");
    std::vector<Xyz> out;
    const std::int64_t numbers = 3 * static_cast<std::int64_t>(count);
    if (numbers == 0) return out;
    SAFEARRAY* array = *points;
    if (!array || platform::SafeArrayGetDim(array) != 1 || array->rgsabound[0].cElements < numbers)
        platform::throw_hresult(platform::E_INVALIDARG, "the array holds fewer than three numbers per point");
    // Borrow the caller's array for its typed accessors; it stays the caller's.
    struct Borrowed {
        platform::SafeArray view;
        ~Borrowed() { view.detach(); }
    } borrowed{platform::SafeArray::attach(array)};
    const std::int32_t first = array->rgsabound[0].lLbound;
    out.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t at = first + 3 * i;
        out.push_back({borrowed.view.get_double(at), borrowed.view.get_double(at + 1),
                       borrowed.view.get_double(at + 2)});
    }
    return out;
}

void put_points(SAFEARRAY** slot, const std::vector<Xyz>& points) {
    std::vector<double> flat;
    flat.reserve(points.size() * 3);
    for (const Xyz& p : points) flat.insert(flat.end(), {p.x, p.y, p.z});
    platform::SafeArray fresh = platform::SafeArray::of_doubles(0, flat);
    platform::SafeArrayDestroy(*slot);
    *slot = fresh.detach();
}

Xyz read_vector(host::VectorValue* vector) {
    if (!vector) platform::throw_hresult(platform::E_POINTER, "no vector");
    Xyz v;
    platform::check(vector->get_X(&v.x));
    platform::check(vector->get_Y(&v.y));
    platform::check(vector->get_Z(&v.z));
    return v;
}

}  // namespace standin::geometry
