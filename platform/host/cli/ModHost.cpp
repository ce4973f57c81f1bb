// modhost.exe: loads a module the way the host does and drives it from the command line.
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>
#include "cli/ModHostCommands.h"

namespace host {

namespace {

struct Command {
    const char* name;
    const char* usage;
    CommandFunction run;
};

std::vector<Command>& Commands() {
    static std::vector<Command> commands;
    return commands;
}

int Usage() {
    std::fprintf(stderr, "usage:\n");
    for (const Command& c : Commands()) std::fprintf(stderr, "  modhost %s\n", c.usage);
    return 2;
}

}  // namespace

CommandRegistration::CommandRegistration(const char* name, const char* usage, CommandFunction run) {
    Commands().push_back({name, usage, run});
}

}  // namespace host

int main(int argc, char** argv) {
    if (argc < 2) return host::Usage();
    for (const host::Command& c : host::Commands()) {
        if (std::strcmp(argv[1], c.name) != 0) continue;
        try {
            return c.run(argc - 2, argv + 2);
        } catch (const std::exception& e) {  // e.g. a model too large for memory
            std::fprintf(stderr, "modhost %s: %s\n", c.name, e.what());
            return 1;
        }
    }
    return host::Usage();
}
