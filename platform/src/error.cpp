/*
 * Carries HRESULT failures across code that uses exceptions. throw_hresult raises a ComError
 * holding the code and a message, and to_hresult turns whatever is in flight back into a code at a
 * boundary that must not throw. The name table serves only the readable text.
 */
#include "platform/error.h"

#include <cstdio>
#include <new>

namespace platform {

namespace {
struct Named {
    HRESULT code;
    const char* name;
};
constexpr Named kNames[] = {
    {S_OK, "S_OK"},
    {S_FALSE, "S_FALSE"},
    {E_NOTIMPL, "E_NOTIMPL"},
    {E_NOINTERFACE, "E_NOINTERFACE"},
    {E_POINTER, "E_POINTER"},
    {E_ABORT, "E_ABORT"},
    {E_FAIL, "E_FAIL"},
    {E_UNEXPECTED, "E_UNEXPECTED"},
    {E_ACCESSDENIED, "E_ACCESSDENIED"},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
    {E_INVALIDARG, "E_INVALIDARG"},
    {CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION"},
    {CLASS_E_CLASSNOTAVAILABLE, "CLASS_E_CLASSNOTAVAILABLE"},
    {REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG"},
    {REGDB_E_READREGDB, "REGDB_E_READREGDB"},
    {REGDB_E_WRITEREGDB, "REGDB_E_WRITEREGDB"},
    {REGDB_E_KEYMISSING, "REGDB_E_KEYMISSING"},
    {REGDB_E_INVALIDVALUE, "REGDB_E_INVALIDVALUE"},
    {SELFREG_E_CLASS, "SELFREG_E_CLASS"},
    {SELFREG_E_TYPELIB, "SELFREG_E_TYPELIB"},
    {CO_E_DLLNOTFOUND, "CO_E_DLLNOTFOUND"},
    {CO_E_ERRORINDLL, "CO_E_ERRORINDLL"},
    {DISP_E_MEMBERNOTFOUND, "DISP_E_MEMBERNOTFOUND"},
    {DISP_E_PARAMNOTFOUND, "DISP_E_PARAMNOTFOUND"},
    {DISP_E_TYPEMISMATCH, "DISP_E_TYPEMISMATCH"},
    {DISP_E_UNKNOWNNAME, "DISP_E_UNKNOWNNAME"},
    {DISP_E_BADVARTYPE, "DISP_E_BADVARTYPE"},
    {DISP_E_EXCEPTION, "DISP_E_EXCEPTION"},
    {DISP_E_OVERFLOW, "DISP_E_OVERFLOW"},
    {DISP_E_BADINDEX, "DISP_E_BADINDEX"},
    {DISP_E_ARRAYISLOCKED, "DISP_E_ARRAYISLOCKED"},
    {DISP_E_BADPARAMCOUNT, "DISP_E_BADPARAMCOUNT"},
    {TYPE_E_CANTLOADLIBRARY, "TYPE_E_CANTLOADLIBRARY"},
};
}  // namespace

std::string describe_hresult(HRESULT hr) {
    char text[16];
    // Ten characters and the terminator fit the buffer. A known code gets its name appended, as in
    // "0x00000000 (S_OK)"; an unknown one stays a bare number.
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    for (const auto& n : kNames)
        if (n.code == hr) return std::string(text) + " (" + n.name + ")";
    return text;
}

// An empty message is replaced by the description of the code.
ComError::ComError(HRESULT code, std::string message)
    : code_(code), message_(message.empty() ? describe_hresult(code) : std::move(message)) {}

void throw_hresult(HRESULT hr, std::string message) { throw ComError(hr, std::move(message)); }

HRESULT to_hresult() noexcept {
    try {
        // Rethrows the current exception to sort it by type, so this must be called from inside a
        // catch handler; with no exception active, the bare throw ends the program.
        throw;
    } catch (const ComError& e) {
        // A ComError can carry a success code; passing that on would make the failure look like
        // success.
        return FAILED(e.code()) ? e.code() : E_FAIL;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

}  // namespace platform
