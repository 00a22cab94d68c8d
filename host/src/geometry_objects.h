// The host objects behind the geometry services: value objects, curves, surfaces and the
// geometry list, with the small vector kernel they share. Private to the stand-in host.
#pragma once

#include <array>
#include <optional>
#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "host_interfaces/geometry_services.h"
#include "member_names.h"
#include "standin/geometry.h"
#include "standin/host_object.h"

namespace standin::geometry {

using host::HRESULT;
using host::IUnknown;
using host::SAFEARRAY;
using platform::com_ptr;
using shape::Xyz;

// ---- vector kernel ----

inline Xyz operator+(Xyz a, Xyz b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Xyz operator-(Xyz a, Xyz b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Xyz operator*(Xyz a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline double dot(Xyz a, Xyz b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Xyz cross(Xyz a, Xyz b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double norm(Xyz v);
// `v` scaled to length 1; (0, 0, 0) when `v` has no direction (zero, infinite or not a number).
Xyz normalized(Xyz v);

// A general affine map x -> L x + t, row by row: m[r] = {L[r][0], L[r][1], L[r][2], t[r]}.
struct Affine {
    std::array<std::array<double, 4>, 3> m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};

    Xyz point(Xyz p) const;
    // A plane normal under the map: the inverse transpose of L applied to `n` (exact for a map
    // whose linear part is the identity). E_INVALIDARG for a singular L.
    Xyz normal(Xyz n) const;
};

// Every point that defines the curve (a chain's members, recursively) mapped by `map`.
void transform_points(shape::Curve& curve, const Affine& map);
// First and last point of the curve: a chain's from its first and last member. E_FAIL for a
// curve without points (an empty polyline or chain).
std::pair<Xyz, Xyz> end_points(const shape::Curve& curve);
// The points that outline the curve in order: a line's or arc's two ends, a polyline's
// points, a chain's members' outlines one after the other.
std::vector<Xyz> outline(const shape::Curve& curve);
// The unit normal of the closed loop through `points` (right-handed in their order);
// (0, 0, 0) when they fix no plane.
Xyz loop_normal(const std::vector<Xyz>& points);
// The point where two lines meet within `tolerance`, each line infinite when unbounded;
// nothing for parallel lines, for lines without length, or for lines that pass further apart.
std::optional<Xyz> intersect(const shape::Line& a, const shape::Line& b, double tolerance);

// `count` points read from the flat x, y, z array `*points` from its lower bound; E_INVALIDARG
// when it holds fewer than 3 x count numbers or is not one-dimensional.
std::vector<Xyz> read_points(SAFEARRAY* const* points, std::int32_t count);
// Replaces `*slot` with a new flat x, y, z array of doubles from index 0.
void put_points(SAFEARRAY** slot, const std::vector<Xyz>& points);
// X, Y, Z of any VectorValue.
Xyz read_vector(host::VectorValue* vector);

// ---- value objects ----

template <class Derived, class Interface>
class CoordinateObject : public platform::implements<Derived, Interface>, public StandinObject {
public:
    STANDIN_OBJECT
    HRESULT SetCoordinates(double x, double y, double z) noexcept override {
        return host_copy_call(names::SetCoordinates, [&] { value_ = {x, y, z}; });
    }
    HRESULT get_X(double* value) noexcept override { return read(names::X, value, &Xyz::x); }
    HRESULT get_Y(double* value) noexcept override { return read(names::Y, value, &Xyz::y); }
    HRESULT get_Z(double* value) noexcept override { return read(names::Z, value, &Xyz::z); }

protected:
    Xyz value_;

private:
    HRESULT read(std::u16string_view member, double* out, double Xyz::*field) noexcept {
        return host_copy_call(member, [&] {
            if (!out) platform::throw_hresult(platform::E_POINTER);
            *out = value_.*field;
        });
    }
};

class PositionObject : public CoordinateObject<PositionObject, host::PositionValue> {};

class VectorObject : public CoordinateObject<VectorObject, host::VectorValue> {
public:
    HRESULT get_Magnitude(double* value) noexcept override;
};

class MatrixObject final : public platform::implements<MatrixObject, host::TransformMatrix>, public StandinObject {
public:
    STANDIN_OBJECT
    HRESULT ResetToIdentity() noexcept override;
    HRESULT AddTranslation(host::VectorValue* vector) noexcept override;
    const Affine& map() const { return map_; }

private:
    Affine map_;
};

// The map held by a host TransformMatrix; E_INVALIDARG for anything else.
const Affine& matrix_argument(host::TransformMatrix* matrix);

// ---- graphics ----

// What every curve and surface shares: whether it was made under the resource manager, and
// whether it has been deleted (after which every use of it fails with E_FAIL).
class GeometryObject : public StandinObject {
public:
    using kind = GeometryObject;
    static constexpr platform::IID kind_iid = platform::guid("{8E0C3F6A-52B1-4D7E-A9C4-1B6D2E7F3A58}");
    explicit GeometryObject(bool under_resource_manager) : under_rm_(under_resource_manager) {}
    bool under_resource_manager() const { return under_rm_; }
    bool deleted() const { return deleted_; }
    // Throws E_FAIL once the object is deleted (a chain also when a member is).
    virtual void require_usable() const;
    virtual shape::Any describe() const = 0;

protected:
    void mark_deleted() { deleted_ = true; }

private:
    bool under_rm_;
    bool deleted_ = false;
};

class CurveNode;

// The curves one Transform has moved so far. Most transforms move a single line, so the
// first few are kept without allocating.
class MovedCurves {
public:
    // False when `curve` was moved already.
    bool insert(const CurveNode* curve) {
        const CurveNode* const* begin = first_;
        const CurveNode* const* end = first_ + std::min(count_, std::size(first_));
        if (std::find(begin, end, curve) != end || std::find(rest_.begin(), rest_.end(), curve) != rest_.end())
            return false;
        if (count_ < std::size(first_)) first_[count_] = curve;
        else rest_.push_back(curve);
        ++count_;
        return true;
    }

private:
    const CurveNode* first_[8] = {};
    std::size_t count_ = 0;
    std::vector<const CurveNode*> rest_;
};

class CurveNode : public GeometryObject {
public:
    using kind = CurveNode;
    static constexpr platform::IID kind_iid = platform::guid("{5B7D9E21-C6A3-4F08-8D1E-3A9C7B2F6E04}");
    using GeometryObject::GeometryObject;
    // The curve as it is now.
    virtual shape::Curve snapshot() const = 0;
    // Moves the curve in place by `map`; a curve already in `moved` is not moved again, so a
    // curve that a chain holds twice moves once.
    virtual void move(const Affine& map, MovedCurves& moved) = 0;
    shape::Any describe() const override { return snapshot(); }
};

// The usable host curve behind `object` (E_INVALIDARG when it is none, E_FAIL when deleted).
CurveNode& curve_argument(IUnknown* object);
// A copy of that curve as it is now: what a surface keeps.
inline shape::Curve copy_of_curve(IUnknown* object) { return curve_argument(object).snapshot(); }

// A graphic: its interfaces plus GraphicObject, over the node type `Node`.
template <class Derived, class Node, class... Interfaces>
class GraphicObjectBase : public platform::implements<Derived, Interfaces..., host::GraphicObject>, public Node {
public:
    STANDIN_OBJECT_OF(GeometryObject, Node)
    explicit GraphicObjectBase(bool under_resource_manager) : Node(under_resource_manager) {}
    HRESULT Delete() noexcept override {
        return host_call(names::Delete, [&] {
            this->require_usable();
            this->mark_deleted();
        });
    }
};

// A curve of any kind: CurveShape and TransformableShape over the curve's current shape.
template <class Derived, class Interface>
class CurveObject : public GraphicObjectBase<Derived, CurveNode, Interface, host::CurveShape, host::TransformableShape> {
    using Base = GraphicObjectBase<Derived, CurveNode, Interface, host::CurveShape, host::TransformableShape>;

public:
    using Base::Base;
    HRESULT EndCoordinates(double* sx, double* sy, double* sz, double* ex, double* ey, double* ez) noexcept override;
    HRESULT IntersectWith(IUnknown* other, std::int32_t option1, SAFEARRAY** points, std::int32_t option2,
                          std::int32_t* count, double tolerance) noexcept override;
    HRESULT Transform(host::TransformMatrix* matrix) noexcept override {
        return host_call(names::Transform, [&] {
            const Affine& map = matrix_argument(matrix);
            this->require_usable();
            MovedCurves moved;
            this->move(map, moved);
        });
    }
};

// A curve that holds its own points (line, arc, polyline).
template <class Derived, class Interface, class Shape>
class LeafCurve : public CurveObject<Derived, Interface> {
public:
    LeafCurve(bool under_resource_manager, Shape shape)
        : CurveObject<Derived, Interface>(under_resource_manager), shape_(std::move(shape)) {}
    shape::Curve snapshot() const override { return {shape_}; }
    void move(const Affine& map, MovedCurves& moved) override {
        if (!moved.insert(this)) return;
        shape::Curve moving{std::move(shape_)};
        transform_points(moving, map);
        shape_ = std::get<Shape>(std::move(moving.kind));
    }

protected:
    Shape shape_;
};

class LineObject : public LeafCurve<LineObject, host::LineCurve, shape::Line> {
public:
    using LeafCurve::LeafCurve;
    HRESULT put_Unbounded(host::VARIANT_BOOL value) noexcept override;
    HRESULT get_Unbounded(host::VARIANT_BOOL* value) noexcept override;
    HRESULT SetEndCoordinates(double sx, double sy, double sz, double ex, double ey, double ez) noexcept override;
};

class ArcObject : public LeafCurve<ArcObject, host::ArcCurve, shape::Arc> {
public:
    using LeafCurve::LeafCurve;
};

class PolylineObject : public LeafCurve<PolylineObject, host::PolylineCurve, shape::Polyline> {
public:
    using LeafCurve::LeafCurve;
    HRESULT GetPoints(std::int32_t* count, SAFEARRAY** points) noexcept override;
    HRESULT AppendPoint(double x, double y, double z) noexcept override;
};

// A chain holds its member curves themselves: it reads them as they are now, moving the chain
// moves them, and deleting the chain leaves them usable.
class ChainObject : public CurveObject<ChainObject, host::CurveChain> {
public:
    struct Member {
        com_ptr<IUnknown> object;  // keeps the member alive
        CurveNode* node;
    };
    ChainObject(bool under_resource_manager, std::vector<Member> members)
        : CurveObject(under_resource_manager), members_(std::move(members)) {}
    void require_usable() const override;
    shape::Curve snapshot() const override;
    void move(const Affine& map, MovedCurves& moved) override;

private:
    std::vector<Member> members_;
};

class PlaneObject : public GraphicObjectBase<PlaneObject, GeometryObject, host::PlaneSurface, platform::IDispatch> {
public:
    PlaneObject(bool under_resource_manager, shape::Plane plane)
        : GraphicObjectBase(under_resource_manager), plane_(std::move(plane)) {}
    HRESULT Transform(host::TransformMatrix* matrix) noexcept override;
    HRESULT AttachBoundary(IUnknown* boundary) noexcept override;
    shape::Any describe() const override { return plane_; }
    // "Transform"(matrix) by name.
    static const platform::DispatchTable<PlaneObject>& dispatch_members();

private:
    shape::Plane plane_;
};

// A surface that is only made and read back: projection, ruled and swept surfaces.
template <class Derived, class Shape, class... Interfaces>
class FixedSurface : public GraphicObjectBase<Derived, GeometryObject, Interfaces...> {
public:
    FixedSurface(bool under_resource_manager, Shape shape)
        : GraphicObjectBase<Derived, GeometryObject, Interfaces...>(under_resource_manager), shape_(std::move(shape)) {}
    shape::Any describe() const override { return shape_; }

private:
    Shape shape_;
};

class ProjectionObject : public FixedSurface<ProjectionObject, shape::Projection, host::ProjectionSurface> {
public:
    using FixedSurface::FixedSurface;
};
class RuledObject : public FixedSurface<RuledObject, shape::Ruled, host::RuledSurface> {
public:
    using FixedSurface::FixedSurface;
};
// Offers GraphicObject alone: the sweep hands its surfaces out in a GeometryList.
class SweptObject : public FixedSurface<SweptObject, shape::Swept> {
public:
    using FixedSurface::FixedSurface;
};

// ---- the list ----

class GeometryListObject : public platform::implements<GeometryListObject, host::GeometryList>, public StandinObject {
public:
    STANDIN_OBJECT
    HRESULT Append(IUnknown* object, const host::VARIANT* key, std::int32_t* count) noexcept override;
    HRESULT Clear() noexcept override;
    HRESULT get_Count(std::int32_t* count) noexcept override;
    HRESULT Item(std::int32_t index, IUnknown** object) noexcept override;
    void append(com_ptr<IUnknown> object);

private:
    std::vector<com_ptr<IUnknown>> members_;
};

// ---- shared method bodies of the curve kinds ----

template <class Derived, class Interface>
HRESULT CurveObject<Derived, Interface>::EndCoordinates(double* sx, double* sy, double* sz, double* ex, double* ey,
                                                        double* ez) noexcept {
    return host_copy_call(names::EndCoordinates, [&] {
        if (!sx || !sy || !sz || !ex || !ey || !ez) platform::throw_hresult(platform::E_POINTER);
        this->require_usable();
        const auto [start, end] = end_points(this->snapshot());
        *sx = start.x, *sy = start.y, *sz = start.z;
        *ex = end.x, *ey = end.y, *ez = end.z;
    });
}

// Lines only; the two integer options are not used. Other curve pairs are E_NOTIMPL.
template <class Derived, class Interface>
HRESULT CurveObject<Derived, Interface>::IntersectWith(IUnknown* other, std::int32_t, SAFEARRAY** points, std::int32_t,
                                                       std::int32_t* count, double tolerance) noexcept {
    return host_call(names::IntersectWith, [&] {
        if (!points) platform::throw_hresult(platform::E_POINTER);
        this->require_usable();
        const shape::Curve mine = this->snapshot();
        const shape::Curve theirs = copy_of_curve(other);
        const auto* a = std::get_if<shape::Line>(&mine.kind);
        const auto* b = std::get_if<shape::Line>(&theirs.kind);
        if (!a || !b) platform::throw_hresult(platform::E_NOTIMPL, "intersections of lines only");
        std::vector<Xyz> found;
        if (const auto point = intersect(*a, *b, tolerance)) found.push_back(*point);
        put_points(points, found);
        if (count) *count = static_cast<std::int32_t>(found.size());
    });
}

}  // namespace standin::geometry
