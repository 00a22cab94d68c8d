// Result codes of the component model: 32-bit values whose sign bit marks a failure.
#pragma once

#include <cstdint>

namespace platform {

using HRESULT = std::int32_t;

// Takes the bits unsigned because a failure such as 0x80004005 exceeds the int32_t range; the cast
// keeps the bit pattern, so that value becomes -2147467259.
constexpr HRESULT make_hresult(std::uint32_t bits) { return static_cast<HRESULT>(bits); }

inline constexpr HRESULT S_OK = 0;
// A success code that is not zero: SUCCEEDED accepts it, while a comparison with S_OK does not.
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = make_hresult(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = make_hresult(0x80004002u);
inline constexpr HRESULT E_POINTER = make_hresult(0x80004003u);
inline constexpr HRESULT E_ABORT = make_hresult(0x80004004u);
inline constexpr HRESULT E_FAIL = make_hresult(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = make_hresult(0x8000FFFFu);
// In the 0x8007xxxx codes the low 16 bits hold a Win32 error number, here 5; 0x8007000E below
// carries 14 and 0x80070057 carries 87.
inline constexpr HRESULT E_ACCESSDENIED = make_hresult(0x80070005u);
inline constexpr HRESULT E_OUTOFMEMORY = make_hresult(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = make_hresult(0x80070057u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = make_hresult(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = make_hresult(0x80040111u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = make_hresult(0x80040154u);
inline constexpr HRESULT REGDB_E_READREGDB = make_hresult(0x80040150u);
inline constexpr HRESULT REGDB_E_WRITEREGDB = make_hresult(0x80040151u);
inline constexpr HRESULT REGDB_E_KEYMISSING = make_hresult(0x80040152u);
inline constexpr HRESULT REGDB_E_INVALIDVALUE = make_hresult(0x80040153u);
inline constexpr HRESULT SELFREG_E_CLASS = make_hresult(0x80040201u);
inline constexpr HRESULT SELFREG_E_TYPELIB = make_hresult(0x80040200u);
inline constexpr HRESULT CO_E_DLLNOTFOUND = make_hresult(0x800401F8u);
inline constexpr HRESULT CO_E_ERRORINDLL = make_hresult(0x800401F9u);
// dispatch_invoke returns this for an id outside 1 to the table size, and also when the member has
// no function matching the call flags; a failed name lookup in dispatch_find gives
// DISP_E_UNKNOWNNAME instead.
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = make_hresult(0x80020003u);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = make_hresult(0x80020004u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = make_hresult(0x80020005u);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = make_hresult(0x80020006u);
inline constexpr HRESULT DISP_E_BADVARTYPE = make_hresult(0x80020008u);
inline constexpr HRESULT DISP_E_EXCEPTION = make_hresult(0x80020009u);
inline constexpr HRESULT DISP_E_OVERFLOW = make_hresult(0x8002000Au);
inline constexpr HRESULT DISP_E_BADINDEX = make_hresult(0x8002000Bu);
inline constexpr HRESULT DISP_E_ARRAYISLOCKED = make_hresult(0x8002000Du);
// dispatch_invoke returns this for a property write without arguments, before DispArgs::value()
// could compute count() - 1 from zero and wrap around.
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = make_hresult(0x8002000Eu);
inline constexpr HRESULT TYPE_E_CANTLOADLIBRARY = make_hresult(0x80029C4Au);

// Tests the sign alone, so codes not listed above are classified too.
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }

}  // namespace platform
