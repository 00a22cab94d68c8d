// Small helpers over the host calls that every drawing procedure makes: creating host
// objects, reading the catalog part and the input array, naming and adding outputs. Each
// fails with ComError as the error convention expects.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "host_interfaces/host_services.h"
#include "platform/com_ptr.h"
#include "platform/dispatch.h"
#include "platform/runtime.h"
#include "platform/safearray.h"
#include "platform/variant.h"
#include "symbol_framework/errors.h"
#include "symbol_framework/floating_point.h"

namespace symbols {

using platform::Bstr;
using platform::com_ptr;
using platform::IDispatch;
using platform::IUnknown;
using platform::Variant;
using platform::VARIANT;

// The check of every host call a library makes: a failing code, or a floating-point failure
// of the arithmetic done so far, throws ComError.
inline platform::HRESULT hcall(platform::HRESULT hr) {
    platform::check(hr);
    check_fp();
    return hr;
}

// The object behind a reference; an empty one is a failure (E_POINTER), as a call through an
// unset object variable is.
template <class T>
T* present(T* object) {
    if (!object) platform::throw_hresult(platform::E_POINTER, "no object");
    return object;
}
template <class T>
T* present(const com_ptr<T>& object) {
    return present(object.get());
}

// Late-bound calls on host objects, checked through hcall(): a failing call (an unknown
// member included) or a floating-point failure of the arithmetic so far throws ComError.
Variant late_invoke(IDispatch* object, std::u16string_view name, std::uint16_t flags, std::vector<Variant> args);

template <class Object>
Variant late_call(const Object& object, std::u16string_view name, std::vector<Variant> args = {}) {
    return late_invoke(platform::dispatch_of(object).get(), name, platform::DISPATCH_METHOD, std::move(args));
}
template <class Object>
Variant late_get(const Object& object, std::u16string_view name) {
    return late_invoke(platform::dispatch_of(object).get(), name, platform::DISPATCH_PROPERTYGET, {});
}
template <class Object>
void late_put(const Object& object, std::u16string_view name, Variant value) {
    std::vector<Variant> args;
    args.push_back(std::move(value));
    late_invoke(platform::dispatch_of(object).get(), name, platform::DISPATCH_PROPERTYPUT, std::move(args));
}

// A new host object of the class `clsid`, asked for interface I.
template <class I>
com_ptr<I> create_host(const platform::CLSID& clsid) {
    com_ptr<I> r;
    hcall(platform::create_instance(clsid, I::iid, r.put_void()));
    return r;
}

com_ptr<host::PositionValue> new_position(double x, double y, double z);
com_ptr<host::VectorValue> new_vector(double x, double y, double z);
com_ptr<host::ShapeFactory> new_shape_factory();

// x, y and z of a position or vector, read back from the host (an empty reference fails).
struct Xyz {
    double x = 0, y = 0, z = 0;
};
// Component by component.
inline Xyz operator+(const Xyz& a, const Xyz& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Xyz operator-(const Xyz& a, const Xyz& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Xyz coordinates(host::PositionValue* position);
Xyz coordinates(host::VectorValue* vector);

// ---- construction curves (no resource manager), bounded planes and ruled surfaces ----

// The straight line from `from` to `to`, made by `factory`'s line factory.
com_ptr<host::LineCurve> line_between(host::ShapeFactory* factory, const Xyz& from, const Xyz& to);
// The polyline through the first `count` points of the flat x, y, z array `points` (handed to
// the host with its own lower bound).
com_ptr<host::PolylineCurve> polyline_through(host::ShapeFactory* factory, std::int32_t count,
                                              const platform::SafeArray& points);
// The output surface bounded by the closed curve `boundary`: the resource manager is read from
// the output collection first, then the plane factory is fetched.
com_ptr<host::PlaneSurface> plane_bounded_by(host::ShapeFactory* factory, IDispatch* outputColl, IUnknown* boundary);
// The output surface ruled between the curves `first` and `second`, capped or not: the
// resource manager is read first, then the ruled-surface factory is fetched.
com_ptr<host::RuledSurface> ruled_between(host::ShapeFactory* factory, IDispatch* outputColl, IUnknown* first,
                                          IUnknown* second, bool capped);

// ---- the input and output arrays ----

// The 1-based arrays as `run` receives them: a variant holding (or referring to) an array.
// Element `index` of arrayOfInputs as a double; missing or not a number fails.
double input_double(const VARIANT& arrayOfInputs, std::int32_t index);
// Element 1 of arrayOfInputs as the catalog part.
com_ptr<host::CatalogPart> input_part(const VARIANT& arrayOfInputs);
// Element `index` of arrayOfOutputs; missing fails.
Bstr output_name(const VARIANT& arrayOfOutputs, std::int32_t index);

// ---- the catalog part ----

com_ptr<host::CableTrayPartData> part_data(const com_ptr<host::CatalogPart>& part);
// A double of the part's data read through `read` (PartLength, PartBendRadius, ...); from the
// part itself, its data is asked for anew on every read.
using PartDoubleRead = HRESULT (host::CableTrayPartData::*)(double*);
double part_value(const com_ptr<host::CableTrayPartData>& data, PartDoubleRead read);
double part_value(const com_ptr<host::CatalogPart>& part, PartDoubleRead read);
// PdbCode read and narrowed to 16 bits (outside the range fails).
std::int16_t read_pdb_code_16(const com_ptr<host::CatalogPart>& part);
// PartPortOffset, the one read whose failure is ignored: 0 when it fails.
double read_port_offset(const com_ptr<host::CatalogPart>& part) noexcept;

// ---- the output collection ----

// Its late-bound "ResourceManager".
com_ptr<IUnknown> resource_manager(IDispatch* outputColl);
// Its late-bound "AddOutput"(name, object). A floating-point failure of the arithmetic so
// far fails before the output is added.
void add_output(IDispatch* outputColl, std::u16string_view name, IUnknown* object);

}  // namespace symbols
