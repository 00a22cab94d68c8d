#include "part_file.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "setup_error.h"

namespace symbol_host {

standin::PartDescription read_part_file(const std::string& path) {
    const std::string file = "part file " + quoted_prefix(path);
    std::string text;
    try {
        text = platform::read_regular_file(path, kMaxPartFileBytes);
    } catch (const platform::FileReadError& e) {
        throw SetupError("cannot read " + file + ": " + e.what());
    }
    // A part is an object of ports, each an object: far shallower than this. A part given a
    // field twice is refused instead of drawn with one of the two silently dropped.
    nlohmann::json j;
    try {
        j = platform::parse_json(text, {kMaxPartFileDepth, true});
    } catch (const platform::JsonInputError& e) {
        throw SetupError(file + ": " + e.what());
    }
    // A port without its index would silently become port 0.
    if (j.is_object() && j.contains("Ports") && j["Ports"].is_array())
        for (std::size_t i = 0; i < j["Ports"].size(); ++i)
            if (j["Ports"][i].is_object() && !j["Ports"][i].contains("PortIndex"))
                throw SetupError(file + ": Ports[" + std::to_string(i) + "] has no PortIndex");
    try {
        return j.get<standin::PartDescription>();
    } catch (const std::exception& e) {
        throw SetupError(file + ": " + e.what());
    }
}

}  // namespace symbol_host
