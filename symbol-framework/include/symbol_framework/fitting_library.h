// How a fitting library states who it is: one table of its names, identifiers, versions and
// symbol rows, from which FittingModule forms, at compile time, the module description that
// the platform registers and exports, and the creator of the library's definition class. A
// library's module file is then its data only:
//     constexpr symbols::FittingLibrary kLibrary{...};
//     using Module = symbols::FittingModule<kLibrary>;
// with Module::info exported (PLATFORM_DEFINE_MODULE), written into the file as data
// (PLATFORM_MODULE_DESCRIPTION) and Module::create_definition its
// definition class's creator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "platform/error.h"
#include "platform/exports.h"
#include "platform/module_description.h"
#include "platform/guid.h"
#include "platform/runtime.h"
#include "symbol_framework/definition.h"

namespace symbols {

// One of the library's three classes: its class id, the id of its default interface and, for
// the two aspect classes, its creator (the definition class's is formed by FittingModule).
struct LibraryClass {
    platform::CLSID clsid;
    platform::IID default_interface;
    platform::CreatorFn create = nullptr;
};

// Rows fixed at compile time (the symbol's inputs or outputs), in table order.
template <class Row>
struct Rows {
    constexpr Rows() = default;
    template <std::size_t N>
    constexpr Rows(const Row (&rows)[N]) : first(rows), count(N) {}
    std::vector<Row> to_vector() const { return std::vector<Row>(first, first + count); }

    const Row* first = nullptr;
    std::size_t count = 0;
};

// Everything a fitting library states about itself. Names are ASCII.
struct FittingLibrary {
    const char* ProjectName;  // the type library's name and the first part of every programmatic id
    const char* ClassName;    // the definition class, e.g. "CVTDownCableTray"
    // The type library's help string, id and version.
    const char* HelpString;
    platform::GUID LibId;
    std::uint16_t MajorVersion, MinorVersion;
    const char* FileVersion;
    const char* ProductVersion;
    LibraryClass Definition;
    LibraryClass Physical;
    LibraryClass Operation;
    const char* RunOutputCollection;  // how the type library spells run's first parameter
    Rows<InputRow> Inputs;            // arrayOfInputs elements 2 to n+1
    Rows<OutputRow> Outputs;
};

namespace detail {

// A name spelled out at compile time from pieces (ASCII, widened to Char), for the texts a
// module description holds that no piece holds whole: "TarnVTeeDownCableTray.CPhysical".
inline constexpr std::size_t kTextCapacity = 128;
template <class Char>
struct Text {
    Char chars[kTextCapacity] = {};
};
template <class Char>
constexpr Text<Char> spelled(std::initializer_list<const char*> pieces) {
    Text<Char> text;
    std::size_t at = 0;
    for (const char* piece : pieces)
        for (; *piece; ++piece) {
            // Evaluated at compile time: a name that does not fit stops the build here.
            if (at + 1 >= kTextCapacity) throw std::length_error("name too long for a module description");
            text.chars[at++] = static_cast<Char>(*piece);
        }
    return text;
}

}  // namespace detail

// The module description and the definition-class creator of the library `L`. Every class is
// apartment-threaded; the aspect classes' default interfaces are _CPhysical and _COperation
// with `run` alone; the definition class's is "_" and its name, with the five operations,
// and it also implements IJDUserSymbolServices; the type library (language 1033) imports
// the standard libraries.
template <const FittingLibrary& L>
class FittingModule {
public:
    // The definition class's creator (a class factory calls it): a new definition class of
    // the library's symbol.
    static platform::HRESULT create_definition(const platform::IID& iid, void** object) noexcept {
        return platform::boundary([&] { return create_definition_class(symbol(), iid, object); });
    }

private:
    static constexpr auto kProjectName = detail::spelled<char16_t>({L.ProjectName});
    static constexpr auto kClassName = detail::spelled<char16_t>({L.ClassName});
    static constexpr auto kDefinitionProgid = detail::spelled<char>({L.ProjectName, ".", L.ClassName});
    static constexpr auto kPhysicalProgid = detail::spelled<char>({L.ProjectName, ".CPhysical"});
    static constexpr auto kOperationProgid = detail::spelled<char>({L.ProjectName, ".COperation"});
    static constexpr auto kDefinitionInterface = detail::spelled<char>({"_", L.ClassName});
    static constexpr auto kRunParameters =
        detail::spelled<char>({L.RunOutputCollection, ", arrayOfInputs, arrayOfOutputs"});

    static constexpr platform::MemberInfo kRunMember[] = {{"run", kRunParameters.chars}};

    // name, class id, programmatic id, threading model, default interface, further interfaces, creator
    static constexpr platform::ClassInfo kClasses[] = {
        {L.ClassName,
         L.Definition.clsid,
         kDefinitionProgid.chars,
         "Apartment",
         {kDefinitionInterface.chars, L.Definition.default_interface, kDefinitionMembers,
          std::extent_v<decltype(kDefinitionMembers)>},
         &kUserSymbolServicesInterface,
         1,
         &create_definition},
        {"CPhysical",
         L.Physical.clsid,
         kPhysicalProgid.chars,
         "Apartment",
         {"_CPhysical", L.Physical.default_interface, kRunMember, std::extent_v<decltype(kRunMember)>},
         nullptr,
         0,
         L.Physical.create},
        {"COperation",
         L.Operation.clsid,
         kOperationProgid.chars,
         "Apartment",
         {"_COperation", L.Operation.default_interface, kRunMember, std::extent_v<decltype(kRunMember)>},
         nullptr,
         0,
         L.Operation.create},
    };

    // The symbol as the definition class declares it, made once.
    static const SymbolLibrary& symbol() {
        static const SymbolLibrary library{
            kProjectName.chars,   kClassName.chars,      L.Definition.default_interface,
            L.Inputs.to_vector(), L.Outputs.to_vector(), L.Physical.create,
            L.Operation.create,
        };
        return library;
    }

public:
    // What the library tells the platform about itself: versions, type library, the three classes.
    static constexpr platform::ModuleInfo info{
        platform::kModuleInfoVersion,
        L.FileVersion,
        L.ProductVersion,
        true,
        {L.ProjectName, L.LibId, L.MajorVersion, L.MinorVersion, 1033, L.HelpString, kStandardImports,
         std::extent_v<decltype(kStandardImports)>},
        kClasses,
        std::extent_v<decltype(kClasses)>,
    };
};

}  // namespace symbols
