// register, list, describe and unregister, run as the program; --help on every command.
#include <algorithm>
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fixture.h"
#include "process.h"

namespace symbol_host_test {
namespace {

using nlohmann::json;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The classes the tee-down library serves, as `list` shows them (ordered by programmatic id).
struct TeeDownClass {
    const char* progid;
    const char* clsid;
};
// The positions carry meaning: the tests below take entry 2 as the symbol definition and entries 0
// and 1 as the aspect classes, and expect the JSON list in exactly this order.
constexpr TeeDownClass kTeeDownClasses[] = {
    {"TarnVTeeDownCableTray.COperation", "{0EA5BFAA-5AEE-476D-B073-5B190403AAEA}"},
    {"TarnVTeeDownCableTray.CPhysical", "{FC0A478F-12E0-45EB-92B4-7120A9C95680}"},
    {"TarnVTeeDownCableTray.CVTDownCableTray", "{2E86BB39-40C5-4E64-A373-E9F8AC4F8DE2}"},
};
// Every other identifier the library's registration writes: its type library and the
// default interfaces of its three classes.
constexpr const char* kTeeDownOtherIds[] = {
    "{DBEC514B-E618-4C55-8A38-44337B68C253}",
    "{8FF323A5-B5B3-40A5-8867-703A9F2E36C2}",
    "{8A820F8C-5AA7-43B1-B652-D659E8D2BED6}",
    "{8F7C637B-8AA8-4149-A383-5902AD657394}",
};

// A file that cannot be opened gives an empty text, not an error, so a check that some text is
// absent also passes when the file is gone.
std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The texts by which the registry holds a key of the tee-down library.
std::vector<std::string> tee_down_marks() {
    // The bare library name is a mark of its own because it also finds keys named after the
    // library that are not one of the three programmatic ids. With two ids per class and the four
    // others, that makes twelve marks.
    std::vector<std::string> marks{tee_down_library(), "TarnVTeeDownCableTray"};
    for (const auto& c : kTeeDownClasses) marks.insert(marks.end(), {c.progid, c.clsid});
    marks.insert(marks.end(), std::begin(kTeeDownOtherIds), std::end(kTeeDownOtherIds));
    return marks;
}

// The lines of a register/unregister summary after its first, without their "  + " or "  - ".
std::vector<std::string> listed_changes(const std::string& out, const std::string& marker) {
    std::vector<std::string> changes;
    const auto lines = lines_of(out);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_THAT(lines[i], StartsWith(marker));
        // With the markers gone, the lists of a register and an unregister run can be compared
        // with each other directly.
        changes.push_back(lines[i].substr(marker.size()));
    }
    return changes;
}

// The whole life of a registration, once with --registry (overriding a SYMBOL_REGISTRY that
// names another file) and once with SYMBOL_REGISTRY alone.
TEST(Registration, RegisterListDescribeDrawAndUnregister) {
    struct Case {
        const char* name;
        bool by_option;
    };
    for (const Case& c : {Case{"--registry", true}, Case{"SYMBOL_REGISTRY", false}}) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so the second pass can't find a registry left by the
        // first.
        TempDir dir;
        const std::string registry = (dir / "chosen-registry").string();
        const std::string decoy = (dir / "decoy-registry").string();
        const auto host = [&](std::vector<std::string> args) {
            // The option goes in front of the command name. The arguments are taken by value, so
            // the insertion leaves the caller's list alone.
            if (c.by_option) args.insert(args.begin(), {"--registry", registry});
            // With the option, the variable names the decoy, and a program that preferred the
            // variable would write there. Without it, the variable is the only thing that names
            // the registry.
            return run(dir, args, {{"SYMBOL_REGISTRY", c.by_option ? decoy : registry}});
        };
        const std::string library = tee_down_library();

        const std::string summary = library + " (version 2.00.0003, 3 classes)";
        const Outcome registered = host({"register", "--verbose", library});
        // Stops the test here on failure, since every later step needs the registration.
        ASSERT_EQ(registered.status, 0) << registered.err;
        EXPECT_EQ(registered.err, "");
        EXPECT_EQ(lines_of(registered.out).at(0), "Registered " + summary + " in " + registry);
        const auto written = listed_changes(registered.out, "  + ");
        EXPECT_THAT(written, ::testing::Contains("CLSID\\{2E86BB39-40C5-4E64-A373-E9F8AC4F8DE2}\\InprocServer32 "
                                                 "(default) = \"" + library + "\""));
        // In the --registry case this shows that the option won over the variable: the file the
        // variable names was never created.
        EXPECT_FALSE(std::filesystem::exists(decoy));
        // Each mark must be found now, or its absence after unregistering would prove nothing.
        const std::string registered_text = read_text(registry);
        for (const auto& mark : tee_down_marks()) EXPECT_THAT(registered_text, HasSubstr(mark));

        // Registering it again, as it stands, changes nothing and says so, even with --verbose.
        const auto written_at = std::filesystem::last_write_time(registry);
        // The empty string stands for a run without the option; it must not reach the program as
        // an empty argument, hence the test of its first character.
        for (const char* verbose : {"", "--verbose"}) {
            std::vector<std::string> again{"register", library};
            // Placed just after "register" and before the library path.
            if (*verbose) again.insert(again.begin() + 1, verbose);
            const Outcome repeated = host(again);
            EXPECT_EQ(repeated.status, 0) << repeated.err;
            EXPECT_THAT(lines_of(repeated.out),
                        ElementsAreArray({summary + " is already registered as it stands in " + registry +
                                          "; nothing changed"}));
        }
        // The time shows that the file was not rewritten even with the same content; the text
        // comparison below still catches a change too quick for the file system's clock.
        EXPECT_EQ(std::filesystem::last_write_time(registry), written_at);
        EXPECT_EQ(read_text(registry), registered_text);

        const Outcome listed = host({"list"});
        EXPECT_EQ(listed.status, 0) << listed.err;
        const auto line = [&](const TeeDownClass& k) {
            return std::string("  ") + k.progid + "  " + k.clsid + "  Apartment  " + library;
        };
        // The readable list groups by kind, so the definition, last in the array, comes first
        // here. The JSON list further down keeps the order by programmatic id.
        EXPECT_THAT(lines_of(listed.out),
                    ElementsAreArray({std::string("Symbol definitions (describe and draw take these):"),
                                      line(kTeeDownClasses[2]),
                                      std::string("Aspect classes (a definition draws each aspect through one of these):"),
                                      line(kTeeDownClasses[0]), line(kTeeDownClasses[1])}));

        const Outcome listed_json = host({"--json", "list"});
        EXPECT_EQ(listed_json.status, 0) << listed_json.err;
        json expected_json = json::array();
        // The kind is decided by comparing addresses, so the loop variable must stay a reference:
        // with a copy, no entry would equal the address of entry 2 and all would be expected as
        // "aspect".
        for (const auto& k : kTeeDownClasses)
            expected_json.push_back({{"progid", k.progid}, {"clsid", k.clsid}, {"threadingModel", "Apartment"},
                                     {"path", library}, {"kind", &k == &kTeeDownClasses[2] ? "definition" : "aspect"}});
        EXPECT_EQ(json::parse(listed_json.out), expected_json);

        // Shows that the written registration is usable and not merely listed: both commands have
        // to find the library through the chosen registry.
        EXPECT_EQ(host({"describe", kTeeDown}).status, 0);
        EXPECT_EQ(host({"draw", kTeeDown}).status, 0);

        const Outcome unregistered = host({"unregister", "--verbose", library});
        ASSERT_EQ(unregistered.status, 0) << unregistered.err;
        EXPECT_EQ(lines_of(unregistered.out).at(0), "Unregistered " + summary + " from " + registry);
        auto removed = listed_changes(unregistered.out, "  - ");
        // A copy, because the recorded list is constant and has to be sorted. Sorting both sides
        // leaves the order of removal open, while equality still demands that each value written
        // is removed and nothing else is.
        auto written_sorted = written;
        std::sort(removed.begin(), removed.end());
        std::sort(written_sorted.begin(), written_sorted.end());
        EXPECT_EQ(removed, written_sorted);

        // The change lists hold values only, so the raw text is searched too, where a key left
        // behind without values would still show.
        const std::string unregistered_text = read_text(registry);
        for (const auto& mark : tee_down_marks()) EXPECT_THAT(unregistered_text, ::testing::Not(HasSubstr(mark)));
        // Unregistering twice is not an error: the second run says that nothing changed and exits
        // with 0.
        const Outcome unregistered_again = host({"unregister", library});
        EXPECT_EQ(unregistered_again.status, 0) << unregistered_again.err;
        EXPECT_EQ(unregistered_again.out, summary + " is not registered in " + registry + "; nothing changed\n");
        // An empty registry is a valid answer for list, with status 0, but describe asks for a
        // class by name and so ends as a usage error with status 2.
        const Outcome after = host({"list"});
        EXPECT_EQ(after.status, 0);
        EXPECT_EQ(after.out, "No classes are registered in " + registry + "\n");
        const Outcome gone = host({"describe", kTeeDown});
        EXPECT_EQ(gone.status, 2);
        EXPECT_THAT(gone.err, HasSubstr("not registered"));
    }
}

