// The stand-in host's symbol-definition services: the entity factory, the definition entity
// with its input, representation and aspect-handler lists, and the entries a definition
// class fills and hands over. What was declared reads back as plain values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/com_ptr.h"
#include "platform/unknown.h"

namespace standin {

// The name, description and option word that every entry carries (strings in UTF-8).
struct EntryValues {
    std::string name;
    std::string description;
    std::int32_t option_word = 0;
};

// What a default-value carrier held when it was handed to an input: its "Type" and its
// "uomValue".
struct DefaultValue {
    std::int32_t type = 0;
    double value = 0;
};

// One declared input. The catalog part carries nothing but its position.
struct DeclaredInput : EntryValues {
    std::int32_t position = 0;  // 1-based
    bool part = false;
    std::optional<DefaultValue> default_value;  // none when no carrier was handed over
};

struct DeclaredOutput : EntryValues {};

struct DeclaredRepresentation : EntryValues {
    std::int32_t aspect_mask = 0;
    std::vector<DeclaredOutput> outputs;  // in the order appended
};

struct DeclaredAspectHandler : EntryValues {
    std::int32_t second_option_word = 0;
    std::string handler_programmatic_id;
};

// Everything a definition entity was given.
struct SymbolDeclaration {
    std::string name;
    std::string programmatic_id;
    std::string code_base;
    std::int32_t option_word = 0;
    std::vector<DeclaredInput> inputs;  // by ascending position
    std::vector<DeclaredRepresentation> representations;  // in the order appended
    std::vector<DeclaredAspectHandler> aspect_handlers;   // in the order appended
};

// The declaration held by a definition entity of this host (any of its interfaces); throws
// ComError(E_INVALIDARG) for anything else.
SymbolDeclaration declaration_of(platform::IUnknown* entity);

// The declaration as JSON: {"name", "programmaticId", "codeBase", "optionWord", "inputs":
// [{"position": 1, "part": true} | {"position", "name", "description", "optionWord",
// "default"}], "representations": [{"name", "description", "optionWord", "aspectMask",
// "outputs": [{"name", "description", "optionWord"}]}], "aspectHandlers": [{"name",
// "description", "optionWord", "secondOptionWord", "handlerProgrammaticId"}]}. "default" is
// the carrier's value, null for an input that was given none.
nlohmann::json describe_json(const SymbolDeclaration& declaration);
nlohmann::json describe_json(platform::IUnknown* entity);

// A connection object for "CreateEntity": a dispatch object that stands for the host's
// database connection and does nothing.
platform::com_ptr<platform::IDispatch> make_connection();

}  // namespace standin
