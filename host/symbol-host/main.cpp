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
    // The program's name is added outside the length bound below, which applies to the message
    // alone.
    std::string line = "symbol-host: ";
    // Names in messages are cut short where they are quoted; this bounds whatever else comes.
    for (const char c : platform::text_prefix(message, 4096)) {
        // A plain char may be signed, so a byte such as 0xC3 could be negative and fail the range
        // test. As unsigned it is 195, and the bytes of UTF-8 names pass through unchanged.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7F) {
            line += c;
        } else {
            // An escape is four characters and a terminator, because an unsigned char never needs
            // more than two hex digits; a line feed becomes \x0A.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", u);
            line += escaped;
        }
    }
    std::cerr << line << "\n";
    return 2;
}

// Each help footer ends with this text. The 2 comes from setup_error; the commands' own return
// values pass through main unchanged, so they have to follow this table as well.
constexpr const char* kExitStatus =
    "Exit status: 0 when everything asked succeeded, 1 when a drawing failed (what it added\n"
    "before failing is still printed), 2 for a usage or set-up error (one line on standard error).";

// The order of registry choices described here relies on main overwriting SYMBOL_REGISTRY when
// --registry is given.
constexpr const char* kProgramFooter =
    "\nThe registry is the file --registry names, else SYMBOL_REGISTRY, else\n"
    "$XDG_DATA_HOME/cable-tray-symbols/registry (~/.local/share/cable-tray-symbols/registry\n"
    "without XDG_DATA_HOME).\n"
    "\nExamples:\n"
    "  symbol-host register build/Plant/Cable_Tray/Reducing_Fittings/Reducer/libTarnSredCableTray.so\n"
    "  symbol-host list\n"
    "  symbol-host draw TarnSredCableTray.CSredCableTray --aspect Physical\n"
    "\nEach command has its own --help.\n";

// Both register and unregister show this footer, which is why it has examples of each.
constexpr const char* kRegisterFooter =
    "\nPrints one line: the library, its version, its number of classes and whether the registry\n"
    "changed (registering a library registered as it stands changes nothing).\n"
    "\nExamples:\n"
    "  symbol-host register build/Plant/Cable_Tray/Reducing_Fittings/Reducer/libTarnSredCableTray.so\n"
    "  symbol-host --registry /tmp/registry register --verbose libTarnSredCableTray.so\n"
    "  symbol-host unregister build/Plant/Cable_Tray/Reducing_Fittings/Reducer/libTarnSredCableTray.so\n";

constexpr const char* kListFooter =
    "\nShows the symbol definitions (the classes describe and draw take) apart from their aspect\n"
    "classes, each with its class id, threading model and library.\n"
    "\nExamples:\n"
    "  symbol-host list\n"
    "  symbol-host --json list\n";

constexpr const char* kDescribeFooter =
    "\nPrints the inputs with their defaults, the representations with their outputs, the aspect\n"
    "handlers, and the PDB codes the definition draws.\n"
    "\nExamples:\n"
    "  symbol-host describe TarnVTeeDownCableTray.CVTDownCableTray\n"
    "  symbol-host --json describe TarnSredCableTray.CSredCableTray\n";

// The FIELD names and the special value absent repeat what apply_setting compares against, so a
// field added or renamed there has to be changed here too.
constexpr const char* kDrawFooter =
    "\nPart file: JSON, every field optional (a missing number is 0; without PartPortOffset the\n"
    "part has none); each port needs its PortIndex:\n"
    "  {\"PdbCode\": 71, \"PartLength\": 0, \"PartBendRadius\": 0.2, \"PartTangentLength\": 0.05,\n"
    "   \"PartPortOffset\": 0.01, \"Ports\": [{\"PortIndex\": 1, \"PortWidth\": 0.3, \"PortDepth\": 0.1,\n"
    "   \"PortAuxValue1\": 0, \"PortAuxValue2\": 0}]}\n"
    "Without --part the definition's embedded default part is drawn.\n"
    "\n--set FIELD=VALUE changes the part after it is read, in the order given. FIELD is one of\n"
    "  PdbCode (a 32-bit integer), PartLength, PartBendRadius, PartTangentLength,\n"
    "  PartPortOffset (PartPortOffset=absent: a part without one), PortN.PortWidth,\n"
    "  PortN.PortDepth, PortN.PortAuxValue1, PortN.PortAuxValue2 (port N is added if missing).\n"
    "--input NAME=VALUE sets one of the inputs describe lists after the catalog part; the others\n"
    "  keep their defaults.\n"
    "--aspect NAME draws one representation, named exactly as describe lists it (Physical or\n"
    "  Operation); may be repeated; default: every representation, in declared order.\n"
    "Units: lengths in the host's length unit, the reducer's Angle in radians. describe lists\n"
    "the PDB codes each definition draws.\n"
    "\nExamples:\n"
    "  symbol-host draw TarnVTeeDownCableTray.CVTDownCableTray\n"
    "  symbol-host draw TarnVTeeDownCableTray.CVTDownCableTray --set PdbCode=75 \\\n"
    "      --input HeaderLength=1 --input TeeBranchLength=0.5 --aspect Physical\n"
    "  symbol-host --json draw TarnSredCableTray.CSredCableTray --part examples/parts/reducer-239.json \\\n"
    "      --input SeatToSeat=0.8\n";

}  // namespace

