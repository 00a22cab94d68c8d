#include "symbol_framework/host_access.h"

#include "platform/safearray.h"
#include "symbol_framework/checked_int16.h"

namespace symbols {

namespace {

// Creates the object first and then sets its three coordinates in one host call; positions and
// vectors share this path and differ only in interface and class id.
template <class Value>
com_ptr<Value> new_value(const platform::CLSID& clsid, double x, double y, double z) {
    auto value = create_host<Value>(clsid);
    hcall(value->SetCoordinates(x, y, z));
    return value;
}

// The three reads follow each other with no arithmetic between them, so the arithmetic done
// so far is tested once, with the first.
template <class Value>
Xyz read_coordinates(Value* value) {
    Xyz r;
    hcall(present(value)->get_X(&r.x));
    platform::check(value->get_Y(&r.y));
    platform::check(value->get_Z(&r.z));
    return r;
}

// The array that a variant holds or refers to, looked at without taking it over: the
// variant keeps owning it.
class BorrowedArray {
public:
    // Follows a variant that refers to another before testing its type. Only the array bit is
    // tested, so an array of variants and an array of strings both pass; the element type matters
    // later, when an element is read.
    explicit BorrowedArray(const VARIANT& holder) {
        const VARIANT& v = platform::deref(holder);
        if (!(v.vt & platform::VT_ARRAY)) platform::throw_hresult(platform::DISP_E_TYPEMISMATCH, "not an array");
        array_ = platform::SafeArray::attach(v.parray);
    }
    // Gives the pointer up before the member is destroyed; otherwise the member would release an
    // array that the variant still owns.
    ~BorrowedArray() { array_.detach(); }
    BorrowedArray(const BorrowedArray&) = delete;
    BorrowedArray& operator=(const BorrowedArray&) = delete;
    const platform::SafeArray* operator->() const { return &array_; }

private:
    platform::SafeArray array_;
};

}  // namespace

// The flags tell IDispatch whether the name is called as a method or accessed as a property. The
// result code is consumed here, so callers see only the returned value.
Variant late_invoke(IDispatch* object, std::u16string_view name, std::uint16_t flags, std::vector<Variant> args) {
    Variant result;
    hcall(platform::try_invoke(present(object), name, flags, args, &result));
    return result;
}

com_ptr<host::PositionValue> new_position(double x, double y, double z) {
    return new_value<host::PositionValue>(host::CLSID_PositionValue, x, y, z);
}

com_ptr<host::VectorValue> new_vector(double x, double y, double z) {
    return new_value<host::VectorValue>(host::CLSID_VectorValue, x, y, z);
}

com_ptr<host::ShapeFactory> new_shape_factory() { return create_host<host::ShapeFactory>(host::CLSID_ShapeFactory); }

Xyz coordinates(host::PositionValue* position) { return read_coordinates(position); }
Xyz coordinates(host::VectorValue* vector) { return read_coordinates(vector); }

// The first argument of the creating call is null, where plane_bounded_by and ruled_between pass
// the resource manager.
com_ptr<host::LineCurve> line_between(host::ShapeFactory* factory, const Xyz& from, const Xyz& to) {
    com_ptr<host::LineFactory> lines;
    hcall(present(factory)->GetLineFactory(lines.put()));
    com_ptr<host::LineCurve> line;
    hcall(present(lines)->LineFromEndpoints(nullptr, from.x, from.y, from.z, to.x, to.y, to.z, line.put()));
    return line;
}

// The count travels separately from the array and is not compared with it here, so the caller must
// keep the two in step.
com_ptr<host::PolylineCurve> polyline_through(host::ShapeFactory* factory, std::int32_t count,
                                              const platform::SafeArray& points) {
    com_ptr<host::PolylineFactory> polylines;
    hcall(present(factory)->GetPolylineFactory(polylines.put()));
    // The host call wants the address of an array pointer, so it gets that of a local copy;
    // `points` keeps the array.
    platform::SAFEARRAY* raw = points.get();
    com_ptr<host::PolylineCurve> polyline;
    hcall(present(polylines)->PolylineFromPoints(nullptr, count, &raw, polyline.put()));
    return polyline;
}

com_ptr<host::PlaneSurface> plane_bounded_by(host::ShapeFactory* factory, IDispatch* outputColl, IUnknown* boundary) {
    // Fetched before any factory is asked for, so a collection that cannot supply it fails the
    // request before a surface is begun.
    const auto rm = resource_manager(outputColl);
    com_ptr<host::PlaneFactory> planes;
    hcall(present(factory)->GetPlaneFactory(planes.put()));
    com_ptr<host::PlaneSurface> plane;
    hcall(present(planes)->PlaneFromBoundary(rm.get(), boundary, plane.put()));
    return plane;
}

com_ptr<host::RuledSurface> ruled_between(host::ShapeFactory* factory, IDispatch* outputColl, IUnknown* first,
                                          IUnknown* second, bool capped) {
    const auto rm = resource_manager(outputColl);
    com_ptr<host::RuledSurfaceFactory> ruled;
    hcall(present(factory)->GetRuledSurfaceFactory(ruled.put()));
    com_ptr<host::RuledSurface> surface;
    // VARIANT_TRUE is -1, not 1, so the bool is mapped explicitly instead of being cast.
    const platform::VARIANT_BOOL cap = capped ? platform::VARIANT_TRUE : platform::VARIANT_FALSE;
    hcall(present(ruled)->RuledSurfaceBetween(rm.get(), first, second, cap, surface.put()));
    return surface;
}

double input_double(const VARIANT& arrayOfInputs, std::int32_t index) {
    // The temporary wrapper lives until the end of the full expression, so the array stays
    // attached while the element is read and converted. Element 1 is the part, so the first number
    // is at index 2.
    return BorrowedArray(arrayOfInputs)->get_variant(index).as_double();
}

com_ptr<host::CatalogPart> input_part(const VARIANT& arrayOfInputs) {
    return BorrowedArray(arrayOfInputs)->get_variant(1).as<host::CatalogPart>();
}

Bstr output_name(const VARIANT& arrayOfOutputs, std::int32_t index) {
    // Output names are stored as strings directly, not as variants like the inputs, hence the
    // different accessor.
    return BorrowedArray(arrayOfOutputs)->get_bstr(index);
}

com_ptr<host::CableTrayPartData> part_data(const com_ptr<host::CatalogPart>& part) {
    return part.as<host::CableTrayPartData>();
}

double part_value(const com_ptr<host::CableTrayPartData>& data, PartDoubleRead read) {
    double value = 0;
    // `read` points to one of the getters of the part data, so a single function serves them all.
    // The pointer is dereferenced first because `.*` needs the object itself.
    hcall(((*data).*read)(&value));
    return value;
}

// Asks the part for its data interface on each call; to read several values, get part_data once
// and use the other overload.
double part_value(const com_ptr<host::CatalogPart>& part, PartDoubleRead read) {
    return part_value(part_data(part), read);
}

// The host gives 32 bits but callers work with 16: a code of 40000 exceeds 32767 and fails the
// request instead of wrapping to a negative code.
std::int16_t read_pdb_code_16(const com_ptr<host::CatalogPart>& part) {
    std::int32_t code = 0;
    hcall(part_data(part)->get_PdbCode(&code));
    return narrow_to_i16(code);
}

double read_port_offset(const com_ptr<host::CatalogPart>& part) noexcept {
    // A part without a port offset is drawn with offset 0: every failure of this read is
    // ignored.
    const auto data = part.try_as<host::CableTrayPartData>();
    // Returns a literal 0 on failure, so a value the getter wrote before failing is not used. The
    // result is tested directly because an exception leaving this noexcept function would end the
    // process.
    double offset = 0;
    if (!data || platform::FAILED(data->get_PartPortOffset(&offset))) return 0;
    return offset;
}

com_ptr<IUnknown> resource_manager(IDispatch* outputColl) {
    return late_get(present(outputColl), host::names::ResourceManager).as_unknown();
}

void add_output(IDispatch* outputColl, std::u16string_view name, IUnknown* object) {
    // An output computed from a failed operation is never handed over: the arithmetic so far
    // is tested before the call, not only after it.
    check_fp();
    late_call(present(outputColl), host::names::AddOutput, {Variant(name), Variant(object)});
}

}  // namespace symbols
