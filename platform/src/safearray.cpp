/*
 * Arrays of one element type with any number of dimensions, each with its own lower bound, and the
 * SafeArray wrapper over them. Elements lie in one zeroed block with the first dimension varying
 * fastest, and the array owns the strings, object references and variants in it. Writes that copy
 * go through store, and release_elements gives the contents back, so both must agree on what each
 * type owns. Zero bytes mean an empty element throughout, which lets fresh, dropped and
 * half-copied arrays be destroyed alike. The C-style functions return status codes; the wrapper
 * throws for a null array or a wrong type.
 */
#include "platform/safearray.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace platform {

namespace {

// Zero marks an unsupported type, and SafeArrayCreate relies on that to refuse it. A type added
// here also needs a case in store and release_elements if its elements own something.
std::uint32_t element_size(VARTYPE vt) {
    switch (vt) {
        case VT_VARIANT: return sizeof(VARIANT);
        case VT_BSTR: return sizeof(BSTR);
        case VT_R8: return sizeof(double);
        case VT_I4: return sizeof(std::int32_t);
        case VT_I2: return sizeof(std::int16_t);
        case VT_BOOL: return sizeof(VARIANT_BOOL);
        case VT_DISPATCH:
        case VT_UNKNOWN: return sizeof(void*);
        default: return 0;
    }
}

std::size_t total_elements(const SAFEARRAY* a) {
    std::size_t n = 1;
    for (std::uint16_t d = 0; d < a->cDims; ++d) n *= a->rgsabound[d].cElements;
    return n;
}

// Frees what elements [from, to) own, leaving them zeroed.
void release_elements(SAFEARRAY* a, std::size_t from, std::size_t to) {
    auto* base = static_cast<unsigned char*>(a->pvData);
    for (std::size_t i = from; i < to; ++i) {
        void* e = base + i * a->cbElements;
        switch (a->vt) {
            case VT_VARIANT: VariantClear(static_cast<VARIANT*>(e)); break;
            case VT_BSTR: SysFreeString(*static_cast<BSTR*>(e)); break;
            case VT_DISPATCH:
            case VT_UNKNOWN:
                if (auto* u = *static_cast<IUnknown**>(e)) u->Release();
                break;
            default: break;
        }
    }
    // Clearing the bytes keeps a released string or reference from being released again if the
    // elements stay in the array.
    if (to > from) std::memset(base + from * a->cbElements, 0, (to - from) * a->cbElements);
}

// Stores a copy of `value` into the zeroed or old element `e`.
HRESULT store(VARTYPE vt, void* e, const void* value) {
    switch (vt) {
        case VT_VARIANT: return VariantCopy(static_cast<VARIANT*>(e), static_cast<const VARIANT*>(value));
        case VT_BSTR: {
            // value points to a BSTR variable, not to the characters. A null string is stored as
            // null, not as an empty string.
            const WCHAR* src = *static_cast<const BSTR*>(value);
            BSTR copy = src ? SysAllocStringLen(src, SysStringLen(src)) : nullptr;
            if (src && !copy) return E_OUTOFMEMORY;
            // The old string goes only after the copy exists, so a failed allocation leaves the
            // element as it was, and value may be the element itself.
            SysFreeString(*static_cast<BSTR*>(e));
            *static_cast<BSTR*>(e) = copy;
            return S_OK;
        }
        case VT_DISPATCH:
        case VT_UNKNOWN: {
            auto* u = *static_cast<IUnknown* const*>(value);
            // AddRef comes before Release: if both are the same object and the element holds its
            // last reference, the other order would destroy it.
            if (u) u->AddRef();
            if (auto* old = *static_cast<IUnknown**>(e)) old->Release();
            *static_cast<IUnknown**>(e) = u;
            return S_OK;
        }
        default: std::memcpy(e, value, element_size(vt)); return S_OK;
    }
}

}  // namespace

