// Static binding of the host file library for the module's lifetime (see NyFileBinding.h).
#include <windows.h>
#include <string>
#include "NyFileBinding.h"

namespace {

NyFileFactory* factory = nullptr;
int32_t registration = 0;
int32_t useCount = 0;

// The linked library among the loaded modules (pinned: it stays for the process), else the
// one beside the host program.
HMODULE FindFileLibrary() {
    HMODULE loaded = nullptr;
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN, "NyFile.dll", &loaded) && loaded) return loaded;
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    std::string folder(path, length);
    size_t slash = folder.find_last_of("\\/");
    if (slash == std::string::npos) return nullptr;
    std::string library = folder.substr(0, slash + 1) + "NyFile.dll";
    return LoadLibraryExA(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void Bind() {
    HMODULE library = FindFileLibrary();
    if (!library) return;
    auto getFactory = reinterpret_cast<GetFactoryProc>(reinterpret_cast<void*>(GetProcAddress(library, "GetFactory")));
    NyFileFactory* candidate = getFactory ? getFactory() : nullptr;
    if (!candidate || candidate->Initialize() != 0) return;  // dropped, nothing reported
    factory = candidate;
    registration = factory->RegisterClient();
}

}  // namespace

NyFileBinding::NyFileBinding() {
    if (useCount++ == 0) Bind();
}

NyFileBinding::~NyFileBinding() {
    if (--useCount > 0 || !factory) return;
    factory->UnregisterClient(registration);
    factory = nullptr;
    registration = 0;
}

NyFileFactory* NyFileBinding::Factory() { return factory; }
int32_t NyFileBinding::UseCount() { return useCount; }

// The frame's own static object: the library stays bound while the module is loaded.
static NyFileBinding moduleBinding;
