// modhost.exe: loads a module the way the host does and drives it from the command line.
#include <fcntl.h>
#include <io.h>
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

// Every sub-command with every option; on stdout when asked for (help), else on stderr.
int Usage(FILE* to = stderr) {
    std::fprintf(to, "usage:\n");
    for (const Command& c : Commands()) std::fprintf(to, "  modhost %s\n", c.usage);
    std::fprintf(to, "  modhost help\nA module named without a folder is looked for beside modhost.exe.\n");
    return to == stderr ? 2 : 0;
}

}  // namespace

CommandRegistration::CommandRegistration(const char* name, const char* usage, CommandFunction run) {
    Commands().push_back({name, usage, run});
}

}  // namespace host

int main(int argc, char** argv) {
    // Lines end in LF alone, as on the console the users pipe into their tools; text mode would
    // write CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    if (argc < 2) return host::Usage();
    if (std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0) return host::Usage(stdout);
    for (const host::Command& c : host::Commands()) {
        if (std::strcmp(argv[1], c.name) != 0) continue;
        try {
            return c.run(argc - 2, argv + 2);
        } catch (const std::exception& e) {  // e.g. a model too large for memory
            std::fprintf(stderr, "modhost %s: %s\n", c.name, e.what());
            return 1;
        }
    }
    std::fprintf(stderr, "modhost: unknown command %s\n", argv[1]);
    return host::Usage();
}
