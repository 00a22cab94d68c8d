// The README as a new user follows it: every command of its shell blocks, run in order in one
// shell after what ./scripts/demo does (the fitting libraries registered in build/registry),
// exits with the status the README gives it ("# exits N", 0 otherwise); its sample part is an
// example part file; and every example part file draws in both aspects.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "process.h"

namespace symbol_host_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kSource = SOURCE_DIR;
const fs::path kBuild = BUILD_DIR;

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Block {
    std::string language;
    std::string section;  // the "## " heading it sits under
    std::vector<std::string> lines;
};

// The fenced code blocks of a Markdown text, in order.
std::vector<Block> code_blocks(const std::string& markdown) {
    std::vector<Block> blocks;
    std::string section;
    bool inside = false;
    for (const auto& line : lines_of(markdown)) {
        if (line.rfind("```", 0) == 0) {
            if (!inside) blocks.push_back({line.substr(3), section, {}});
            inside = !inside;
        } else if (inside) {
            blocks.back().lines.push_back(line);
        } else if (line.rfind("## ", 0) == 0) {
            section = line.substr(3);
        }
    }
    return blocks;
}

// The shell commands a user runs after the set-up block: every sh block but the first (which
// sets up and builds) and those of the Speed section (measurements run by hand).
std::vector<std::string> readme_commands() {
    std::vector<std::string> commands;
    const auto blocks = code_blocks(read_text(kSource / "README.md"));
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        if (blocks[i].language != "sh" || blocks[i].section == "Speed") continue;
        for (const auto& line : blocks[i].lines)
            if (!line.empty() && line.front() != '#') commands.push_back(line);
    }
    return commands;
}

// The status a command's "# exits N" comment gives; 0 without one.
int expected_status(const std::string& command) {
    const std::string mark = "# exits ";
    const auto at = command.find(mark);
    return at == std::string::npos ? 0 : std::stoi(command.substr(at + mark.size()));
}

// Registers the three fitting libraries in the registry that `registry` names, as
// ./scripts/demo does.
void register_fitting_libraries(const TempDir& dir, const Environment& registry) {
    for (const auto& library : {std::optional<std::string>(tee_down_library()), side_branch_library(),
                                reducer_library()}) {
        ASSERT_TRUE(library) << "the build has not every fitting library";
        ASSERT_EQ(run(dir, {"register", *library}, registry).status, 0);
    }
}

TEST(Readme, EveryCommandExitsAsTheReadmeSays) {
    const auto commands = readme_commands();
    ASSERT_GE(commands.size(), 5u);
    // A clone whose build/ shows the real build's program and libraries and keeps its own
    // registry, so that the test never touches the real build's.
    TempDir dir;
    fs::create_directory(dir / "build");
    fs::create_directory_symlink(kBuild / "host", dir / "build" / "host");
    fs::create_directory_symlink(kBuild / "Plant", dir / "build" / "Plant");
    fs::create_directory_symlink(kSource / "examples", dir / "examples");
    const Environment registry{{"SYMBOL_REGISTRY", (dir / "build" / "registry").string()}};
    register_fitting_libraries(dir, registry);
    if (::testing::Test::HasFatalFailure()) return;

    // One shell runs them all, as a user would in one terminal, and writes each status on
    // descriptor 3.
    std::string script = "cd '" + dir.path().string() + "' || exit 99\n";
    for (const auto& command : commands) script += command + "\necho $? >&3\n";
    const std::string script_file = dir.write("readme.sh", script);
    const fs::path statuses = dir / "statuses", output = dir / "output";
    const std::string shell = "env -u SYMBOL_REGISTRY bash '" + script_file + "' 3>'" + statuses.string() + "' >'" +
                              output.string() + "' 2>&1";
    ASSERT_EQ(std::system(shell.c_str()), 0) << read_text(output);

    const auto got = lines_of(read_text(statuses));
    ASSERT_EQ(got.size(), commands.size()) << read_text(output);
    for (std::size_t i = 0; i < commands.size(); ++i)
        EXPECT_EQ(std::stoi(got[i]), expected_status(commands[i])) << commands[i] << "\n" << read_text(output);
}

TEST(Readme, SamplePartIsAnExamplePartFile) {
    const auto blocks = code_blocks(read_text(kSource / "README.md"));
    const auto sample = std::find_if(blocks.begin(), blocks.end(), [](const Block& b) { return b.language == "json"; });
    ASSERT_NE(sample, blocks.end());
    std::string text;
    for (const auto& line : sample->lines) text += line + "\n";
    EXPECT_EQ(json::parse(text), json::parse(read_text(kSource / "examples" / "parts" / "tee-down-71.json")));
}

TEST(ExampleParts, EachDrawsInBothAspects) {
    const std::pair<const char*, const char*> definitions[] = {
        {"tee-down-", kTeeDown},
        {"side-branch-", "TarnCTVerDownTeeSideBr.CTVDownTSideBr"},
        {"reducer-", "TarnSredCableTray.CSredCableTray"},
    };
    TempDir dir;
    const Environment registry{{"SYMBOL_REGISTRY", (dir / "registry").string()}};
    register_fitting_libraries(dir, registry);
    if (::testing::Test::HasFatalFailure()) return;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kSource / "examples" / "parts")) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 6u);
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::string name = file.filename().string();
        const auto definition = std::find_if(std::begin(definitions), std::end(definitions),
                                             [&](const auto& d) { return name.rfind(d.first, 0) == 0; });
        ASSERT_NE(definition, std::end(definitions)) << "an example part of no known fitting";
        // The code in the file's name is the part's.
        const std::string code = name.substr(std::string(definition->first).size(), name.size() - 5 -
                                                                                        std::string(definition->first).size());
        EXPECT_EQ(json::parse(read_text(file)).at("PdbCode"), std::stoi(code));
        const Outcome drawn = run(dir, {"--json", "draw", definition->second, "--part", file.string()}, registry);
        ASSERT_EQ(drawn.status, 0) << drawn.err;
        const json d = json::parse(drawn.out);
        ASSERT_EQ(d.at("aspects").size(), 2u);
        for (const auto& aspect : d.at("aspects")) {
            SCOPED_TRACE(aspect.at("aspect").get<std::string>());
            EXPECT_EQ(aspect.at("hresult"), "0x00000000");
            EXPECT_FALSE(aspect.at("outputs").empty());
        }
    }
}

}  // namespace
}  // namespace symbol_host_test
