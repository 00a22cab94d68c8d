/*
 * Starts the program under test with fork and execve, waits for it to end, and hands back its
 * status with everything it wrote. Output goes through two files in the caller's folder rather
 * than pipes, so the child cannot stall on a full pipe while the parent waits. Each run truncates
 * those files, so runs sharing a folder must follow one another.
 */
#include "process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace symbol_host_test {

namespace fs = std::filesystem;

std::string program_path() { return SYMBOL_HOST_PROGRAM; }
std::string tee_down_library() { return TEE_DOWN_LIBRARY; }
namespace {
// A library path the build hands in; empty when the build has no such library.
std::optional<std::string> built_library(const char* path) {
    if (*path == '\0') return std::nullopt;
    return std::string(path);
}
}  // namespace

std::optional<std::string> unmarked_library() { return built_library(UNMARKED_LIBRARY); }
std::optional<std::string> side_branch_library() { return built_library(SIDE_BRANCH_LIBRARY); }
std::optional<std::string> reducer_library() { return built_library(REDUCER_LIBRARY); }

namespace {

std::string read_file(const fs::path& path) {
    // A file that cannot be opened reads as an empty string, not as an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// This process's environment with `changes` applied, as NAME=VALUE texts.
std::vector<std::string> child_environment(const Environment& changes) {
    std::map<std::string, std::string> variables;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // Splits at the first '=', so a value may hold more of them: A=b=c gives A the value b=c.
        const auto eq = entry.find('=');
        if (eq != std::string::npos) variables[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [name, value] : changes) {
        if (value) variables[name] = *value;
        else variables.erase(name);
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : variables) entries.push_back(name + "=" + value);
    return entries;
}

}  // namespace

Outcome run(const platform_testing::TempDir& dir, const std::vector<std::string>& args, const Environment& environment) {
    // The default goes in first, so a caller that names XDG_DATA_HOME itself overrides or removes
    // it.
    Environment changes{{"XDG_DATA_HOME", (dir / "xdg").string()}};
    for (const auto& [name, value] : environment) changes[name] = value;
    std::vector<std::string> env_entries = child_environment(changes);
    std::vector<std::string> argv_entries{program_path()};
    argv_entries.insert(argv_entries.end(), args.begin(), args.end());

    // Everything the child needs is prepared before fork, so the child only redirects and execs.
    std::vector<char*> argv, envp;
    // These pointers borrow the strings' own buffers, so neither entries vector may change from
    // here until execve.
    for (auto& a : argv_entries) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env_entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    const fs::path out_file = dir / ".stdout", err_file = dir / ".stderr";
    const int out_fd = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err_fd = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out_fd < 0 || err_fd < 0) throw std::runtime_error("cannot open the output files");

    const pid_t pid = fork();
    if (pid == 0) {
        // The copies dup2 makes stay open across execve, while the O_CLOEXEC originals close.
        // Leaving by _exit keeps the child from flushing stdio buffers copied from the parent; a
        // failed start shows up as status 127.
        if (chdir(dir.path().c_str()) != 0 || dup2(out_fd, STDOUT_FILENO) < 0 || dup2(err_fd, STDERR_FILENO) < 0)
            _exit(127);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(out_fd);
    close(err_fd);
    if (pid < 0) throw std::runtime_error("cannot fork");
    int wstatus = 0;
    // A signal may interrupt the wait, which is then simply repeated.
    while (waitpid(pid, &wstatus, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("cannot wait for the child");
    }
    Outcome outcome;
    // Exit code 3 gives 3; death by signal 9 gives -9.
    outcome.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -WTERMSIG(wstatus);
    outcome.out = read_file(out_file);
    outcome.err = read_file(err_file);
    return outcome;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // "a\n\nb\n" gives "a", "" and "b"; empty text gives no lines.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace symbol_host_test
