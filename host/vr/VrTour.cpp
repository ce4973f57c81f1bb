// Reading tour files.
#include "vr/VrTour.h"
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>
#include <unordered_map>
#include <nlohmann/json.hpp>
#include "engine/EngineLimits.h"
#include "files/JsonFile.h"
#include "files/WholeFile.h"

namespace host {

namespace {

using nlohmann::json;

// Beyond 2^52 a step of 1 is no longer exact in a double: the panorama camera, aimed one unit
// from the node, would get an eye distance of 0 (or 2).
constexpr double kMaxNodeCoordinate = 4503599627370496.0;

// Carries a message from any depth of the readers up to ParseTour, which turns it into its error
// text, so the readers need no return codes.
struct TourError {
    std::string text;
};

[[noreturn]] void Bad(const std::string& text) { throw TourError{text}; }

// The fallback is returned without a range check, which lets a caller pass a value outside low to
// high to mean "not given".
double Number(const json& j, const char* key, double fallback, double low, double high, const std::string& path = "") {
    return j.contains(key) ? JsonRealInRange(j[key], JsonKeyPath(path, key), low, high) : fallback;
}

void ReadPanorama(const json& j, Tour& tour) {
    if (!j.contains("panorama")) return;
    const json& p = j["panorama"];
    if (!p.is_object()) Bad("\"panorama\" must be an object");
    RefuseUnknownKeys(p, "panorama", {"width", "height", "kind", "supersampling"});
    tour.width = int(Number(p, "width", tour.width, 1, 32767, "panorama"));
    tour.height = int(Number(p, "height", tour.height, 1, 32767, "panorama"));
    if (p.contains("kind")) {
        const json& kind = p["kind"];
        // A kind that isn't a text compares unequal to both names and ends in the same error as an
        // unknown name.
        if (kind == "sphere") tour.sphere = true;
        else if (kind == "cylinder") tour.sphere = false;
        else Bad("\"panorama\".\"kind\" must be \"cylinder\" or \"sphere\"");
    }
    // The fallback 0 lies below the allowed 1 to 16 and so marks a tour that leaves supersampling
    // to the scene.
    const double supersampling = Number(p, "supersampling", 0, 1, 16, "panorama");
    if (supersampling != std::floor(supersampling)) Bad("\"panorama\".\"supersampling\" must be a whole number");
    tour.supersampling = int(supersampling);
    // Without its own supersampling the tour can't be checked yet, as the scene's value is unknown
    // here; PanoramasWithinEngine does that check later.
    if (tour.supersampling > 0) {
        const std::string fault = PanoramaBeyondEngine(tour.width, tour.height, tour.supersampling);
        if (!fault.empty()) Bad("panorama." + fault);
    }
}

// A BCP 47 tag as a page's lang attribute takes it: a language of 2 or 3 letters, then subtags
// of 1 to 8 letters or digits after hyphens ("ru", "en-GB", "sr-Latn-RS").
void ReadLanguage(const json& j, Tour& tour) {
    if (!j.contains("language")) return;
    const json& v = j["language"];
    // A value that isn't a text becomes an empty tag, whose first part has length 0 and is refused
    // by the loop below.
    const std::string tag = v.is_string() ? v.get<std::string>() : std::string();
    bool good = tag.size() <= 35;
    size_t start = 0, part = 0;
    // The bound includes tag.size() so that a trailing hyphen is caught: in "en-" the second part
    // starts at 3, the end of the text, and has length 0. After a last part that isn't empty,
    // start becomes size + 1 and the loop ends.
    while (good && start <= tag.size()) {
        size_t end = tag.find('-', start);
        if (end == std::string::npos) end = tag.size();
        const size_t length = end - start;
        good = part == 0 ? length == 2 || length == 3 : length >= 1 && length <= 8;
        for (size_t i = start; good && i < end; ++i) {
            // The cast keeps bytes above 0x7F from reaching isalpha as negative values, which is
            // undefined; the test against 0x80 then refuses them whatever the locale.
            const unsigned char c = static_cast<unsigned char>(tag[i]);
            good = c < 0x80 && (part == 0 ? std::isalpha(c) : std::isalnum(c));
        }
        start = end + 1;
        ++part;
    }
    if (!good) Bad("\"language\" must be a language tag such as \"ru\", \"en\" or \"de\"");
    tour.language = tag;
}

void ReadScene(const json& j, Tour& tour) {
    if (!j.contains("scene")) return;
    if (!j["scene"].is_string() || j["scene"].get<std::string>().empty()) Bad("\"scene\" must name a scene file");
    tour.scene = j["scene"].get<std::string>();
}

// An image name must stay inside the output folder: relative, no drive, no "..".
bool InsideOutputFolder(const std::string& name) {
    // Both slashes are refused at the start whatever the platform, and a colon anywhere, which
    // covers "C:name" as well as "C:/name".
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        // Only a whole path part equal to ".." is refused: "a/../b" fails, while "a..b" passes.
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

void ReadImages(const json& j, Tour& tour) {
    if (!j.contains("images")) return;
    if (!j["images"].is_string()) Bad("\"images\" must be a text");
    std::string pattern = j["images"].get<std::string>();
    // The mark is where the node number goes, so exactly one is needed: "pano/node#.jpg" splits
    // into the prefix "pano/node" and the suffix ".jpg".
    size_t mark = pattern.find('#');
    if (mark == std::string::npos || pattern.find('#', mark + 1) != std::string::npos)
        Bad("\"images\" must hold one '#' for the node number");
    if (pattern.size() > 200) Bad("\"images\" is longer than 200 bytes");
    if (!InsideOutputFolder(pattern)) Bad("\"images\" must name files inside the output folder");
    tour.imagePrefix = pattern.substr(0, mark);
    tour.imageSuffix = pattern.substr(mark + 1);
}

// Fills tour.nodes in file order, which gives the nodes their numbers from 1. Must run before
// ReadLinks, which checks link ends against this list. The list itself is required, but an empty
// one is accepted here.
void ReadNodes(const json& j, Tour& tour) {
    if (!j.contains("nodes") || !j["nodes"].is_array()) Bad("\"nodes\" must be a list");
    if (j["nodes"].size() > kMaxTourNodes) Bad("a tour holds at most " + std::to_string(kMaxTourNodes) + " nodes");
    int number = 0;
    for (const json& n : j["nodes"]) {
        ++number;
        const std::string where = "node " + std::to_string(number);
        if (!n.is_object()) Bad(where + " must be an object");
        // Messages count nodes from 1, while the item path takes the index from 0.
        RefuseUnknownKeys(n, JsonItemPath("nodes", number - 1), {"position", "description"});
        TourNode node;
        // A missing position becomes a null value, which fails the array test below and gets the
        // same message as a malformed one.
        const json& p = n.contains("position") ? n["position"] : json();
        if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number())
            Bad(where + ": \"position\" must be [x, y, z]");
        double xyz[3] = {p[0].get<double>(), p[1].get<double>(), p[2].get<double>()};
        // The negated comparison below also refuses NaN, which a plain "greater than" would let
        // through.
        for (double v : xyz)
            if (!(std::fabs(v) <= kMaxNodeCoordinate))
                Bad(where + ": \"position\" " + JsonNumberText(v) + " lies beyond " + JsonNumberText(kMaxNodeCoordinate) +
                    " from the origin, where the engine can't draw a panorama (its radius of 1 is lost in the eye's "
                    "coordinates)");
        // Rounded to float, so positions that differ by less than a float can hold become one
        // place for the link checks: 16777217 is stored as 16777216.
        node.x = float(xyz[0]);
        node.y = float(xyz[1]);
        node.z = float(xyz[2]);
        if (n.contains("description")) {
            if (!n["description"].is_string()) Bad(where + ": \"description\" must be a text");
            node.description = n["description"].get<std::string>();
        }
        tour.nodes.push_back(node);
    }
}

// Reads a node number from 1 to the node count. A number written as 2.0 is a real in JSON and is
// refused. The range is checked as long long, before the cast to int could cut a large value down
// to a valid one.
int NodeNumber(const json& v, const Tour& tour, const std::string& where) {
    if (!v.is_number_integer()) Bad(where + ": node numbers must be integers");
    long long k = v.get<long long>();
    if (k < 1 || k > (long long)tour.nodes.size())
        Bad(where + ": there is no node " + std::to_string(k));
    return int(k);
}

using LinkSet = std::set<std::pair<int, int>>;

// Adds one direction only. A repeated link changes nothing and doesn't count towards the limit,
// which is tested on the size of the set after insertion.
void AddLink(LinkSet& links, int from, int to, const std::string& where) {
    if (from == to) Bad(where + ": a node cannot link to itself");
    links.insert({from, to});
    if (links.size() > kMaxTourLinks) Bad("a tour holds at most " + std::to_string(kMaxTourLinks) + " links");
}

[[noreturn]] void TooManyInSight(int node) {
    Bad("node " + std::to_string(node) + " has more than " + std::to_string(kMaxLinksPerNode) +
        " nodes in sight; give \"sight\" a shorter distance");
}

// The nodes in sight of each other, found through a grid of cells at least `sight` wide, so
// that a node looks only at the nodes of its own and the neighbouring cells; a node with more
// than kMaxLinksPerNode nodes in sight ends the search at once.
void LinkInSight(const Tour& tour, double sight, LinkSet& links) {
    const size_t n = tour.nodes.size();
    if (n < 2) return;
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const TourNode& node : tour.nodes) {
        const double v[3] = {node.x, node.y, node.z};
        for (int k = 0; k < 3; ++k) low[k] = std::min(low[k], v[k]), high[k] = std::max(high[k], v[k]);
    }
    double extent = 0;
    for (int k = 0; k < 3; ++k) extent = std::max(extent, high[k] - low[k]);
    // With sight 5 and an extent of 100 the cells are 5 wide. With sight 0.001 and an extent of
    // 1e6 they are 1 wide, which keeps the cell numbers within what the key can hold.
    double cell = std::max(sight, extent / 1e6);  // at most a million cells along an axis
    // An infinite sight, the default, makes the cell as wide as the whole extent, so nodes fall in
    // cell 0 or 1 along an axis and all are neighbours. Sight 0 with all nodes at one point leaves
    // a width of 0, replaced by 1 to avoid dividing by it.
    if (!std::isfinite(cell) || cell <= 0) cell = extent > 0 ? extent : 1;
    auto cellOf = [&](const TourNode& node, int k) {
        const double v[3] = {node.x, node.y, node.z};
        return int64_t(std::floor((v[k] - low[k]) / cell));
    };
    // Cells and their neighbours number from -1 to a million: shifted by one, each fits 21 bits.
    auto key = [](int64_t x, int64_t y, int64_t z) { return ((x + 1) << 42) | ((y + 1) << 21) | (z + 1); };
    std::unordered_map<int64_t, std::vector<int>> cells;
    for (size_t i = 0; i < n; ++i)
        cells[key(cellOf(tour.nodes[i], 0), cellOf(tour.nodes[i], 1), cellOf(tour.nodes[i], 2))].push_back(int(i));
    std::vector<int> seen;
    for (size_t a = 0; a < n; ++a) {
        const TourNode& p = tour.nodes[a];
        const int64_t cx = cellOf(p, 0), cy = cellOf(p, 1), cz = cellOf(p, 2);
        seen.clear();
        // As a cell is at least `sight` wide, a node in sight is at most one cell away along each
        // axis, so these 27 cells are enough. With sight 5, nodes at 4 and 8 from the low corner
        // lie in cells 0 and 1.
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dz = -1; dz <= 1; ++dz) {
                    auto found = cells.find(key(cx + dx, cy + dy, cz + dz));
                    if (found == cells.end()) continue;
                    for (int b : found->second) {
                        const TourNode& q = tour.nodes[b];
                        // The cast to double comes before the subtraction, so the difference isn't
                        // rounded to float first.
                        const double d = std::hypot(double(q.x) - p.x, double(q.y) - p.y, double(q.z) - p.z);
                        // Nodes above one another have no direction in plan: no hot spot can point there.
                        const bool samePlace = p.x == q.x && p.y == q.y;
                        // A node exactly at the distance `sight` is still in sight.
                        if (size_t(b) == a || !(d <= sight) || samePlace) continue;
                        seen.push_back(b + 1);
                        // Tested at each addition rather than after the search, so a crowded tour
                        // fails early instead of comparing every pair.
                        if (seen.size() > kMaxLinksPerNode) TooManyInSight(int(a) + 1);
                    }
                }
        // Only links leaving node a are added; the reverse follows when the other node has its
        // turn, since the distance is the same both ways.
        for (int b : seen) AddLink(links, int(a) + 1, b, "node " + std::to_string(a + 1));
    }
}

