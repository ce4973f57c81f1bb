// modhost.exe: loads a module the way the host does and drives it from the command line.
#include <fcntl.h>
#include <io.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <exception>
#include <string>
#include <vector>
#include "cli/CommandHelp.h"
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

// The commands and how to learn more: on stdout when asked for (help, exit 0), else on stderr
// (exit 2).
int ListCommands(FILE* to = stderr) {
    std::vector<std::string> names;
    for (const Command& c : Commands()) names.push_back(c.name);
    std::sort(names.begin(), names.end());  // registration follows the link order
    names.push_back("help");
    PrintCommandList(names, to);
    return to == stderr ? 2 : 0;
}

const Command* FindCommand(const std::string& name) {
    for (const Command& c : Commands())
        if (name == c.name) return &c;
    return nullptr;
}

// `modhost help COMMAND` and `modhost COMMAND --help`.
int ExplainCommand(const std::string& name) {
    const CommandHelp* help = FindCommandHelp(name);
    const Command* command = FindCommand(name);
    if (!command && name != "help") {
        std::fprintf(stderr, "modhost: unknown command %s\n", name.c_str());
        return ListCommands();
    }
    if (help) PrintCommandHelp(*help, stdout);
    else std::printf("usage: modhost %s\n", command->usage);  // a command nobody explained yet
    return 0;
}

bool AsksForHelp(int argc, char** argv) {
    for (int i = 0; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0) return true;
    return false;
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
    if (argc < 2) return host::ListCommands();
    const std::string name = argv[1];
    if (name == "help" || name == "--help") {
        if (argc == 2) return host::ListCommands(stdout);
        if (argc == 3) return host::ExplainCommand(std::strcmp(argv[2], "--help") == 0 ? "help" : argv[2]);
        std::fprintf(stderr, "modhost help: unexpected argument %s\nusage: modhost help [COMMAND]\n", argv[3]);
        return 2;
    }
    const host::Command* command = host::FindCommand(name);
    if (!command) {
        std::fprintf(stderr, "modhost: unknown command %s\n", argv[1]);
        return host::ListCommands();
    }
    if (host::AsksForHelp(argc - 2, argv + 2)) return host::ExplainCommand(name);
    try {
        return command->run(argc - 2, argv + 2);
    } catch (const std::bad_alloc&) {  // what the commands can't know before the work
        std::fprintf(stderr, "modhost %s: the work needs more memory than this 32-bit host can address; nothing "
                             "written\n", command->name);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "modhost %s: %s\n", command->name, e.what());
        return 1;
    }
}
