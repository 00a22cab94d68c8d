// The commands of symbol-host. Each prints to `out` (a summary, or JSON when `json`) and
// returns the exit status; usage and set-up errors are thrown as SetupError.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "setup_error.h"

namespace symbol_host {

struct DrawRequest {
    std::string progid;
    std::optional<std::string> part_file;  // none: the definition's embedded default part
    std::vector<std::string> settings;     // FIELD=VALUE
    std::vector<std::string> inputs;       // NAME=VALUE
    std::vector<std::string> aspects;      // empty: every declared representation
};

// Refuses `text` (named by `what`) when the output chosen could not show it: with `json`,
// text that is not UTF-8. Called before anything is done, so nothing is drawn or written
// only to fail when printed.
void require_printable(const std::string& text, const std::string& what, bool json);

// Prints one line naming the library, its version and number of classes and whether the
// registry changed; with `verbose`, also every registry value written or removed.
int register_command(const std::string& library, bool unregister, bool verbose, bool json, std::ostream& out);
int list_command(bool json, std::ostream& out);
int describe_command(const std::string& progid, bool json, std::ostream& out);
int draw_command(const DrawRequest& request, bool json, std::ostream& out);

}  // namespace symbol_host
