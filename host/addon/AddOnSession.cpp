// Loading a command add-on the way the host does, and the bookkeeping its slots share.
#include "addon/AddOnSession.h"
#include <cstring>
#include "NyRoot.h"

namespace host {

namespace {
AddOnSession* current = nullptr;
int32_t lastToken = 0x7E570000;
}

AddOnSession::AddOnSession(Project& served) : project(served), m_token(++lastToken) {
    InstallCommandSlots(m_slots);
    InstallAttributeSlots(m_slots);
    current = this;
}

AddOnSession::~AddOnSession() {
    if (m_module) {
        Release();
        m_module.reset();
    }
    if (current == this) current = nullptr;
}

AddOnSession* AddOnSession::Current() { return current; }

void AddOnSession::FailSlot(HostSlot slot, int32_t result, int32_t skip, int32_t times) {
    if (result == 0) {
        m_slots.Clear(slot);
        return;
    }
    m_failures[slot] = {result, skip, times};
}

int32_t AddOnSession::CallCount(HostSlot slot) const {
    auto at = m_calls.find(slot);
    return at == m_calls.end() ? 0 : at->second;
}

int32_t AddOnSession::TotalCallCount() const {
    int32_t total = 0;
    for (const auto& slot : m_calls) total += slot.second;
    return total;
}

int32_t AddOnSession::Enter(int32_t token, HostSlot slot) {
    AddOnSession* session = current;
    if (!session) return int32_t(kHostErrRefused);
    int32_t call = ++session->m_calls[slot];
    if (slot != kSlotRegisterMenu && token != session->m_token) return int32_t(kHostErrBadToken);
    auto at = session->m_failures.find(slot);
    if (at == session->m_failures.end()) return 0;
    Failure& f = at->second;
    if (call <= f.skip || f.times == 0) return 0;
    if (f.times > 0) --f.times;
    return f.result;
}

bool AddOnSession::Load(const std::string& path, std::string& error) {
    m_module.reset(new ModuleSession);
    if (!m_module->Read(path, error) || !m_module->Load(error)) {
        m_module.reset();
        return false;
    }
    auto getExported = m_module->Export<GetExportedFuncAddrsFn>("GetExportedFuncAddrs");
    auto setImported = m_module->Export<SetImportedFuncAddrsFn>("SetImportedFuncAddrs");
    if (!getExported || !setImported) return Unload(path + " is not a command add-on (GetExportedFuncAddrs, SetImportedFuncAddrs)", error);
    std::memset(&m_entries, 0xCD, sizeof m_entries);  // shows what the module leaves unwritten
    getExported(&m_entries);
    if (m_entries.version != kAddOnEntryVersion || !m_entries.describeAddOn || !m_entries.registerMenuCommand ||
        !m_entries.installMenuHandler || !m_entries.releaseAddOn)
        return Unload(path + ": incomplete entry table", error);
    HostFunctionTable table = m_slots.Table();
    setImported(&table);  // the module keeps its own copy
    return true;
}

bool AddOnSession::Unload(const std::string& why, std::string& error) {
    error = why;
    m_module.reset();
    return false;
}

bool AddOnSession::Start(std::string& error) {
    if (!m_module) {
        error = "no add-on loaded";
        return false;
    }
    std::memset(&m_description, 0, sizeof m_description);
    if (reinterpret_cast<DescribeAddOnFn>(m_entries.describeAddOn)(&m_description) != 1) {
        error = "DescribeAddOn refused";
        return false;
    }
    int32_t result = reinterpret_cast<RegisterMenuCommandFn>(m_entries.registerMenuCommand)();
    if (result != 0) {
        error = "RegisterMenuCommand failed: " + std::to_string(result);
        return false;
    }
    result = reinterpret_cast<InstallMenuHandlerFn>(m_entries.installMenuHandler)(m_token);
    if (result != 0) {
        error = "InstallMenuHandler failed: " + std::to_string(result);
        return false;
    }
    return true;
}

bool AddOnSession::RunMenuCommand(std::string& error) {
    if (!handler) {
        error = "no menu command installed";
        return false;
    }
    try {
        handler(nullptr);
    } catch (const Ny::NyException& e) {
        error = "the command let a host exception through: " + std::to_string(e.GetID()) + " " + e.GetDescription();
        return false;
    } catch (...) {
        error = "the command let an exception through";
        return false;
    }
    return true;
}

void AddOnSession::Release() {
    if (m_released || !m_module || !m_entries.releaseAddOn) return;
    m_released = true;
    reinterpret_cast<ReleaseAddOnFn>(m_entries.releaseAddOn)();
}

}  // namespace host