void ReadLinks(const json& j, Tour& tour) {
    LinkSet links;
    // A tour without "links" is read as one with an empty list and gets no links.
    const json& l = j.contains("links") ? j["links"] : json::array();
    if (l.is_string()) {
        if (l != "in sight") Bad("\"links\" must be a list or \"in sight\"");
        // Without "sight" the distance is unlimited, so every two nodes that differ in plan are
        // linked, up to the limits per node and per tour.
        LinkInSight(tour, Number(j, "sight", HUGE_VAL, 0, HUGE_VAL), links);
        // Tells KeepLinksInSight that these links came from distance alone and may be dropped once
        // the model is read; links listed one by one are kept.
        tour.linksInSight = true;
    } else if (l.is_array()) {
        int number = 0;
        for (const json& link : l) {
            const std::string where = "link " + std::to_string(++number);
            if (link.is_array() && link.size() == 2) {
                int a = NodeNumber(link[0], tour, where), b = NodeNumber(link[1], tour, where);
                // A pair [a, b] stands for both directions, while the object form below adds just
                // the one from "from" to "to".
                AddLink(links, a, b, where);
                AddLink(links, b, a, where);
            } else if (link.is_object() && link.contains("from") && link.contains("to")) {
                RefuseUnknownKeys(link, JsonItemPath("links", number - 1), {"from", "to"});
                AddLink(links, NodeNumber(link["from"], tour, where), NodeNumber(link["to"], tour, where), where);
            } else {
                Bad(where + " must be [a, b] or {\"from\": a, \"to\": b}");
            }
        }
    } else {
        Bad("\"links\" must be a list or \"in sight\"");
    }
    // One entry more than there are nodes, so that node numbers from 1 index it directly.
    std::vector<int> perNode(tour.nodes.size() + 1, 0);
    for (const auto& link : links) {
        const TourNode &from = tour.nodes[link.first - 1], &to = tour.nodes[link.second - 1];
        // LinkInSight has already skipped such pairs, so this refuses the ones a file lists
        // itself. Height is left out: nodes at (1, 2, 0) and (1, 2, 3) can't be linked.
        if (from.x == to.x && from.y == to.y)
            Bad("nodes " + std::to_string(link.first) + " and " + std::to_string(link.second) +
                " stand at one place in plan: a link between them has no direction");
        // Counts the links leaving a node, after duplicates are gone; links arriving at it don't
        // count.
        if (++perNode[link.first] > int(kMaxLinksPerNode))
            Bad("node " + std::to_string(link.first) + " has more than " + std::to_string(kMaxLinksPerNode) + " links");
        tour.links.push_back({link.first, link.second});
    }
}

}  // namespace

