// The sub-commands of modhost.exe; each lives in a file cmd_<name>.cpp.
#pragma once

namespace host {

struct Command {
    const char* name;
    const char* usage;
    int (*run)(int argc, char** argv);  // argv[0] is the sub-command's first argument
};

int RunInfo(int argc, char** argv);

}  // namespace host
