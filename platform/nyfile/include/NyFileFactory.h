// The file library's factory, which a module obtains through the library's export
// "GetFactory" and calls through its virtual table only (the module finds the export at run
// time and needs no import of its own). The order of the operations is part of the interface.
#pragma once
#include <cstdint>
#include "NyFileApi.h"

class NyFileFactory {
public:
    // 0 when the library is ready for use.
    virtual int32_t Initialize() = 0;
    // A registration value for one client; never 0 on success (0: refused).
    virtual int32_t RegisterClient() = 0;
    // Hands a value of RegisterClient back; unknown values are ignored.
    virtual void UnregisterClient(int32_t registration) = 0;
    // Clients registered and not yet handed back.
    virtual int32_t ClientCount() const = 0;

protected:
    ~NyFileFactory() = default;
};

using GetFactoryProc = NyFileFactory* (*)();

extern "C" NYFILE_API NyFileFactory* GetFactory();