// Reads a whole tour from JSON text. On success `tour` holds the file's values over the defaults;
// on failure it is back to a default Tour and `error` holds the first fault met.
bool ParseTour(const std::string& text, Tour& tour, std::string& error) {
    tour = Tour();
    json j;
    if (!ParseJson(text, "tour", j, error)) return false;
    try {
        if (!j.is_object()) Bad("a tour file holds one object");
        // Unknown keys are refused before anything is read, so a misspelt optional key is reported
        // instead of silently leaving its default.
        RefuseUnknownKeys(j, "", {"scene", "language", "panorama", "vertical_angle", "hotspot_angle", "view_angle", "images",
                                  "nodes", "links", "sight"});
        ReadPanorama(j, tour);
        ReadScene(j, tour);
        ReadLanguage(j, tour);
        // The tour was reset above, so its current value is the default that stays when the key is
        // missing.
        tour.verticalAngle = Number(j, "vertical_angle", tour.verticalAngle, 0, 180);
        tour.hotSpotAngle = Number(j, "hotspot_angle", tour.hotSpotAngle, 0, 360);
        tour.viewAngle = Number(j, "view_angle", tour.viewAngle, 0, 360);
        ReadImages(j, tour);
        ReadNodes(j, tour);
        ReadLinks(j, tour);
        return true;
    } catch (const TourError& e) {
        error = e.text;
    } catch (const JsonKeyError& e) {
        error = e.what();
    } catch (const json::exception& e) {
        error = JsonErrorText(e);
    }
    // Reached only after a fault; clears what the readers had filled in before it, so no caller
    // sees half a tour.
    tour = Tour();
    return false;
}

// Completes the size check ParseTour couldn't make for a tour without its own supersampling, so it
// has to wait until the scene's value is known. `error` is set only on failure.
bool PanoramasWithinEngine(const Tour& tour, int sceneSupersampling, std::string& error) {
    if (tour.supersampling > 0) return true;  // checked with the tour
    const std::string fault = PanoramaBeyondEngine(tour.width, tour.height, sceneSupersampling);
    if (fault.empty()) return true;
    error = "panorama." + fault + " (the supersampling is the scene's settings.supersampling; the tour may give its own)";
    return false;
}

bool ReadTourFile(const std::string& path, Tour& tour, std::string& error) {
    std::string text;
    if (!ReadWholeFile(path, text, error)) return false;
    if (ParseTour(text, tour, error)) return true;
    // The path is put in front of parse faults only; a reading failure above passes on the error
    // ReadWholeFile gave.
    error = path + ": " + error;
    return false;
}

}  // namespace host
