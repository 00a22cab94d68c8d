#include "platform/dispatch.h"

namespace platform {

void DispArgs::expect(std::uint32_t n) const {
    if (count() != n) throw_hresult(DISP_E_BADPARAMCOUNT);
}

VARIANT& DispArgs::operator[](std::uint32_t i) const {
    if (i >= count()) throw_hresult(DISP_E_BADPARAMCOUNT);
    return deref(params_->rgvarg[i]);
}

bool DispArgs::by_ref(std::uint32_t i) const {
    if (i >= count()) throw_hresult(DISP_E_BADPARAMCOUNT);
    // Looks at the argument as passed; operator[] has already followed the reference.
    return (params_->rgvarg[i].vt & VT_BYREF) != 0;
}

HRESULT try_invoke(IDispatch* object, std::u16string_view name, std::uint16_t flags, std::vector<Variant>& args,
                   VARIANT* result) {
    if (!object) return E_POINTER;
    DISPID id = 0;
    HRESULT hr = object->GetIDOfName(name.data(), static_cast<std::uint32_t>(name.size()), &id);
    if (hr == DISP_E_UNKNOWNNAME) return DISP_E_MEMBERNOTFOUND;
    if (FAILED(hr)) return hr;
    // The callee indexes the arguments as an array of VARIANT, which an array of Variant is
    // not: they are lent in one (a plain copy of each, owning nothing) and taken back after
    // the call, with whatever the callee wrote into them. Most calls take a few arguments,
    // which need no allocation.
    constexpr std::size_t kInPlace = 8;
    VARIANT in_place[kInPlace];
    std::vector<VARIANT> more;
    VARIANT* lent = in_place;
    if (args.size() > kInPlace) {
        more.resize(args.size());
        lent = more.data();
    }
    for (std::size_t i = 0; i < args.size(); ++i) lent[i] = args[i];
    DISPPARAMS params{args.empty() ? nullptr : lent, static_cast<std::uint32_t>(args.size())};
    hr = object->Invoke(id, flags, &params, result);
    for (std::size_t i = 0; i < args.size(); ++i) static_cast<VARIANT&>(args[i]) = lent[i];
    return hr;
}

Variant invoke(IDispatch* object, std::u16string_view name, std::uint16_t flags, std::vector<Variant> args) {
    if (!object) throw_hresult(E_POINTER, "no object");
    Variant result;
    check(try_invoke(object, name, flags, args, &result));
    return result;
}

com_ptr<IDispatch> dispatch_of(IUnknown* object) {
    if (!object) throw_hresult(E_POINTER, "no object");
    com_ptr<IDispatch> d;
    check(object->QueryInterface(IDispatch::iid, d.put_void()));
    return d;
}

}  // namespace platform
