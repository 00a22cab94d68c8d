// The host's symbol-definition services: the entity that a definition class fills with its
// inputs, representations (with their outputs) and aspect handlers.
#pragma once

#include <cstdint>

#include "host_interfaces/symbol_services.h"

namespace host {

using platform::guid;
using std::int32_t;

#define HOST_INTERFACE_END(Name) \
protected:                      \
    ~Name() = default;

struct DefinitionInputs;
struct DefinitionRepresentations;
struct DefinitionAspectHandlers;
struct InputParameter;
struct InputDefaultValue;
struct RepresentationEntry;
struct OutputEntry;
struct AspectHandlerEntry;

// Created by class id, used by name: "CreateEntity"(1 as a 32-bit integer, the connection by
// reference) returns a new object that offers SymbolDefinitionEntity.
inline constexpr platform::CLSID CLSID_DefinitionEntityFactory = guid("{5BAB6D25-6727-11D1-BE0C-080036B88703}");

struct SymbolDefinitionEntity : IUnknown {
    static constexpr platform::IID iid = guid("{5BAB6D22-6727-11D1-BE0C-080036B88703}");
    virtual HRESULT GetInputs(DefinitionInputs** list) noexcept = 0;
    virtual HRESULT GetRepresentations(DefinitionRepresentations** list) noexcept = 0;
    virtual HRESULT GetAspectHandlers(DefinitionAspectHandlers** list) noexcept = 0;
    virtual HRESULT put_Name(BSTR value) noexcept = 0;
    virtual HRESULT put_ProgrammaticId(BSTR value) noexcept = 0;
    virtual HRESULT get_ProgrammaticId(BSTR* value) noexcept = 0;
    virtual HRESULT put_CodeBase(BSTR value) noexcept = 0;
    virtual HRESULT put_OptionWord(int32_t value) noexcept = 0;
    HOST_INTERFACE_END(SymbolDefinitionEntity)
};

struct DefinitionInputs : IUnknown {
    static constexpr platform::IID iid = guid("{719029C1-6D66-11D1-BE14-080036B88703}");
    virtual HRESULT Clear() noexcept = 0;
    // Puts the input at the 1-based position that `position` holds as a 16-bit integer.
    virtual HRESULT PlaceInput(InputParameter* input, const VARIANT* position) noexcept = 0;
    HOST_INTERFACE_END(DefinitionInputs)
};

inline constexpr platform::CLSID CLSID_PartInputService = guid("{27A6A604-178B-472F-A65F-6AA4047C0E49}");
struct PartInputService : IUnknown {
    static constexpr platform::IID iid = guid("{637A7B44-AAFB-4DDB-9A5D-18585C2C847D}");
    // Declares input `position` of the definition as the catalog part.
    virtual HRESULT DeclarePartInput(SymbolDefinitionEntity* definition, int32_t position) noexcept = 0;
    HOST_INTERFACE_END(PartInputService)
};

inline constexpr platform::CLSID CLSID_InputParameter = guid("{437FC968-6C8D-11D1-BE12-080036B88703}");
struct InputParameter : IUnknown {
    static constexpr platform::IID iid = guid("{437FC967-6C8D-11D1-BE12-080036B88703}");
    virtual HRESULT put_Name(BSTR value) noexcept = 0;
    virtual HRESULT put_Description(BSTR value) noexcept = 0;
    virtual HRESULT put_OptionWord(int32_t value) noexcept = 0;
    // The input takes the carrier's value as it is now.
    virtual HRESULT put_DefaultValue(InputDefaultValue* carrier) noexcept = 0;
    HOST_INTERFACE_END(InputParameter)
};

// A default-value carrier; its members "Type" and "uomValue" are used by name.
inline constexpr platform::CLSID CLSID_InputDefaultValue = guid("{A26A1403-6D92-11D1-A664-00A0C98D9DB1}");
struct InputDefaultValue : IDispatch {
    static constexpr platform::IID iid = guid("{A26A1402-6D92-11D1-A664-00A0C98D9DB1}");
    HOST_INTERFACE_END(InputDefaultValue)
};

struct DefinitionRepresentations : IUnknown {
    static constexpr platform::IID iid = guid("{41C04810-72F3-11D1-BE16-080036B88703}");
    virtual HRESULT Clear() noexcept = 0;
    // Takes the entry's values and output list as they are now.
    virtual HRESULT Append(RepresentationEntry* entry) noexcept = 0;
    HOST_INTERFACE_END(DefinitionRepresentations)
};

// Also offers RepresentationOutputs.
inline constexpr platform::CLSID CLSID_RepresentationEntry = guid("{41C04813-72F3-11D1-BE16-080036B88703}");
struct RepresentationEntry : IUnknown {
    static constexpr platform::IID iid = guid("{41C04812-72F3-11D1-BE16-080036B88703}");
    virtual HRESULT put_Name(BSTR value) noexcept = 0;
    virtual HRESULT put_Description(BSTR value) noexcept = 0;
    virtual HRESULT put_OptionWord(int32_t value) noexcept = 0;
    virtual HRESULT put_AspectMask(int32_t value) noexcept = 0;
    HOST_INTERFACE_END(RepresentationEntry)
};

struct RepresentationOutputs : IUnknown {
    static constexpr platform::IID iid = guid("{9FD9980E-605E-11D3-89D2-005004783239}");
    // Takes the entry's values as they are now.
    virtual HRESULT Append(OutputEntry* entry) noexcept = 0;
    HOST_INTERFACE_END(RepresentationOutputs)
};

inline constexpr platform::CLSID CLSID_OutputEntry = guid("{41C04816-72F3-11D1-BE16-080036B88703}");
struct OutputEntry : IUnknown {
    static constexpr platform::IID iid = guid("{41C04814-72F3-11D1-BE16-080036B88703}");
    virtual HRESULT put_Name(BSTR value) noexcept = 0;
    virtual HRESULT put_Description(BSTR value) noexcept = 0;
    virtual HRESULT put_OptionWord(int32_t value) noexcept = 0;
    HOST_INTERFACE_END(OutputEntry)
};

struct DefinitionAspectHandlers : IUnknown {
    static constexpr platform::IID iid = guid("{91909B75-77D0-11D1-A667-00A0C98D9DB1}");
    virtual HRESULT Clear() noexcept = 0;
    virtual HRESULT Append(AspectHandlerEntry* entry) noexcept = 0;
    HOST_INTERFACE_END(DefinitionAspectHandlers)
};

inline constexpr platform::CLSID CLSID_AspectHandlerEntry = guid("{98505A05-8C3E-11D1-A670-00A0C98D9DB1}");
struct AspectHandlerEntry : IUnknown {
    static constexpr platform::IID iid = guid("{98505A04-8C3E-11D1-A670-00A0C98D9DB1}");
    virtual HRESULT put_Name(BSTR value) noexcept = 0;
    virtual HRESULT put_Description(BSTR value) noexcept = 0;
    virtual HRESULT put_OptionWord(int32_t value) noexcept = 0;
    virtual HRESULT put_SecondOptionWord(int32_t value) noexcept = 0;
    // The programmatic id of the component that computes the aspect.
    virtual HRESULT put_HandlerProgrammaticId(BSTR value) noexcept = 0;
    HOST_INTERFACE_END(AspectHandlerEntry)
};

}  // namespace host
