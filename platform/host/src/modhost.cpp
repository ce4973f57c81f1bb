// modhost.exe: loads a module the way the host does and drives it from the command line.
#include <cstdio>
#include <cstring>
#include "modhost_commands.h"

namespace {

const host::Command kCommands[] = {
    {"info", "info MODULE.dll", host::RunInfo},
};

int Usage() {
    std::fprintf(stderr, "usage:\n");
    for (const host::Command& c : kCommands) std::fprintf(stderr, "  modhost %s\n", c.usage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    for (const host::Command& c : kCommands)
        if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 2, argv + 2);
    return Usage();
}
