// The tour reader on any text, and a tour it reads through the link records and the scene
// writer, as `modhost vrtour` runs it: the links stay within the bounds, the records run by
// node, and the scene's size follows the tour's (no more than a few kilobytes per link).
#include <string>
#include <vector>
#include "FuzzInput.h"
#include "NyRoot.h"
#include "SceneWriter.h"
#include "vr/VrLinks.h"
#include "vr/VrTour.h"

namespace {

class CountingFile : public IO::EngineOutputFile {
public:
    int32_t OpenForWriting(int32_t) override { return 0; }
    int32_t WriteBytes(const void*, uint32_t n, int32_t) override {
        bytes += n;
        return 0;
    }
    int32_t CloseFile() override { return 0; }
    uint64_t bytes = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 20000) return 0;
    host::Tour tour;
    std::string error;
    if (!host::ParseTour(std::string(reinterpret_cast<const char*>(data), size), tour, error)) {
        FUZZ_CHECK(!error.empty() && tour.nodes.empty());
        return 0;
    }
    FUZZ_CHECK(tour.nodes.size() <= host::kMaxTourNodes && tour.links.size() <= host::kMaxTourLinks);
    std::vector<LinkRecord> links;
    if (!host::BuildLinkRecords(tour, links, error)) return 0;
    for (size_t i = 1; i < links.size(); ++i) FUZZ_CHECK(links[i - 1].fromNode <= links[i].fromNode);

    std::vector<NodeDescription> descriptions = host::DescriptionTable(tour);
    std::string pattern = "%s%d";
    for (char c : tour.imageSuffix) pattern += c == '%' ? std::string("%%") : std::string(1, c);
    CountingFile file;
    vrscene::SceneRequest r;
    r.file = &file;
    r.imageNameArgument = uint32_t(reinterpret_cast<uintptr_t>(tour.imagePrefix.c_str()));
    r.imageNamePattern = pattern.c_str();
    r.nodeCount = int16_t(tour.nodes.size());
    r.descriptions = descriptions.empty() ? nullptr : descriptions.data();
    r.width = int16_t(tour.width);
    r.height = int16_t(tour.height);
    r.verticalAngle = float(tour.verticalAngle);
    r.linkCount = int32_t(links.size());
    r.links = links.empty() ? nullptr : links.data();
    r.hotSpotAngle = float(tour.hotSpotAngle);
    r.viewAngle = float(tour.viewAngle);
    r.sphere = tour.sphere;
    vrscene::WriteScene(r, nullptr);
    FUZZ_CHECK(file.bytes <= 4096 + 1024 * tour.nodes.size() + 2048 * links.size());
    FUZZ_CHECK(bmManager::LiveBlockCount() == 0);
    return 0;
}
