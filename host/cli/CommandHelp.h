// What `modhost help COMMAND` and `modhost COMMAND --help` say: per command what it does, every
// argument and option with its default and range, the guide to read on, and apart from them the
// options that exist for the tests (failures on demand, another module, a dialog held open).
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace host {

struct OptionHelp {
    const char* option;   // as the usage line writes it: "--rows A-B"
    const char* meaning;  // lines of at most 72 characters, '\n' between them
};

struct CommandHelp {
    const char* name;
    const char* synopsis;  // the usage line without the testing options
    const char* summary;   // one line for the list of commands
    const char* details;   // what the command does, a few lines
    std::vector<OptionHelp> options;
    const char* exitCodes;
    const char* guide;
    std::vector<OptionHelp> testing;
};

// The entry of `command`, or null.
const CommandHelp* FindCommandHelp(const std::string& command);

// The command's help, its testing options last under their own heading.
void PrintCommandHelp(const CommandHelp& help, FILE* to);

// The commands modhost knows (`registered`, in their order) with their synopses and summaries,
// then their testing options under their heading. A command without an entry is listed by name.
void PrintCommandList(const std::vector<std::string>& registered, FILE* to);

}  // namespace host
