// Throwing a TCerror: plain C++, apart from the warning that shows it (ReportTCerror.cpp).
#include <cstring>
#include "TCerror.h"

void ThrowTCerror(int16_t code, int32_t hostResult, int32_t group, int32_t item, int32_t index) {
    TCerror error;
    std::memset(&error, 0, sizeof error);
    error.code = code;
    error.hostResult = hostResult;
    error.group = group;
    error.item = item;
    error.index = index;
    throw error;
}