// The JSON forms of register and unregister name the library, the registry and the same
// values, written and then removed.
TEST(Registration, JsonNamesWhatWasWrittenAndRemoved) {
    TempDir dir;
    const std::string registry = (dir / "registry").string();
    const std::string library = tee_down_library();
    // No --verbose is given here: the JSON form is expected to hold the full list of values
    // without it.
    const Outcome registered = run(dir, {"--json", "register", library}, {{"SYMBOL_REGISTRY", registry}});
    ASSERT_EQ(registered.status, 0) << registered.err;
    const Outcome unregistered = run(dir, {"--json", "unregister", library}, {{"SYMBOL_REGISTRY", registry}});
    ASSERT_EQ(unregistered.status, 0) << unregistered.err;

    const json w = json::parse(registered.out), r = json::parse(unregistered.out);
    EXPECT_EQ(w.at("library"), library);
    EXPECT_EQ(w.at("registry"), registry);
    EXPECT_EQ(r.at("library"), library);
    // Both commands share these three fields; only the list of changes has a different name,
    // "written" or "removed".
    for (const json* j : {&w, &r}) {
        EXPECT_EQ(j->at("version"), "2.00.0003");
        EXPECT_EQ(j->at("classes"), 3);
        EXPECT_EQ(j->at("changed"), true);
    }
    // The lists are taken out as strings so that they can be sorted and compared whatever order
    // each command used. The count, 18 + 3 + 9, also keeps two empty lists from passing as equal.
    auto written = w.at("written").get<std::vector<std::string>>();
    auto removed = r.at("removed").get<std::vector<std::string>>();
    EXPECT_EQ(written.size(), 30u);  // 6 values per class, 3 for the type library, 3 per interface
    std::sort(written.begin(), written.end());
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, written);
}

