// The file library's factory: the object behind the export "GetFactory".
#include <algorithm>
#include <vector>
#include "NyFileFactory.h"

namespace {

class Factory final : public NyFileFactory {
public:
    int32_t Initialize() override { return 0; }
    int32_t RegisterClient() override {
        m_clients.push_back(++m_lastValue);
        return m_lastValue;
    }
    void UnregisterClient(int32_t registration) override {
        auto at = std::find(m_clients.begin(), m_clients.end(), registration);
        if (at != m_clients.end()) m_clients.erase(at);
    }
    int32_t ClientCount() const override { return int32_t(m_clients.size()); }

private:
    std::vector<int32_t> m_clients;
    int32_t m_lastValue = 0;
};

}  // namespace

// Never destroyed: clients hand their registrations back from their own unload, which at
// process exit may come after this library's.
extern "C" NYFILE_API NyFileFactory* GetFactory() {
    static Factory* factory = new Factory;
    return factory;
}