// Returns null both for bad arguments and for lack of memory; the wrapper's constructors tell the
// two apart afterwards. The bounds are copied, so the caller's array need not outlive the call.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, std::uint16_t dims, const SAFEARRAYBOUND* bounds) {
    const std::uint32_t size = element_size(vt);
    if (size == 0 || dims == 0 || !bounds) return nullptr;
    auto* a = static_cast<SAFEARRAY*>(std::calloc(1, sizeof(SAFEARRAY)));
    if (!a) return nullptr;
    a->rgsabound = static_cast<SAFEARRAYBOUND*>(std::calloc(dims, sizeof(SAFEARRAYBOUND)));
    if (!a->rgsabound) {
        std::free(a);
        return nullptr;
    }
    a->cDims = dims;
    a->vt = vt;
    a->cbElements = size;
    std::memcpy(a->rgsabound, bounds, dims * sizeof(SAFEARRAYBOUND));
    const std::size_t n = total_elements(a);
    // An array with no elements keeps pvData null. The index check refuses every index into it, so
    // the pointer is not used.
    if (n) {
        a->pvData = std::calloc(n, size);
        if (!a->pvData) {
            std::free(a->rgsabound);
            std::free(a);
            return nullptr;
        }
    }
    return a;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, std::int32_t lbound, std::uint32_t count) {
    const SAFEARRAYBOUND bound{count, lbound};
    return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* a) {
    if (!a) return S_OK;
    // What the elements own has to be released while the bounds and the data are still there.
    if (a->pvData) release_elements(a, 0, total_elements(a));
    std::free(a->pvData);
    std::free(a->rgsabound);
    std::free(a);
    return S_OK;
}

HRESULT SafeArrayCopy(const SAFEARRAY* a, SAFEARRAY** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Copying a null array succeeds and gives null.
    if (!a) return S_OK;
    SAFEARRAY* c = SafeArrayCreate(a->vt, a->cDims, a->rgsabound);
    if (!c) return E_OUTOFMEMORY;
    const std::size_t n = total_elements(a);
    for (std::size_t i = 0; i < n; ++i) {
        // The new elements are zeroed, so store finds nothing old to release in them.
        const HRESULT hr = store(a->vt, static_cast<unsigned char*>(c->pvData) + i * a->cbElements,
                                 static_cast<const unsigned char*>(a->pvData) + i * a->cbElements);
        if (FAILED(hr)) {
            // The elements copied so far are released and the rest are still zero, so the partial
            // copy can be destroyed as a whole.
            SafeArrayDestroy(c);
            return hr;
        }
    }
    *out = c;
    return S_OK;
}

// Changes only the last dimension, its lower bound included. Elements keep their position in
// memory, so a new lower bound renumbers them.
HRESULT SafeArrayRedim(SAFEARRAY* a, const SAFEARRAYBOUND* last) {
    if (!a || !last) return E_INVALIDARG;
    const std::size_t old_n = total_elements(a);
    SAFEARRAYBOUND& b = a->rgsabound[a->cDims - 1];
    // Elements are laid out with the last dimension slowest, so its slices are contiguous:
    // growing appends zeroed slices, shrinking drops trailing ones.
    std::size_t per_slice = 1;
    for (std::uint16_t d = 0; d + 1 < a->cDims; ++d) per_slice *= a->rgsabound[d].cElements;
    // With bounds of 3 and 4 elements and a new last count of 2, per_slice is 3 and new_n is 6, so
    // elements 6 to 11 of the old 12 are released.
    const std::size_t new_n = per_slice * last->cElements;
    if (new_n < old_n) release_elements(a, new_n, old_n);
    void* data = nullptr;
    if (new_n) {
        // For an array that had no elements pvData is null, and realloc then allocates. On failure
        // the old block and bounds stay in force, which is why dropped elements had to be zeroed
        // first.
        data = std::realloc(a->pvData, new_n * a->cbElements);
        if (!data) return E_OUTOFMEMORY;
        if (new_n > old_n)
            std::memset(static_cast<unsigned char*>(data) + old_n * a->cbElements, 0, (new_n - old_n) * a->cbElements);
    } else {
        std::free(a->pvData);
    }
    a->pvData = data;
    // The bounds change last, once the block matches them.
    b = *last;
    return S_OK;
}

std::uint32_t SafeArrayGetDim(const SAFEARRAY* a) { return a ? a->cDims : 0; }

