// modhost.exe: loads a module the way the host does and drives it from the command line.
#include <cstdio>
#include <cstring>
#include <vector>
#include "modhost_commands.h"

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
    if (argc >= 2)
        for (const host::Command& c : host::Commands())
            if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 2, argv + 2);
    return host::Usage();
}
