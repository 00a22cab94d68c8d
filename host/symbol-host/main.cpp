// symbol-host: registers fitting libraries, describes their symbols and draws placed
// fittings through the component model, as the plant-design host would.
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <CLI/CLI.hpp>

#include "commands.h"
#include "platform/bounded_input.h"
#include "platform/error.h"

namespace {

// The one line of standard error that names a usage or set-up problem. A line end or other
// control character that came in with a name (a file or programmatic id) is shown escaped, so
// the message stays on one line.
int setup_error(const std::string& message) {
    std::string line = "symbol-host: ";
    // Names in messages are cut short where they are quoted; this bounds whatever else comes.
    for (const char c : platform::text_prefix(message, 4096)) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7F) {
            line += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", u);
            line += escaped;
        }
    }
    std::cerr << line << "\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace symbol_host;
    CLI::App app{"Registers cable-tray fitting libraries, describes their symbols and draws placed fittings.",
                 "symbol-host"};
    std::string registry;
    bool json = false;
    // An empty name would leave SYMBOL_REGISTRY or the default registry in use unnoticed.
    app.add_option("--registry", registry, "Registry file (overrides SYMBOL_REGISTRY)")
        ->check([](const std::string& file) {
            return file.empty() ? std::string("the file name is empty") : std::string();
        });
    app.add_flag("--json", json, "Print JSON instead of a summary");
    app.require_subcommand(1, 1);

    std::string library;
    auto* reg = app.add_subcommand("register", "Register a library through its own DllRegisterServer");
    reg->add_option("LIBRARY", library, "Path of the library")->required();
    auto* unreg = app.add_subcommand("unregister", "Unregister a library through its own DllUnregisterServer");
    unreg->add_option("LIBRARY", library, "Path of the library")->required();

    auto* list = app.add_subcommand("list", "List the registered classes");

    std::string progid;
    auto* describe = app.add_subcommand("describe", "Instantiate a definition and print the declared symbol");
    describe->add_option("PROGID", progid, "Programmatic id of the definition class")->required();

    DrawRequest draw;
    auto* draw_cmd = app.add_subcommand("draw", "Draw a placed fitting and print what the output collection received");
    draw_cmd->add_option("PROGID", draw.progid, "Programmatic id of the definition class")->required();
    draw_cmd->add_option("--part", draw.part_file, "Catalog part as a JSON file (default: the embedded part)");
    draw_cmd->add_option("--set", draw.settings, "Change one part field: FIELD=VALUE")->allow_extra_args(false);
    draw_cmd->add_option("--input", draw.inputs, "Set one symbol input: NAME=VALUE")->allow_extra_args(false);
    draw_cmd->add_option("--aspect", draw.aspects, "Aspect to draw (default: every declared representation)")
        ->allow_extra_args(false);

    for (auto* sub : {reg, unreg, list, describe, draw_cmd}) sub->fallthrough();

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // A word that is no command leaves CLI11 saying only that a command is required.
        const auto rest = app.remaining();
        if (app.get_subcommands().empty() && !rest.empty())
            return setup_error(std::string("unknown ") + (rest.front().rfind('-', 0) == 0 ? "option" : "command") +
                               " " + quoted_prefix(rest.front()));
        return setup_error(e.what());
    }

    try {
        if (!registry.empty()) setenv("SYMBOL_REGISTRY", registry.c_str(), 1);
        if (*reg) return register_command(library, false, json, std::cout);
        if (*unreg) return register_command(library, true, json, std::cout);
        if (*list) return list_command(json, std::cout);
        if (*describe) return describe_command(progid, json, std::cout);
        return draw_command(draw, json, std::cout);
    } catch (const SetupError& e) {
        return setup_error(e.what());
    } catch (const platform::ComError& e) {
        return setup_error(e.what());
    } catch (const std::exception& e) {
        return setup_error(e.what());
    }
}