HRESULT SafeArrayGetLBound(const SAFEARRAY* a, std::uint32_t dim, std::int32_t* bound) {
    if (!bound) return E_POINTER;
    // Dimensions are counted from 1 here, while rgsabound starts at 0.
    if (!a || dim < 1 || dim > a->cDims) return DISP_E_BADINDEX;
    *bound = a->rgsabound[dim - 1].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(const SAFEARRAY* a, std::uint32_t dim, std::int32_t* bound) {
    if (!bound) return E_POINTER;
    if (!a || dim < 1 || dim > a->cDims) return DISP_E_BADINDEX;
    const auto& b = a->rgsabound[dim - 1];
    *bound = static_cast<std::int32_t>(static_cast<std::int64_t>(b.lLbound) + b.cElements - 1);
    return S_OK;
}

// Expects one index per dimension, first dimension first, and returns a pointer into the array's
// own storage; that pointer is good only until the array is resized or destroyed.
HRESULT SafeArrayPtrOfIndex(const SAFEARRAY* a, const std::int32_t* indices, void** element) {
    if (!element) return E_POINTER;
    *element = nullptr;
    if (!a || !indices) return DISP_E_BADINDEX;
    std::size_t offset = 0;
    std::size_t stride = 1;
    for (std::uint16_t d = 0; d < a->cDims; ++d) {
        const auto& b = a->rgsabound[d];
        const std::int64_t i = static_cast<std::int64_t>(indices[d]) - b.lLbound;
        if (i < 0 || i >= static_cast<std::int64_t>(b.cElements)) return DISP_E_BADINDEX;
        // With 3 and 4 elements and lower bounds of 0, indices (1, 2) give 1 * 1 + 2 * 3 = 7.
        offset += static_cast<std::size_t>(i) * stride;
        stride *= b.cElements;
    }
    *element = static_cast<unsigned char*>(a->pvData) + offset * a->cbElements;
    return S_OK;
}

HRESULT SafeArrayGetElement(const SAFEARRAY* a, const std::int32_t* indices, void* value) {
    if (!value) return E_POINTER;
    void* e = nullptr;
    const HRESULT hr = SafeArrayPtrOfIndex(a, indices, &e);
    if (FAILED(hr)) return hr;
    // The destination is treated as uninitialised, as the caller's out-parameter.
    std::memset(value, 0, a->cbElements);
    if (a->vt == VT_VARIANT) VariantInit(static_cast<VARIANT*>(value));
    // The caller gets its own copy and must release a string, object or variant received this way.
    return store(a->vt, value, e);
}

// Stores a copy and releases the old element; the caller keeps what value refers to. The
// pointed-to variable must have the array's element type, as nothing here checks it.
HRESULT SafeArrayPutElement(SAFEARRAY* a, const std::int32_t* indices, const void* value) {
    if (!value) return E_POINTER;
    void* e = nullptr;
    const HRESULT hr = SafeArrayPtrOfIndex(a, indices, &e);
    if (FAILED(hr)) return hr;
    return store(a->vt, e, value);
}

// ---- SafeArray ----

SafeArray::SafeArray(VARTYPE vt, std::int32_t lbound, std::uint32_t count) {
    a_ = SafeArrayCreateVector(vt, lbound, count);
    // Creation gives null for either cause, so the element size is asked again to tell an
    // unsupported type from lack of memory.
    if (!a_) throw_hresult(element_size(vt) ? E_OUTOFMEMORY : DISP_E_BADVARTYPE);
}

SafeArray::SafeArray(VARTYPE vt, std::initializer_list<SAFEARRAYBOUND> bounds) {
    a_ = SafeArrayCreate(vt, static_cast<std::uint16_t>(bounds.size()), bounds.begin());
    if (!a_) throw_hresult(element_size(vt) && bounds.size() ? E_OUTOFMEMORY : E_INVALIDARG);
}

SafeArray SafeArray::copy_of(const SAFEARRAY* array) {
    SafeArray r;
    check(SafeArrayCopy(array, &r.a_));
    return r;
}

SafeArray SafeArray::of_doubles(std::int32_t lbound, std::initializer_list<double> values) {
    return of_doubles(lbound, std::vector<double>(values));
}

SafeArray SafeArray::of_doubles(std::int32_t lbound, const std::vector<double>& values) {
    SafeArray r(VT_R8, lbound, static_cast<std::uint32_t>(values.size()));
    // An array with no values has a null pvData, so the copy is skipped.
    if (!values.empty()) std::memcpy(r.a_->pvData, values.data(), values.size() * sizeof(double));
    return r;
}

std::int32_t SafeArray::lbound(std::uint32_t dim) const {
    std::int32_t b = 0;
    check(SafeArrayGetLBound(a_, dim, &b));
    return b;
}

std::int32_t SafeArray::ubound(std::uint32_t dim) const {
    std::int32_t b = 0;
    check(SafeArrayGetUBound(a_, dim, &b));
    return b;
}

std::uint32_t SafeArray::count(std::uint32_t dim) const {
    if (!a_) return 0;
    if (dim < 1 || dim > a_->cDims) throw_hresult(DISP_E_BADINDEX);
    return a_->rgsabound[dim - 1].cElements;
}

// The new array is built before the old one is replaced, so a failed allocation leaves the old one
// in place.
void SafeArray::redim(VARTYPE vt, std::int32_t lbound, std::uint32_t count) { *this = SafeArray(vt, lbound, count); }

void SafeArray::redim_preserve(VARTYPE vt, std::int32_t lbound, std::uint32_t count) {
    // With no array yet there is nothing to preserve, so this allocates a fresh one.
    if (!a_) return redim(vt, lbound, count);
    if (a_->vt != vt) throw_hresult(DISP_E_TYPEMISMATCH);
    const SAFEARRAYBOUND last{count, lbound};
    check(SafeArrayRedim(a_, &last));
}

void* SafeArray::element_ptr(const std::int32_t* indices, std::size_t n) const {
    // SafeArrayPtrOfIndex reads one index per dimension without knowing how many were given; this
    // test keeps it inside the caller's list. It also makes the one-index accessors refuse arrays
    // of several dimensions.
    if (!a_ || n != a_->cDims) throw_hresult(DISP_E_BADINDEX);
    void* e = nullptr;
    check(SafeArrayPtrOfIndex(a_, indices, &e));
    return e;
}

void SafeArray::expect_type(VARTYPE vt) const {
    if (!a_) throw_hresult(DISP_E_BADINDEX);
    if (a_->vt != vt) throw_hresult(DISP_E_TYPEMISMATCH);
}

// The result is independent of the array: strings and variants are copied, and objects get a
// reference of their own.
Variant SafeArray::get_variant(std::int32_t i) const {
    if (!a_) throw_hresult(DISP_E_BADINDEX);
    void* e = element_ptr(&i, 1);
    switch (a_->vt) {
        case VT_VARIANT: return Variant(*static_cast<VARIANT*>(e));
        case VT_BSTR: return Variant(view(*static_cast<BSTR*>(e)));
        case VT_R8: return Variant(*static_cast<double*>(e));
        case VT_I4: return Variant(*static_cast<std::int32_t*>(e));
        case VT_I2: return Variant(*static_cast<std::int16_t*>(e));
        case VT_BOOL: return Variant(*static_cast<VARIANT_BOOL*>(e) != VARIANT_FALSE);
        case VT_DISPATCH: return Variant(*static_cast<IDispatch**>(e));
        // Of the types element_size accepts, only VT_UNKNOWN is left here.
        default: return Variant(*static_cast<IUnknown**>(e));
    }
}

double SafeArray::get_double(std::int32_t i) const {
    // Doubles are read directly; other types take the slower way through a Variant and its
    // conversion rules.
    if (a_ && a_->vt == VT_R8) return *static_cast<double*>(element_ptr(&i, 1));
    return get_variant(i).as_double();
}

Bstr SafeArray::get_bstr(std::int32_t i) const {
    if (a_ && a_->vt == VT_BSTR) return Bstr(view(*static_cast<BSTR*>(element_ptr(&i, 1))));
    return get_variant(i).as_bstr();
}

void SafeArray::put(std::int32_t i, const VARIANT& value) {
    expect_type(VT_VARIANT);
    check(store(VT_VARIANT, element_ptr(&i, 1), &value));
}

void SafeArray::put(std::int32_t i, double value) {
    if (!a_) throw_hresult(DISP_E_BADINDEX);
    // Variant elements take any kind of value, so the number is wrapped; other element types must
    // match exactly, and a VT_I4 array refuses a double.
    if (a_->vt == VT_VARIANT) return put(i, Variant(value));
    expect_type(VT_R8);
    *static_cast<double*>(element_ptr(&i, 1)) = value;
}

void SafeArray::put(std::int32_t i, std::u16string_view value) {
    if (!a_) throw_hresult(DISP_E_BADINDEX);
    if (a_->vt == VT_VARIANT) return put(i, Variant(value));
    expect_type(VT_BSTR);
    // The copy is made and the index checked before the old string is freed, so an exception from
    // either leaves the element untouched.
    Bstr copy(value);
    BSTR& slot = *static_cast<BSTR*>(element_ptr(&i, 1));
    SysFreeString(slot);
    // The array takes over the string, so no second copy is made.
    slot = copy.detach();
}

}  // namespace platform
