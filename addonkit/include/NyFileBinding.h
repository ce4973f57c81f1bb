// The add-on's binding of the host file library for the module's lifetime. The library the
// module links against is found among the loaded modules; failing that it is loaded by full
// path from the host program's folder, never by a bare name through the search path. Its
// export "GetFactory" gives the factory; the factory's first operation must answer 0, then a
// registration value is asked for and handed back at unload. A use count keeps one binding
// for every static object that needs it; the library itself is never unloaded.
#pragma once
#include "NyFileFactory.h"

class NyFileBinding {
public:
    NyFileBinding();
    ~NyFileBinding();
    NyFileBinding(const NyFileBinding&) = delete;
    NyFileBinding& operator=(const NyFileBinding&) = delete;

    // The bound factory, or null when the library could not be bound.
    static NyFileFactory* Factory();
    static bool IsBound() { return Factory() != nullptr; }
    static int32_t UseCount();
};
