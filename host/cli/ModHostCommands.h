// The sub-commands of modhost.exe. Each lives in its own file Cmd<Name>.cpp and registers
// itself with HOST_COMMAND; what `modhost help NAME` says of it is its entry in CommandHelp.cpp.
#pragma once

namespace host {

using CommandFunction = int (*)(int argc, char** argv);  // argv[0]: the command's first argument

struct CommandRegistration {
    CommandRegistration(const char* name, const char* usage, CommandFunction run);
};

#define HOST_COMMAND(name, usage, function) \
    static ::host::CommandRegistration registration_##function(name, usage, function)

}  // namespace host
