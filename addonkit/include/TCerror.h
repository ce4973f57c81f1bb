// The error record that an add-on's command throws from wherever a host operation fails and
// that the command's guard shows as one warning (ReportTCerror, AddOnMessages.h).
#pragma once
#include <cstddef>
#include <cstdint>

// Plain record, thrown and caught by value.
struct TCerror {
    int16_t code;        // > 0 message item, < 0 failed host operation, >= 30000 alert id, 0 none
    int32_t hostResult;  // result of the failed operation, 0 when none
    int32_t group;       // group of the failed operation, 0 none (8: elements)
    int32_t item;        // item within the group (for group 8 the element type)
    int32_t index;       // number shown as index, 0 none
    char name[32];       // name shown, NUL-terminated (at most 31 characters)
};
static_assert(offsetof(TCerror, hostResult) == 4 && offsetof(TCerror, index) == 16 &&
              offsetof(TCerror, name) == 20 && sizeof(TCerror) == 52, "TCerror layout");
static_assert(alignof(TCerror) == 4, "TCerror alignment");

enum : int32_t { kGroupEnvironment = 2, kGroupAutomation = 4, kGroupElementType = 8 };

// Throws a TCerror with an empty name.
[[noreturn]] void ThrowTCerror(int16_t code, int32_t hostResult = 0, int32_t group = 0,
                               int32_t item = 0, int32_t index = 0);