// Declares the options, parses, then runs the one chosen command. Options are bound to local
// variables by reference, so those variables must outlive the parse. Problems caught in parsing or
// in a command end in setup_error, while help and version requests leave through CLI11's own exit.
int main(int argc, char** argv) {
    using namespace symbol_host;
    CLI::App app{"Registers cable-tray fitting libraries, describes their symbols and draws placed fittings.",
                 "symbol-host"};
    std::string registry;
    bool json = false;
    // An empty name would leave SYMBOL_REGISTRY or the default registry in use unnoticed.
    app.add_option("--registry", registry, "Registry file (overrides SYMBOL_REGISTRY)")
        ->check([](const std::string& file) {
            // A CLI11 check accepts a value by returning an empty string; other text is the error
            // message.
            return file.empty() ? std::string("the file name is empty") : std::string();
        });
    app.add_flag("--json", json, "Print JSON instead of a summary");
    // The version text is joined from adjacent string literals, so the SYMBOL_HOST_VERSION macro
    // must expand to a quoted string.
    app.set_version_flag("--version", "symbol-host " SYMBOL_HOST_VERSION);
    // At most one command is allowed. The minimum is zero so that a run without a command reaches
    // the handling after the parse instead of failing inside CLI11.
    app.require_subcommand(0, 1);
    app.footer(std::string(kProgramFooter) + "\n" + kExitStatus);

    // Both register and unregister store into this variable and into verbose, which works because
    // only one command can be given per run.
    std::string library;
    bool verbose = false;
    auto* reg = app.add_subcommand("register", "Register a library through its own DllRegisterServer");
    reg->add_option("LIBRARY", library, "Path of the library")->required();
    auto* unreg = app.add_subcommand("unregister", "Unregister a library through its own DllUnregisterServer");
    unreg->add_option("LIBRARY", library, "Path of the library")->required();
    for (auto* sub : {reg, unreg}) {
        sub->add_flag("--verbose", verbose, "Also print every registry value written or removed");
        sub->footer(std::string(kRegisterFooter) + "\n" + kExitStatus);
    }

    auto* list = app.add_subcommand("list", "List the registered classes, definitions apart from aspect classes");
    list->footer(std::string(kListFooter) + "\n" + kExitStatus);

    std::string progid;
    auto* describe = app.add_subcommand("describe", "Instantiate a definition and print the declared symbol");
    describe->add_option("PROGID", progid, "Programmatic id of the definition class")->required();
    describe->footer(std::string(kDescribeFooter) + "\n" + kExitStatus);

    DrawRequest draw;
    auto* draw_cmd = app.add_subcommand("draw", "Draw a placed fitting and print what the output collection received");
    draw_cmd->add_option("PROGID", draw.progid, "Programmatic id of the definition class")->required();
    draw_cmd->add_option("--part", draw.part_file, "Catalog part as a JSON file (default: the embedded part)");
    // Without allow_extra_args(false), a vector option would take all the words that follow it, so
    // "draw --set PdbCode=75 PROGID" would swallow the id as a second setting. Each use now takes
    // one value, and repeated uses collect in the order given.
    draw_cmd->add_option("--set", draw.settings, "Change one part field: FIELD=VALUE")->allow_extra_args(false);
    draw_cmd->add_option("--input", draw.inputs, "Set one symbol input: NAME=VALUE")->allow_extra_args(false);
    draw_cmd->add_option("--aspect", draw.aspects, "Aspect to draw (default: every declared representation)")
        ->allow_extra_args(false);
    draw_cmd->footer(std::string(kDrawFooter) + "\n" + kExitStatus);

    // Lets a command hand options it does not know to the main program, so "symbol-host list
    // --json" works like "symbol-host --json list".
    for (auto* sub : {reg, unreg, list, describe, draw_cmd}) sub->fallthrough();

    try {
        // CLI11 reports help and version requests as exceptions derived from ParseError. Their
        // handlers must come before the ParseError one, or --help would be printed as an error
        // with status 2.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // A word that is no command leaves CLI11 saying only that a command is required.
        const auto rest = app.remaining();
        // The first leftover word is the one named: "symbol-host drwa X" gives "unknown command
        // 'drwa'", and a leading dash makes it an option. Once a command has been recognized,
        // CLI11's own message is used.
        if (app.get_subcommands().empty() && !rest.empty())
            return setup_error(std::string("unknown ") + (rest.front().rfind('-', 0) == 0 ? "option" : "command") +
                               " " + quoted_prefix(rest.front()));
        return setup_error(e.what());
    }

    // Reached only after a successful parse, so what remains here is a bare call or one with valid
    // main options alone.
    if (app.get_subcommands().empty()) {
        // Bare symbol-host teaches; options without a command are a usage error.
        if (argc == 1) {
            std::cout << app.help();
            return 0;
        }
        // For example "symbol-host --json" has an argc of 2 and ends here with status 2.
        return setup_error("a command is required: register, unregister, list, describe or draw (see --help)");
    }

    try {
        // An empty string means the option was not given, since the check above refuses an empty
        // name. This must come before the command runs, because the registry is chosen through the
        // environment; the final 1 replaces a value already set.
        if (!registry.empty()) setenv("SYMBOL_REGISTRY", registry.c_str(), 1);
        // A CLI11 command converts to true when it was the one parsed. The second argument selects
        // between registering and unregistering.
        if (*reg) return register_command(library, false, verbose, json, std::cout);
        if (*unreg) return register_command(library, true, verbose, json, std::cout);
        if (*list) return list_command(json, std::cout);
        if (*describe) return describe_command(progid, json, std::cout);
        // No test is needed here: exactly one command was parsed, and the other four have been
        // ruled out.
        return draw_command(draw, json, std::cout);
    } catch (const SetupError& e) {
        // These handlers run from the specific types to std::exception, so a failure from a
        // library also ends as one line and status 2 instead of terminating the program.
        return setup_error(e.what());
    } catch (const platform::ComError& e) {
        return setup_error(e.what());
    } catch (const std::exception& e) {
        return setup_error(e.what());
    }
}
