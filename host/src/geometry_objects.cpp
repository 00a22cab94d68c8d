// The value objects, curves, surfaces and the geometry list of the stand-in host.
#include "geometry_objects.h"
#include "member_names.h"

namespace standin::geometry {

using platform::E_FAIL;
using platform::E_INVALIDARG;
using platform::E_POINTER;
using platform::throw_hresult;

// ---- value objects ----

HRESULT VectorObject::get_Magnitude(double* value) noexcept {
    // `norm` uses `std::hypot`, which avoids overflow in the squares of large components.
    return host_call(names::Magnitude, [&] {
        if (!value) throw_hresult(E_POINTER);
        *value = norm(value_);
    });
}

HRESULT MatrixObject::ResetToIdentity() noexcept {
    // The identity is whatever a default `Affine` holds, so the defaults of that struct must stay
    // the identity.
    return host_call(names::ResetToIdentity, [&] { map_ = Affine{}; });
}

// The translation follows the present map: x -> L x + t + v.
HRESULT MatrixObject::AddTranslation(host::VectorValue* vector) noexcept {
    return host_call(names::AddTranslation, [&] {
        // All three components are read before the map changes, so a failing getter leaves the map
        // as it was. The vector is not turned or scaled by the map: with scale 2 and translation 1
        // along x, adding 3 takes x = 1 to 2 + 1 + 3 = 6.
        const Xyz v = read_vector(vector);
        map_.m[0][3] += v.x;
        map_.m[1][3] += v.y;
        map_.m[2][3] += v.z;
    });
}

// The result refers to the map inside the caller's matrix object, so it may be used only while
// that object is alive.
const Affine& matrix_argument(host::TransformMatrix* matrix) {
    const auto* object = standin_cast<MatrixObject>(matrix);
    if (!object) throw_hresult(E_INVALIDARG, "not a transformation matrix of this host");
    return object->map();
}

// ---- graphics ----

void GeometryObject::require_usable() const {
    if (deleted_) throw_hresult(E_FAIL, "the object has been deleted");
}

// Returns a plain reference and takes no ownership; a caller that keeps the node must also hold a
// reference to the object.
CurveNode& curve_argument(IUnknown* object) {
    auto* curve = standin_cast<CurveNode>(object);
    if (!curve) throw_hresult(E_INVALIDARG, "not a curve of this host");
    curve->require_usable();
    return *curve;
}

HRESULT LineObject::put_Unbounded(host::VARIANT_BOOL value) noexcept {
    return host_call(names::Unbounded, [&] {
        require_usable();
        // Any value but VARIANT_FALSE sets the flag, and the getter answers with VARIANT_TRUE:
        // putting 1 reads back as -1.
        shape_.unbounded = value != platform::VARIANT_FALSE;
    });
}

HRESULT LineObject::get_Unbounded(host::VARIANT_BOOL* value) noexcept {
    return host_call(names::Unbounded, [&] {
        if (!value) throw_hresult(E_POINTER);
        require_usable();
        *value = shape_.unbounded ? platform::VARIANT_TRUE : platform::VARIANT_FALSE;
    });
}

HRESULT LineObject::SetEndCoordinates(double sx, double sy, double sz, double ex, double ey, double ez) noexcept {
    return host_call(names::SetEndCoordinates, [&] {
        // Checked before either point is written, so a deleted line keeps its shape. The unbounded
        // flag is left alone.
        require_usable();
        shape_.start = {sx, sy, sz};
        shape_.end = {ex, ey, ez};
    });
}

// The count passed in is not used: every point is handed out.
HRESULT PolylineObject::GetPoints(std::int32_t* count, SAFEARRAY** points) noexcept {
    return host_call(names::GetPoints, [&] {
        if (!count || !points) throw_hresult(E_POINTER);
        require_usable();
        // `put_points` destroys the array already in the slot, so `*points` must be null or an
        // array the caller owns. The new one starts at index 0 with three numbers per point: two
        // points give six elements and a count of 2.
        put_points(points, shape_.points);
        *count = static_cast<std::int32_t>(shape_.points.size());
    });
}

HRESULT PolylineObject::AppendPoint(double x, double y, double z) noexcept {
    return host_call(names::AppendPoint, [&] {
        require_usable();
        shape_.points.push_back({x, y, z});
    });
}

// One deleted member makes the whole chain unusable; an empty chain depends only on its own state.
void ChainObject::require_usable() const {
    GeometryObject::require_usable();
    for (const Member& member : members_) member.node->require_usable();
}

// Copies the members' shapes as they are now, in order, so later moves of the members do not alter
// the result.
shape::Curve ChainObject::snapshot() const {
    shape::Chain chain;
    chain.curves.reserve(members_.size());
    for (const Member& member : members_) chain.curves.push_back(member.node->snapshot());
    return {std::move(chain)};
}

void ChainObject::move(const Affine& map, MovedCurves& moved) {
    // `moved` records what this move has already reached. A chain found twice, say through two
    // parent chains, is shifted once: by 5 for a translation of 5, not by 10.
    if (!moved.insert(this)) return;
    for (Member& member : members_) member.node->move(map, moved);
}

HRESULT PlaneObject::Transform(host::TransformMatrix* matrix) noexcept {
    return host_call(names::Transform, [&] {
        const Affine& map = matrix_argument(matrix);
        require_usable();
        // The work is done on a copy because `map.normal` throws for a singular map; `plane_` then
        // keeps its old point, normal and boundary together.
        shape::Plane moved = plane_;
        moved.point = map.point(moved.point);
        // Normals go through the inverse transpose and are not rescaled: doubling x turns the
        // normal (1,0,0) into (0.5,0,0).
        moved.normal = map.normal(moved.normal);
        if (moved.boundary) transform_points(*moved.boundary, map);
        plane_ = std::move(moved);
    });
}

HRESULT PlaneObject::AttachBoundary(IUnknown* boundary) noexcept {
    return host_call(names::AttachBoundary, [&] {
        require_usable();
        // Only the boundary is replaced; the plane's point and normal are not worked out again
        // from it.
        plane_.boundary = copy_of_curve(boundary);
    });
}

const platform::DispatchTable<PlaneObject>& PlaneObject::dispatch_members() {
    // Built on the first call and shared by all planes.
    static const platform::DispatchTable<PlaneObject> table{
        platform::dispatch_method<PlaneObject>(names::Transform,
                                               [](PlaneObject& self, const platform::DispArgs& args, platform::Variant&) {
                                                   args.expect(1);
                                                   const auto matrix = args.object(0);
                                                   // The temporary from `as` lives until the end of
                                                   // this whole expression, which keeps the raw pointer
                                                   // valid during `Transform`. Storing that pointer in
                                                   // a variable first would let the reference go too
                                                   // early.
                                                   platform::check(self.Transform(
                                                       matrix ? matrix.as<host::TransformMatrix>().get() : nullptr));
                                               }),
    };
    return table;
}

// ---- the list ----

void GeometryListObject::append(com_ptr<IUnknown> object) { members_.push_back(std::move(object)); }

// The key is not used: members are found by position.
HRESULT GeometryListObject::Append(IUnknown* object, const host::VARIANT*, std::int32_t* count) noexcept {
    return host_copy_call(names::Append, [&] {
        if (!object) throw_hresult(E_POINTER, "no object to append");
        com_ptr<IUnknown> identity;
        // COM gives one object the same IUnknown pointer whichever interface it is asked through,
        // so members are stored by identity. Appending an object twice gives two entries.
        platform::check(object->QueryInterface(IUnknown::iid, identity.put_void()));
        members_.push_back(std::move(identity));
        // `count` is optional and receives the new size, which is also the position of the new
        // member.
        if (count) *count = static_cast<std::int32_t>(members_.size());
    });
}

HRESULT GeometryListObject::Clear() noexcept {
    return host_copy_call(names::Clear, [&] { members_.clear(); });
}

HRESULT GeometryListObject::get_Count(std::int32_t* count) noexcept {
    return host_copy_call(names::Count, [&] {
        if (!count) throw_hresult(E_POINTER);
        *count = static_cast<std::int32_t>(members_.size());
    });
}

HRESULT GeometryListObject::Item(std::int32_t index, IUnknown** object) noexcept {
    return host_copy_call(names::Item, [&] {
        if (!object) throw_hresult(E_POINTER);
        *object = nullptr;
        // Positions run from 1 to the size: with three members, 3 reads element 2. Index 0 must be
        // stopped here, because subtracting 1 from it below would wrap round.
        if (index < 1 || static_cast<std::size_t>(index) > members_.size())
            throw_hresult(platform::DISP_E_BADINDEX, "no member with that index");
        *object = com_ptr<IUnknown>(members_[static_cast<std::size_t>(index) - 1]).detach();
    });
}

}  // namespace standin::geometry
