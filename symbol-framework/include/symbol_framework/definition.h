// The definition class of a symbol library: its tables, and the operations of
// IJDUserSymbolServices through which the host declares the symbol and asks for an aspect to
// be drawn. A library supplies a SymbolLibrary (names, rows, identifiers, its two aspect
// classes); the protocol is written here once.
#pragma once

#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "host_interfaces/host_services.h"
#include "platform/bstr.h"
#include "platform/com_ptr.h"
#include "platform/exports.h"
#include "platform/implements.h"
#include "platform/runtime.h"
#include "platform/safearray.h"
#include "symbol_framework/checked_int16.h"
#include "symbol_framework/errors.h"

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

// The definition class of a library. The host reaches it through IJDUserSymbolServices and
// through its own default dual interface (the library's `default_interface`), whose members
// are the five operations by name; both lead to the same procedures below. Every operation
// that can fail reaches the host as E_FAIL.
class SymbolDefinitionClass
    : public platform::implements<SymbolDefinitionClass, host::IJDUserSymbolServices, platform::IDispatch> {
public:
    // Fills the names and the three tables from the library's rows; a table longer than a
    // 16-bit count holds fails the creation.
    explicit SymbolDefinitionClass(const SymbolLibrary& library);
    ~SymbolDefinitionClass() override;

    // ---- members; the names and tables never change after construction ----
    platform::com_ptr<platform::IDispatch> EntityFactory;  // set only while InstanciateDefinition runs
    platform::com_ptr<platform::IDispatch> LastOutputCollection;  // of the latest request; read by nothing
    platform::Bstr DefinitionName;  // ProjectName "." ClassName
    platform::Bstr ProjectName;
    platform::Bstr ClassName;
    std::vector<InputDef> InputTable;  // row i (1-based) is element i - 1
    std::vector<OutputDef> OutputTable;
    std::vector<AspectDef> AspectTable;  // "Physical", then "Operation"
    std::int16_t AspectCount = 0;
    std::int16_t InputCount = 0;
    std::int16_t OutputCount = 0;

    // ---- the five operations ----

    // A new symbol definition entity from the host's factory, filled through this object's
    // own dispatch interface; `defParameters` is not used.
    platform::com_ptr<platform::IDispatch> IJDUserSymbolServices_InstanciateDefinition(
        std::u16string_view CodeBase, const platform::VARIANT& defParameters,
        platform::IDispatch* ActiveConnection);
    // Clears the entity's inputs, representations and aspect handlers and declares them
    // again from the tables.
    void IJDUserSymbolServices_InitializeSymbolDefinition(host::SymbolDefinitionEntity* pSymbolDefinition);
    // DefinitionName, whatever the argument.
    platform::Bstr IJDUserSymbolServices_GetDefinitionName(const platform::VARIANT& definitionParameters) const;
    // Does nothing: the occurrence is left as it was, and the answer is false.
    bool IJDUserSymbolServices_EditOccurence(platform::IDispatch* pSymbolOccurence,
                                             platform::IDispatch* transactionMgr) const;
    // Draws the aspect named exactly `repName` into `outputcoll` through a new aspect object;
    // `arrayOfInputs` is a variant holding (or referring to) the host's input array, handed
    // to `run` by reference. A name that matches no aspect draws nothing.
    void IJDUserSymbolServices_InvokeRepresentation(platform::IDispatch* sblOcc, std::u16string_view repName,
                                                    platform::IDispatch* outputcoll,
                                                    platform::VARIANT& arrayOfInputs);

    // ---- host::IJDUserSymbolServices ----
    HRESULT InstanciateDefinition(platform::BSTR CodeBase, const platform::VARIANT* defParameters,
                                  platform::IDispatch* ActiveConnection,
                                  platform::IDispatch** result) noexcept override;
    HRESULT InitializeSymbolDefinition(host::SymbolDefinitionEntity** pSymbolDefinition) noexcept override;
    HRESULT InvokeRepresentation(platform::IDispatch* sblOcc, platform::BSTR repName, platform::IDispatch* outputcoll,
                                 platform::SAFEARRAY** arrayOfInputs) noexcept override;
    HRESULT EditOccurence(platform::IDispatch** pSymbolOccurence, platform::IDispatch* transactionMgr,
                          platform::VARIANT_BOOL* result) noexcept override;
    HRESULT GetDefinitionName(const platform::VARIANT* definitionParameters,
                              platform::BSTR* result) noexcept override;

    // ---- the default dual interface ----
    static const platform::DispatchTable<SymbolDefinitionClass>& dispatch_members();
    void* query_extra(const platform::IID& iid) noexcept;

private:
    platform::IID default_interface_;
    platform::CreatorFn aspect_creators_[2];  // CPhysical, COperation: the order of AspectTable
};

// Creates the definition class of `library` (the class factory's creator for it).
HRESULT create_definition_class(const SymbolLibrary& library, const platform::IID& iid, void** object) noexcept;

// The type library's tables below are constants, so that a library's module description can
// be formed from them at compile time.
namespace detail {
// Parameter names as the type library gives them.
inline constexpr const char* kInstanciateParameters = "CodeBase,defParameters,ActiveConnection";
inline constexpr const char* kInitializeParameters = "pSymbolDefinition";
inline constexpr const char* kInvokeParameters = "sblOcc,repName,outputcoll,arrayOfInputs";
inline constexpr const char* kEditParameters = "pSymbolOccurence,transactionMgr";
inline constexpr const char* kGetNameParameters = "definitionParameters";

inline constexpr platform::MemberInfo kUserSymbolServicesMembers[5] = {
    {"InstanciateDefinition", kInstanciateParameters}, {"InitializeSymbolDefinition", kInitializeParameters},
    {"InvokeRepresentation", kInvokeParameters},       {"EditOccurence", kEditParameters},
    {"GetDefinitionName", kGetNameParameters},
};
}  // namespace detail

// The member names of the definition class's default interface, in order, with their
// parameter names (for the library's type library).
inline constexpr platform::MemberInfo kDefinitionMembers[5] = {
    {"IJDUserSymbolServices_InstanciateDefinition", detail::kInstanciateParameters},
    {"IJDUserSymbolServices_GetDefinitionName", detail::kGetNameParameters},
    {"IJDUserSymbolServices_InitializeSymbolDefinition", detail::kInitializeParameters},
    {"IJDUserSymbolServices_InvokeRepresentation", detail::kInvokeParameters},
    {"IJDUserSymbolServices_EditOccurence", detail::kEditParameters},
};
// IJDUserSymbolServices as the type library names it.
inline constexpr platform::InterfaceInfo kUserSymbolServicesInterface = {
    "IJDUserSymbolServices", host::IJDUserSymbolServices::iid, detail::kUserSymbolServicesMembers,
    static_cast<std::uint32_t>(std::size(detail::kUserSymbolServicesMembers))};
// The type libraries every library imports.
inline constexpr platform::TypeLibReference kStandardImports[2] = {
    {"stdole", platform::guid("{00020430-0000-0000-C000-000000000046}"), 2, 0},
    {host::ZubSymbolEntitiesName, host::ZubSymbolEntitiesLibId, host::ZubSymbolEntitiesMajor,
     host::ZubSymbolEntitiesMinor},
};

}  // namespace symbols
