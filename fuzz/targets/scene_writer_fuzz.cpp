// The scene writer on any tour the engine may be handed: nodes, descriptions (not always
// terminated), runs of links in any order, angles and sizes. The file is opened once, written,
// closed once; no NUL byte reaches the text; every block of the layout is freed.
#include <string>
#include <vector>
#include "FuzzInput.h"
#include "NyRoot.h"
#include "SceneWriter.h"

namespace {

class MemoryFile : public IO::EngineOutputFile {
public:
    int32_t OpenForWriting(int32_t mode) override {
        FUZZ_CHECK(mode == kCreateOrReplace && opens == 0);
        ++opens;
        return 0;
    }
    int32_t WriteBytes(const void* data, uint32_t bytes, int32_t flags) override {
        FUZZ_CHECK(opens == 1 && closes == 0 && flags == 0);
        text.append(static_cast<const char*>(data), bytes);
        return 0;
    }
    int32_t CloseFile() override {
        ++closes;
        return 0;
    }
    int opens = 0, closes = 0;
    std::string text;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    vrscene::SceneRequest r;
    r.nodeCount = int16_t(in.Take<int16_t>() % 64);
    r.width = in.Take<int16_t>();
    r.height = in.Take<int16_t>();
    r.verticalAngle = in.Take<float>();
    r.hotSpotAngle = in.Take<float>();
    r.viewAngle = in.Take<float>();
    r.sphere = in.Take<uint8_t>() & 1;
    r.imageNameArgument = in.Take<uint32_t>();
    // The host's pattern: its own placeholders, then the tour's suffix with '%' doubled.
    std::string pattern = "pano_%u_%d";
    for (char c : in.Bytes(in.Take<uint8_t>() % 32)) pattern += c == '%' ? std::string("%%") : std::string(1, c);
    r.imageNamePattern = pattern.c_str();
    std::vector<NodeDescription> descriptions(r.nodeCount > 0 ? r.nodeCount : 0);
    for (NodeDescription& d : descriptions) {
        const std::string text = in.Bytes(sizeof d);
        std::memset(d, 'x', sizeof d);
        std::memcpy(d, text.data(), text.size());
    }
    r.descriptions = descriptions.empty() ? nullptr : descriptions.data();
    std::vector<LinkRecord> links(in.Left() / sizeof(LinkRecord));
    if (links.size() > 1024) return 0;
    if (!links.empty()) std::memcpy(links.data(), in.Here(), links.size() * sizeof(LinkRecord));
    r.links = links.empty() ? nullptr : links.data();
    r.linkCount = int32_t(links.size());

    MemoryFile file;
    r.file = &file;
    vrscene::WriteScene(r, nullptr);
    FUZZ_CHECK(file.opens == 1 && file.closes == 1);
    FUZZ_CHECK(file.text.find('\0') == std::string::npos);
    FUZZ_CHECK(file.text.compare(0, 15, "#VRML V2.0 utf8") == 0);
    FUZZ_CHECK(bmManager::LiveBlockCount() == 0);
    return 0;
}