// A library registered by a relative path is registered under its absolute path, which the
// loader can find from any folder.
TEST(Registration, RelativePathIsRegisteredAbsolute) {
    TempDir dir;
    // A copy inside the temporary folder gives a library that a bare file name can reach from
    // there.
    std::filesystem::copy_file(tee_down_library(), dir / "copy.so");
    const std::string registry = (dir / "registry").string();
    // The bare name has to be resolved against the folder the program runs in; the path expected
    // below is that folder joined with the name.
    const Outcome registered = run(dir, {"--registry", registry, "register", "copy.so"});
    ASSERT_EQ(registered.status, 0) << registered.err;
    const Outcome listed = run(dir, {"--registry", registry, "--json", "list"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    const json classes = json::parse(listed.out);
    // Without this count an empty list would pass, as the loop after it would check nothing.
    EXPECT_EQ(classes.size(), 3u);
    for (const auto& c : classes) EXPECT_EQ(c.at("path"), (dir / "copy.so").string());
}

TEST(Registration, RefusesLibraryWithoutSelfRegisterMark) {
    const auto unmarked = unmarked_library();
    // Whether such a library exists depends on the build, so its absence skips the test instead of
    // failing it.
    if (!unmarked) GTEST_SKIP() << "the build offers no library without the OLESelfRegister mark";
    TempDir dir;
    const std::string registry = (dir / "registry").string();
    const Outcome refused = run(dir, {"--registry", registry, "register", *unmarked});
    // The form of a set-up error: status 2, nothing on standard output and a single line on
    // standard error, which must name both the library and the missing mark.
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(lines_of(refused.err).size(), 1u) << refused.err;
    EXPECT_THAT(refused.err, HasSubstr(*unmarked));
    EXPECT_THAT(refused.err, HasSubstr("OLESelfRegister"));
    // A refusal must leave no classes behind, so it has to come before anything is registered or
    // be undone completely.
    const Outcome listed = run(dir, {"--registry", registry, "list"});
    EXPECT_EQ(listed.out, "No classes are registered in " + registry + "\n");
}

using Describe = RegisteredTeeDown;

// The declared symbol as the host received it from InstanciateDefinition.
TEST_F(Describe, JsonIsTheDeclaredSymbol) {
    const json d = host_json({"describe", kTeeDown});
    // The same programmatic id is expected three times: as the definition asked for, as the
    // declared name and as the declared programmatic id.
    EXPECT_EQ(d.at("definition"), kTeeDown);
    EXPECT_EQ(d.at("name"), kTeeDown);
    EXPECT_EQ(d.at("programmaticId"), kTeeDown);
    EXPECT_EQ(d.at("codeBase"), tee_down_library());
    EXPECT_EQ(d.at("optionWord"), 256);

    // Input 1 is the catalog part itself, which has no name, option word or default. json::array
    // states that the outer braces are an array; otherwise the library would deduce the type from
    // their content.
    json inputs = json::array({{{"position", 1}, {"part", true}}});
    const std::pair<const char*, const char*> rows[] = {{"HeaderLength", "Header Length"},
                                                        {"TeeBranchLength", "Tee Branch Length"},
                                                        {"TangentLength1", "Tangent Length 1"},
                                                        {"TangentLength2", "Tangent Length 2"},
                                                        {"TangentLength3", "Tangent Length 3"}};
    // Counting goes on after the part, so the five named inputs take positions 2 to 6.
    int position = 2;
    for (const auto& [name, description] : rows)
        inputs.push_back({{"position", position++}, {"name", name}, {"description", description},
                          {"optionWord", 264}, {"default", 0.0}});
    // Array comparison respects order and allows no extra entries or fields. Numbers compare by
    // value, so 0.0 equals a default printed as 0.
    EXPECT_EQ(d.at("inputs"), inputs);

    json outputs = json::array();
    const std::pair<const char*, const char*> output_rows[] = {
        {"FrontTeeSection", "Front Tee-Section"}, {"RearTeeSection", "Rear Tee-Section"},
        {"CurvedSection", "Curved Section"},      {"CTTeePort1", "CT Tee Port 1"},
        {"CTTeePort2", "CT Tee Port 2"},          {"CTTeePort3", "CT Tee Port 3"}};
    for (const auto& [name, description] : output_rows)
        outputs.push_back({{"name", name}, {"description", description}, {"optionWord", 0}});
    // These are the declared outputs, and a drawing may add more: Operation declares none and
    // Physical six, yet the default part draws five and seven, CurvedSection2 being one that is
    // not declared.
    const json representations = json::array(
        {{{"name", "Physical"}, {"description", "Physical"}, {"optionWord", 16}, {"aspectMask", 1}, {"outputs", outputs}},
         {{"name", "Operation"}, {"description", "Operation"}, {"optionWord", 16}, {"aspectMask", 64},
          {"outputs", json::array()}}});
    EXPECT_EQ(d.at("representations"), representations);

    json handlers = json::array();
    // Both aspects name the definition's own class as their handler, not the two separate aspect
    // classes that the library also registers.
    for (const char* aspect : {"Physical", "Operation"})
        handlers.push_back({{"name", aspect}, {"description", aspect}, {"optionWord", 1}, {"secondOptionWord", 512},
                            {"handlerProgrammaticId", kTeeDown}});
    EXPECT_EQ(d.at("aspectHandlers"), handlers);

    // Only the codes and their order are compared here. They are texts because the first, "up to
    // 1", covers a range and not a single number.
    std::vector<std::string> codes;
    for (const auto& served : d.at("pdbCodes")) codes.push_back(served.at("codes"));
    EXPECT_THAT(codes, ElementsAreArray({"up to 1", "71", "73", "75", "77", "163", "199"}));
    EXPECT_EQ(d.at("units"), "every length in the host's length unit");
}

// The summary carries the same declaration, an entry a line.
TEST_F(Describe, SummaryListsInputsOutputsAndHandlers) {
    const Outcome described = host({"describe", kTeeDown});
    ASSERT_EQ(described.status, 0) << described.err;
    EXPECT_EQ(described.err, "");
    const auto lines = lines_of(described.out);
    // A selection of lines that need not be adjacent: first and last entries of the lists, and
    // each heading that carries a count or a mask.
    const std::vector<std::string> expected_in_order = {
        kTeeDown,
        "  code base " + tee_down_library(),
        "  1  catalog part",
        "  2  HeaderLength (Header Length), default 0, option word 264",
        "  6  TangentLength3 (Tangent Length 3), default 0, option word 264",
        "  Physical (Physical), aspect mask 1, option word 16, 6 outputs",
        "    FrontTeeSection (Front Tee-Section)",
        "    CTTeePort3 (CT Tee Port 3)",
        "  Operation (Operation), aspect mask 64, option word 16, 0 outputs",
        "  Physical -> TarnVTeeDownCableTray.CVTDownCableTray, option words 1, 512",
        "  Operation -> TarnVTeeDownCableTray.CVTDownCableTray, option words 1, 512",
        "PDB codes (a part of any other code fails to draw):",
        "  up to 1: filleted tee, one tangent: PartBendRadius, PartTangentLength, port 1's section",
        "  199: 45-degree chamfered tee sized by TeeBranchLength and port 1's section",
        "units: every length in the host's length unit",
    };
    // Each search resumes where the last one ended, which is what checks the order. The matched
    // line itself is not stepped over, so two equal entries in the list would both match one line;
    // those above all differ.
    auto at = lines.begin();
    for (const auto& expected : expected_in_order) {
        at = std::find(at, lines.end(), expected);
        // After a miss the position stays at the end, so every later entry fails as well; the
        // first message is the one to read.
        EXPECT_NE(at, lines.end()) << "missing, or out of order: " << expected << "\nin:\n" << described.out;
    }
}

// --help on the program and on each command shows the usage, examples of that command and the
// exit codes, and succeeds; draw's help also names the part-file fields, every --set field and
// the aspects. Bare symbol-host prints the program's help.
TEST(Help, ProgramAndEveryCommand) {
    // No registry is set up or named, so help has to work before anything is registered.
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::string usage;
        std::vector<std::string> also;  // further texts the help must show
    };
    // These texts tie the help to the options: each spelling is one that a user has to type
    // exactly, so renaming a field means changing the help and this list together.
    const std::vector<std::string> draw_texts = {
        "\"Ports\"", "PortIndex", "PdbCode", "PartLength", "PartBendRadius", "PartTangentLength",
        "PartPortOffset=absent", "PortN.PortWidth", "PortN.PortDepth", "PortN.PortAuxValue1", "PortN.PortAuxValue2",
        "--input NAME=VALUE", "Physical", "Operation", "default: every representation", "radians"};
    // The two spaces before "symbol-host" single out an example line: the usage line has only one
    // space there, so it can't satisfy the check by itself.
    const std::vector<Case> cases = {
        {{}, "Usage: symbol-host", {"  symbol-host list", "SYMBOL_REGISTRY"}},
        {{"--help"}, "Usage: symbol-host", {"  symbol-host list", "SYMBOL_REGISTRY"}},
        {{"register", "--help"}, "Usage: symbol-host register", {"  symbol-host register ", "--verbose"}},
        {{"unregister", "--help"}, "Usage: symbol-host unregister", {"  symbol-host unregister "}},
        {{"list", "--help"}, "Usage: symbol-host list", {"  symbol-host list"}},
        {{"describe", "--help"}, "Usage: symbol-host describe", {"  symbol-host describe "}},
        {{"draw", "--help"}, "Usage: symbol-host draw", draw_texts},
    };
    for (const Case& c : cases) {
        // front() must not be called on an empty vector, and the first case has no arguments.
        SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args.front());
        const Outcome helped = run(dir, c.args);
        EXPECT_EQ(helped.status, 0) << helped.err;
        // Bare symbol-host counts as a request for help, not as a usage error, so it too must
        // leave standard error empty and exit with 0.
        EXPECT_EQ(helped.err, "");
        EXPECT_THAT(helped.out, HasSubstr(c.usage));
        EXPECT_THAT(helped.out, HasSubstr("Examples:"));
        EXPECT_THAT(helped.out, HasSubstr("Exit status: 0 when"));
        for (const auto& text : c.also) EXPECT_THAT(helped.out, HasSubstr(text));
    }
}

TEST(Help, VersionNamesTheProgram) {
    TempDir dir;
    const Outcome version = run(dir, {"--version"});
    EXPECT_EQ(version.status, 0) << version.err;
    // The pattern must match the whole output, with at least two numeric parts: "symbol-host 1.0"
    // and a line break passes, "symbol-host 1" does not. The number itself is left open, so a new
    // version needs no change here.
    EXPECT_THAT(version.out, ::testing::MatchesRegex("symbol-host [0-9]+\\.[0-9]+(\\.[0-9]+)*\n"));
}

}  // namespace
}  // namespace symbol_host_test
