// What every fitting library is checked for as a whole: what its file tells about itself, its
// registration into a registry of its own, its creation by programmatic id through the loader
// and its drawing end to end, and the symbol its definition class declares. Each library's
// tests give their own expectations.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "symbol_testing/requests.h"

namespace symbols::test {

// ---- the library's file ----

// One class in the type library: its name, class id, default interface and that interface's id.
struct ExpectedClass {
    const char* name;
    const char* clsid;
    const char* interfaceName;
    const char* iid;
};
struct ExpectedLibrary {
    const char* fileVersion;
    const char* productVersion;
    const char* typeLibrary;  // its name, and the first part of every programmatic id
    const char* libid;
    const char* helpString;
    std::vector<ExpectedClass> classes;      // the definition class, CPhysical, COperation
    std::vector<std::string> runParameters;  // of `run` in both aspect classes
};
// The description read from the library file at `path`: the versions and the self-register
// mark, the type library (version 1.1, language 1033, importing ZubSymbolEntities second),
// and its three apartment-threaded classes, programmatic id "<typeLibrary>.<class>"; the two
// aspect classes' interfaces have `run` alone, the definition class also implements
// IJDUserSymbolServices.
void check_described_from_file(const std::string& path, const ExpectedLibrary& expected);

// ---- registered, created by its programmatic id and drawn ----

struct EndToEnd {
    std::string path;                  // the library file
    std::string definitionProgid;      // what the host creates the definition class by
    std::vector<std::string> progids;  // every class registered, as the registry lists them
    std::vector<std::int32_t> codes;   // drawn in both aspects, from these parts and inputs
    std::function<standin::PartDescription(std::int32_t code)> part;
    Inputs inputs;
    // How many outputs each drawing adds.
    std::function<std::size_t(Aspect, std::int32_t code)> outputCount;
    // A part whose code the library does not serve, and its inputs.
    standin::PartDescription unserved;
    Inputs unservedInputs;
};
// Registers the library into a temporary registry (every class apartment-threaded, served by
// the file), draws each code in both aspects through the library loaded by its programmatic
// id, each the same as `linked` (the library's code linked into the test) draws it, and the
// same again on eight threads at once, each with its own definition (leaving no host object
// alive, and DllCanUnloadNow S_OK once the last definition is released); fails the unserved
// part, and unregisters the library, leaving the registry empty.
void check_registered_created_and_drawn(const EndToEnd& e, const DefinitionMaker& linked);

// ---- the declared symbol ----

struct ExpectedInput {
    const char* name;
    const char* description;
    double defaultValue;
};
struct ExpectedOutput {
    const char* name;
    const char* description;
};
struct ExpectedDeclaration {
    std::string progid;                           // the definition name
    std::vector<ExpectedInput> inputs;            // positions 2 onwards
    std::vector<ExpectedOutput> physicalOutputs;  // "Operation" declares none
};
// A new definition entity, made through `definition`'s InstanciateDefinition with the code
// base "code base" and a connection.
::testing::AssertionResult instanciate(const platform::com_ptr<host::IJDUserSymbolServices>& definition,
                                       platform::com_ptr<platform::IDispatch>& entity);
// The declaration of an entity so made, as the host reads it back (standin::describe_json).
json declaration_json(const ExpectedDeclaration& expected);
// Instanciates a definition through `definition`: it declares exactly `expected`, and the
// definition class names itself by the programmatic id.
void check_declared(const platform::com_ptr<host::IJDUserSymbolServices>& definition,
                    const ExpectedDeclaration& expected);

}  // namespace symbols::test
