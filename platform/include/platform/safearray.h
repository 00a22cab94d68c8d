// Safe arrays: arrays of one or more dimensions, each with its own lower bound, whose every
// access is checked against the bounds. A null SAFEARRAY* is an array that was never sized:
// it has no elements and every index into it fails.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/variant.h"

namespace platform {

struct SAFEARRAYBOUND {
    std::uint32_t cElements = 0;
    std::int32_t lLbound = 0;
};

// Elements are stored with the first index varying fastest. `rgsabound[0]` is the first
// dimension.
struct SAFEARRAY {
    std::uint16_t cDims = 0;
    VARTYPE vt = VT_EMPTY;  // element type: VT_VARIANT, VT_BSTR, VT_R8, VT_I4, VT_I2, VT_BOOL, VT_DISPATCH, VT_UNKNOWN
    std::uint32_t cbElements = 0;
    void* pvData = nullptr;
    SAFEARRAYBOUND* rgsabound = nullptr;
};

// nullptr for an unsupported element type, no dimensions or no memory.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, std::uint16_t dims, const SAFEARRAYBOUND* bounds);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, std::int32_t lbound, std::uint32_t count);
HRESULT SafeArrayDestroy(SAFEARRAY* array);  // frees the elements too; nullptr is fine
HRESULT SafeArrayCopy(const SAFEARRAY* array, SAFEARRAY** out);
// Changes the last dimension's bound and count, keeping the elements that remain in range.
HRESULT SafeArrayRedim(SAFEARRAY* array, const SAFEARRAYBOUND* last);
std::uint32_t SafeArrayGetDim(const SAFEARRAY* array);
// Bounds of dimension `dim` (1-based); DISP_E_BADINDEX outside the dimensions or for nullptr.
HRESULT SafeArrayGetLBound(const SAFEARRAY* array, std::uint32_t dim, std::int32_t* bound);
HRESULT SafeArrayGetUBound(const SAFEARRAY* array, std::uint32_t dim, std::int32_t* bound);
// The element's address; DISP_E_BADINDEX when an index lies outside its bounds.
HRESULT SafeArrayPtrOfIndex(const SAFEARRAY* array, const std::int32_t* indices, void** element);
// Copies an element out (strings and variants deep-copied, objects shared) or in.
HRESULT SafeArrayGetElement(const SAFEARRAY* array, const std::int32_t* indices, void* value);
HRESULT SafeArrayPutElement(SAFEARRAY* array, const std::int32_t* indices, const void* value);

// Owns one SAFEARRAY (possibly none, the never-sized array). The typed accessors check the
// element type and the bounds and throw ComError.
class SafeArray {
public:
    SafeArray() = default;
    // A one-dimensional array of `count` elements from `lbound`.
    SafeArray(VARTYPE vt, std::int32_t lbound, std::uint32_t count);
    // An array of several dimensions, each {count, lower bound}.
    SafeArray(VARTYPE vt, std::initializer_list<SAFEARRAYBOUND> bounds);
    static SafeArray attach(SAFEARRAY* array) {
        SafeArray a;
        a.a_ = array;
        return a;
    }
    static SafeArray copy_of(const SAFEARRAY* array);
    // A one-dimensional array of doubles from `lbound`.
    static SafeArray of_doubles(std::int32_t lbound, std::initializer_list<double> values);
    static SafeArray of_doubles(std::int32_t lbound, const std::vector<double>& values);
    SafeArray(const SafeArray& other) : SafeArray(copy_of(other.a_)) {}
    SafeArray(SafeArray&& other) noexcept : a_(std::exchange(other.a_, nullptr)) {}
    SafeArray& operator=(SafeArray other) noexcept {
        std::swap(a_, other.a_);
        return *this;
    }
    ~SafeArray() { SafeArrayDestroy(a_); }

    SAFEARRAY* get() const { return a_; }
    SAFEARRAY* detach() { return std::exchange(a_, nullptr); }
    bool sized() const { return a_ != nullptr; }

    std::int32_t lbound(std::uint32_t dim = 1) const;
    std::int32_t ubound(std::uint32_t dim = 1) const;
    // Number of elements in dimension `dim` (0 for a never-sized array).
    std::uint32_t count(std::uint32_t dim = 1) const;

    // Re-dimensions a one-dimensional array, dropping its contents (or sizing it first).
    void redim(VARTYPE vt, std::int32_t lbound, std::uint32_t count);
    // Re-dimensions the last dimension, keeping the elements still in range. A never-sized
    // array of type `vt` becomes a one-dimensional one.
    void redim_preserve(VARTYPE vt, std::int32_t lbound, std::uint32_t count);

    // One-dimensional access by index.
    Variant get_variant(std::int32_t i) const;
    double get_double(std::int32_t i) const;
    Bstr get_bstr(std::int32_t i) const;
    void put(std::int32_t i, const VARIANT& value);
    void put(std::int32_t i, double value);
    void put(std::int32_t i, std::u16string_view value);
    // The element of a one- or more-dimensional array, by reference.
    template <class T>
    T& at(std::initializer_list<std::int32_t> indices) const {
        return *static_cast<T*>(element_ptr(indices.begin(), indices.size()));
    }

private:
    void* element_ptr(const std::int32_t* indices, std::size_t n) const;
    void expect_type(VARTYPE vt) const;
    SAFEARRAY* a_ = nullptr;
};

}  // namespace platform
