// Runs the built symbol-host program as a child process and keeps what it printed.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform_testing/temp_dir.h"

namespace symbol_host_test {

// The paths the build hands over.
std::string program_path();
std::string tee_down_library();
std::optional<std::string> unmarked_library();  // none when the build offers no such library
std::optional<std::string> side_branch_library();  // none when the build has not that library
std::optional<std::string> reducer_library();      // none when the build has not that library

inline constexpr const char* kTeeDown = "TarnVTeeDownCableTray.CVTDownCableTray";

struct Outcome {
    int status = -1;  // the exit status; -N when the program was killed by signal N
    std::string out;
    std::string err;
};

// Environment changes for one run: a value sets the variable, none removes it.
using Environment = std::map<std::string, std::optional<std::string>>;

// A temporary folder of these tests' own.
class TempDir : public platform_testing::TempDir {
public:
    TempDir() : platform_testing::TempDir("symbol-host") {}
};

// Runs symbol-host with `args` in `dir`, which also holds the files that catch its output.
// The child's environment is this process's with XDG_DATA_HOME pointed into `dir` (so no run
// ever touches a registry outside it), then `environment` applied.
Outcome run(const platform_testing::TempDir& dir, const std::vector<std::string>& args, const Environment& environment = {});

// The lines of a text, without their line ends.
std::vector<std::string> lines_of(const std::string& text);

}  // namespace symbol_host_test
