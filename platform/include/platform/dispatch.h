// Late binding: a table-driven way for a class to offer members by name, and the helpers
// through which callers invoke members by name.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/com_ptr.h"
#include "platform/variant.h"

namespace platform {

// The arguments of one late-bound call as the callee sees them.
class DispArgs {
public:
    DispArgs(DISPPARAMS* params, std::uint16_t flags) : params_(params), flags_(flags) {}
    std::uint32_t count() const { return params_ ? params_->cArgs : 0; }
    std::uint16_t flags() const { return flags_; }
    // DISP_E_BADPARAMCOUNT unless exactly `n` arguments were passed.
    void expect(std::uint32_t n) const;
    // Argument i (0-based), following a reference: the caller's own variant when it was
    // passed by reference, so that assign()ing to it changes the caller's variable.
    VARIANT& operator[](std::uint32_t i) const;
    bool by_ref(std::uint32_t i) const;
    // The value of a property write: the last argument.
    VARIANT& value() const { return (*this)[count() - 1]; }

    double number(std::uint32_t i) const { return view(i).as_double(); }
    std::int32_t i4(std::uint32_t i) const { return view(i).as_i4(); }
    std::int16_t i2(std::uint32_t i) const { return view(i).as_i2(); }
    bool boolean(std::uint32_t i) const { return view(i).as_bool(); }
    Bstr text(std::uint32_t i) const { return view(i).as_bstr(); }
    com_ptr<IUnknown> object(std::uint32_t i) const { return view(i).as_unknown(); }

private:
    VariantView view(std::uint32_t i) const { return VariantView((*this)[i]); }
    DISPPARAMS* params_;
    std::uint16_t flags_;
};

// One member offered by name. Each of the three functions may be absent; a property offers
// `get` and/or `put`, a method `method`. Functions throw ComError to fail.
template <class T>
struct DispatchMember {
    std::u16string_view name;
    void (*method)(T& self, const DispArgs& args, Variant& result) = nullptr;
    void (*get)(T& self, const DispArgs& args, Variant& result) = nullptr;
    void (*put)(T& self, const DispArgs& args) = nullptr;
};

template <class T>
DispatchMember<T> dispatch_method(std::u16string_view name, void (*fn)(T&, const DispArgs&, Variant&)) {
    return {name, fn, nullptr, nullptr};
}
template <class T>
DispatchMember<T> dispatch_property(std::u16string_view name, void (*get)(T&, const DispArgs&, Variant&),
                                    void (*put)(T&, const DispArgs&) = nullptr) {
    return {name, nullptr, get, put};
}

template <class T>
using DispatchTable = std::vector<DispatchMember<T>>;

// The IDispatch methods over a table; `implements` uses these.
template <class T>
HRESULT dispatch_find(const DispatchTable<T>& table, const WCHAR* name, std::uint32_t length, DISPID* id) noexcept {
    if (!id) return E_POINTER;
    const std::u16string_view wanted(name ? name : u"", name ? length : 0);
    for (std::size_t i = 0; i < table.size(); ++i)
        if (equals_ignore_case(table[i].name, wanted)) return *id = static_cast<DISPID>(i + 1), S_OK;
    return DISP_E_UNKNOWNNAME;
}

template <class T>
HRESULT dispatch_invoke(const DispatchTable<T>& table, T& self, DISPID id, std::uint16_t flags, DISPPARAMS* params,
                        VARIANT* result) noexcept {
    if (id < 1 || static_cast<std::size_t>(id) > table.size()) return DISP_E_MEMBERNOTFOUND;
    const DispatchMember<T>& m = table[static_cast<std::size_t>(id - 1)];
    return boundary([&]() -> HRESULT {
        const DispArgs args(params, flags);
        Variant out;
        if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) && m.put) {
            if (args.count() == 0) return DISP_E_BADPARAMCOUNT;
            m.put(self, args);
        } else if ((flags & DISPATCH_METHOD) && m.method) {
            m.method(self, args, out);
        } else if ((flags & DISPATCH_PROPERTYGET) && m.get) {
            m.get(self, args, out);
        } else {
            return DISP_E_MEMBERNOTFOUND;
        }
        if (result) {
            VariantClear(result);
            *result = out.detach();
        }
        return S_OK;
    });
}

// ---- callers ----

// Calls member `name` of `object` with `flags`, arguments in call order. Returns the
// failing code, or S_OK with `result` (may be null) set.
HRESULT try_invoke(IDispatch* object, std::u16string_view name, std::uint16_t flags, std::vector<Variant>& args,
                   VARIANT* result);

// The same, throwing ComError on failure.
Variant invoke(IDispatch* object, std::u16string_view name, std::uint16_t flags, std::vector<Variant> args);

// The dispatch interface of any object (E_NOINTERFACE when it has none).
com_ptr<IDispatch> dispatch_of(IUnknown* object);
template <class I>
com_ptr<IDispatch> dispatch_of(const com_ptr<I>& object) {
    if constexpr (std::is_base_of_v<IDispatch, I>) {
        if (!object) throw_hresult(E_POINTER, "no object");
        return com_ptr<IDispatch>(static_cast<IDispatch*>(object.get()));
    } else {
        return object.template as<IDispatch>();
    }
}

// obj.name(args...) as a method call.
template <class Object>
Variant call_method(const Object& object, std::u16string_view name, std::vector<Variant> args = {}) {
    return invoke(dispatch_of(object).get(), name, DISPATCH_METHOD, std::move(args));
}
// The value of property `name`.
template <class Object>
Variant get_property(const Object& object, std::u16string_view name) {
    return invoke(dispatch_of(object).get(), name, DISPATCH_PROPERTYGET, {});
}
// Sets property `name` to `value`.
template <class Object>
void put_property(const Object& object, std::u16string_view name, Variant value) {
    std::vector<Variant> args;
    args.push_back(std::move(value));
    invoke(dispatch_of(object).get(), name, DISPATCH_PROPERTYPUT, std::move(args));
}

}  // namespace platform
