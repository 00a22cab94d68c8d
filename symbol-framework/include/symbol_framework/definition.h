// The definition class of a symbol library: its tables, and the operations of
// IJDUserSymbolServices through which the host declares the symbol and asks for an aspect to
// be drawn. A library supplies a SymbolLibrary (names, rows, identifiers, its two aspect
// classes); the protocol is written here once.
#pragma once

#include <cstdint>
#include <vector>

#include "host_interfaces/host_services.h"
#include "platform/bstr.h"
#include "platform/com_ptr.h"
#include "platform/exports.h"
#include "platform/implements.h"

namespace symbols {

// ---- constants handed to the host ----
inline constexpr std::int32_t InputOptionWord = 264;
inline constexpr std::int32_t DefaultValueType = 2;
inline constexpr std::int32_t RepresentationOptionWord = 16;
inline constexpr std::int32_t OutputOptionWord = 0;
inline constexpr std::int32_t AspectHandlerOptionWord = 1;
inline constexpr std::int32_t AspectHandlerSecondOptionWord = 512;
inline constexpr std::int32_t DefinitionOptionWord = 256;
inline constexpr std::int32_t PhysicalAspectMask = 1;
inline constexpr std::int32_t OperationAspectMask = 64;
inline constexpr std::int32_t AspectOptionWord = 8192;

// ---- records ----
struct InputDef {
    platform::Bstr Name;
    platform::Bstr Description;
    std::int32_t OptionWord = 0;
    double DefaultValue = 0;
};
struct OutputDef {
    platform::Bstr Name;
    platform::Bstr Description;
    std::int32_t OptionWord = 0;
    std::int32_t AspectMask = 0;
};
struct AspectDef {
    platform::Bstr Name;
    platform::Bstr Description;
    std::int32_t OptionWord = 0;
    std::int32_t AspectMask = 0;
};

// ---- what a library supplies ----

// One input row: name, description, default value (the option word is always InputOptionWord).
struct InputRow {
    const char16_t* Name;
    const char16_t* Description;
    double DefaultValue;
};
// One output row: name, description, aspect mask.
struct OutputRow {
    const char16_t* Name;
    const char16_t* Description;
    std::int32_t AspectMask;
};

struct SymbolLibrary {
    const char16_t* ProjectName;  // e.g. u"TarnVTeeDownCableTray"
    const char16_t* ClassName;    // e.g. u"CVTDownCableTray"
    platform::IID default_interface;  // the definition class's own dual interface, e.g. _CVTDownCableTray
    std::vector<InputRow> inputs;
    std::vector<OutputRow> outputs;
    platform::CreatorFn create_physical;   // makes a new CPhysical
    platform::CreatorFn create_operation;  // makes a new COperation
};

// Creates the definition class of `library` (the class factory's creator for it).
HRESULT create_definition_class(const SymbolLibrary& library, const platform::IID& iid, void** object) noexcept;

// The member names of the definition class's default interface, in order, with their
// parameter names (for the library's type library).
extern const platform::MemberInfo kDefinitionMembers[5];
// IJDUserSymbolServices as the type library names it.
extern const platform::InterfaceInfo kUserSymbolServicesInterface;
// The type libraries every library imports.
extern const platform::TypeLibReference kStandardImports[2];

}  // namespace symbols
