// The tour's links as the engine takes them, and the per-node texts of the scene.
#include <algorithm>
#include <cmath>
#include <cstring>
#include "vr/VrLinks.h"

namespace host {

// Only the plan counts, z plays no part: 0 points along +x and 90 along +y, so from (0, 0) to (0,
// 5) gives atan2(5, 0), or 90 degrees.
double LinkDirection(const TourNode& from, const TourNode& to) {
    return std::atan2(double(to.y) - from.y, double(to.x) - from.x) * (180.0 / 3.141592653589793);
}

// Link ends are node numbers from 1 and must lie within `tour.nodes`; they are not checked here.
// On failure `records` keeps the links converted so far, unsorted.
bool BuildLinkRecords(const Tour& tour, std::vector<LinkRecord>& records, std::string& error) {
    records.clear();
    for (const TourLink& link : tour.links) {
        const TourNode& from = tour.nodes[link.from - 1];
        const TourNode& to = tour.nodes[link.to - 1];
        // Heights are not compared, so two nodes straight above each other are refused too.
        if (from.x == to.x && from.y == to.y) {
            error = "nodes " + std::to_string(link.from) + " and " + std::to_string(link.to) +
                    " stand at one place in plan: the link between them has no direction";
            return false;
        }
        LinkRecord r;
        // Clears padding and any field not set below, so the engine gets no stray memory.
        std::memset(&r, 0, sizeof r);
        r.fromNode = link.from;
        r.toNode = link.to;
        r.direction = LinkDirection(from, to);
        r.x = from.x;
        r.y = from.y;
        r.z = from.z;
        records.push_back(r);
    }
    // Grouping by from-node is what ComputeHotSpots relies on. Within a node, directions -90, 0,
    // 180 come in that order; the to-node settles equal directions, and repeated links keep the
    // tour's order.
    std::stable_sort(records.begin(), records.end(), [](const LinkRecord& a, const LinkRecord& b) {
        if (a.fromNode != b.fromNode) return a.fromNode < b.fromNode;
        if (a.direction != b.direction) return a.direction < b.direction;
        return a.toNode < b.toNode;
    });
    return true;
}

// Must agree with the pattern WriteScene gives the engine: prefix "pano", node 3 and suffix ".jpg"
// make "pano3.jpg" in both.
std::string ImageName(const Tour& tour, int node) { return tour.imagePrefix + std::to_string(node) + tour.imageSuffix; }

namespace {

// How much of a description the scene's table holds: whole UTF-8 characters within 31 bytes.
size_t KeptLength(const std::string& text) {
    // The loop below steps back while the first byte left out is a continuation byte. Sixteen
    // Cyrillic letters take 32 bytes: 31 would split the last one, so 30 bytes, fifteen letters,
    // are kept.
    size_t length = std::min(text.size(), sizeof(NodeDescription) - 1);
    while (length < text.size() && length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    return length;
}

}  // namespace

std::vector<NodeDescription> DescriptionTable(const Tour& tour) {
    std::vector<NodeDescription> table(tour.nodes.size());
    for (size_t i = 0; i < tour.nodes.size(); ++i) {
        const std::string& text = tour.nodes[i].description;
        // The copy never reaches the last byte, so this clearing also leaves each text terminated.
        std::memset(table[i], 0, sizeof(NodeDescription));
        std::memcpy(table[i], text.data(), KeptLength(text));
    }
    return table;
}

std::vector<std::string> DescriptionCutWarnings(const Tour& tour) {
    std::vector<std::string> warnings;
    for (size_t i = 0; i < tour.nodes.size(); ++i) {
        const std::string& text = tour.nodes[i].description;
        // The same cut as in DescriptionTable, so the warning quotes exactly what the scene will
        // hold.
        const size_t kept = KeptLength(text);
        if (kept < text.size())
            warnings.push_back("warning: node " + std::to_string(i + 1) + ": the scene holds 31 bytes of a description, "
                               "so \"" + text + "\" is cut to \"" + text.substr(0, kept) + "\"");
    }
    return warnings;
}

}  // namespace host
