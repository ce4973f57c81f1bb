/*
 * Builds the texts of a browser page that shows a tour's panoramas, and loads the ready-made files
 * the page links to. The page pulls in tour-data.js, then the viewer script; the data gives for
 * each node the name of a further script that passes the node's image to tourNodeImage. The names
 * must therefore agree between ViewerPageHtml, ViewerDataScript and NodeImageScriptName. Nodes are
 * counted from 1 in names and data, from 0 in the vectors. The text builders return strings and
 * write no file themselves.
 */
#include "vr/VrViewerPage.h"
#include "vr/VrLinks.h"
#include <cctype>
#include <nlohmann/json.hpp>
#include "files/PendingFiles.h"
#include "files/WholeFile.h"
#include "vr/VrPanoramas.h"
#include "vr/VrTourPage.h"

namespace host {

namespace {

// The order matters: ViewerPageHtml links the entries from index 2 on as licences, so the script
// and the style sheet must stay the first two.
const char* const kViewerFileNames[] = {"tour-viewer.js", "tour-viewer.css", "LICENSE-three.txt",
                                        "LICENSE-photo-sphere-viewer.txt",
                                        "LICENSE-photo-sphere-viewer-markers.txt"};

// Three bytes become four digits of six bits; a short last group is filled with zero bits and "=".
// The single byte 0x4D gives n = 0x4D0000, digits 19 and 16, so "TQ==".
std::string Base64(const std::vector<uint8_t>& bytes) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t n = uint32_t(bytes[i]) << 16 | (i + 1 < bytes.size() ? uint32_t(bytes[i + 1]) << 8 : 0) |
                           (i + 2 < bytes.size() ? uint32_t(bytes[i + 2]) : 0);
        out += kDigits[n >> 18 & 63];
        out += kDigits[n >> 12 & 63];
        out += i + 1 < bytes.size() ? kDigits[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

std::string PageTitle(const Tour& tour) {
    const std::string n = std::to_string(tour.nodes.size());
    return TourLanguage(tour) == "ru" ? "Виртуальный тур (панорам: " + n + ")" : "Tour of " + n + " panoramas";
}

// A node's hot spots in image columns (the VR engine's columns mirrored) and rows.
nlohmann::json HotSpotsData(const Tour& tour, const NodeHotSpots& spots) {
    // An explicit array, so that a node without hot spots is written as [] and not as null.
    nlohmann::json list = nlohmann::json::array();
    // rects and links run in parallel: links must hold an entry for each rectangle.
    for (size_t j = 0; j < spots.rects.size(); ++j) {
        const HotSpotRect& r = spots.rects[j];
        const LinkRecord& link = spots.links[j];
        // The id counts nodes from 0 while "to" counts from 1: the first link, from node 1 to node
        // 3, is "Link0_2_0" with to = 3. The trailing j keeps two links between the same nodes
        // apart. Mirroring swaps the sides, so left comes from r.right and right from r.left.
        list.push_back({{"id", "Link" + std::to_string(link.fromNode - 1) + "_" + std::to_string(link.toNode - 1) +
                                   "_" + std::to_string(j)},
                        {"to", link.toNode},
                        {"direction", link.direction},
                        {"left", ImageColumnOfHotSpotColumn(r.right, tour.width)},
                        {"right", ImageColumnOfHotSpotColumn(r.left, tour.width)},
                        {"top", r.top},
                        {"bottom", r.bottom}});
    }
    return list;
}

}  // namespace

bool ReadViewerFiles(const std::string& folder, ViewerFiles& files, std::string& error) {
    // After a failure `files` holds the entries read up to then, so its content counts only when
    // the result is true.
    files.clear();
    for (const char* name : kViewerFileNames) {
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(PathBelow(folder, name), bytes, error)) {
            error = "the viewer page's files are incomplete: " + error;
            return false;
        }
        files.emplace_back(name, std::move(bytes));
    }
    return true;
}

// One Cyrillic lead byte in one description makes the whole tour Russian; a tour without
// descriptions is English.
std::string TourLanguage(const Tour& tour) {
    for (const TourNode& n : tour.nodes)
        for (size_t i = 0; i + 1 < n.description.size(); ++i) {
            // Where char is signed, 0xD0 would be negative and match neither comparison without
            // the cast.
            const unsigned char lead = static_cast<unsigned char>(n.description[i]);
            if (lead == 0xD0 || lead == 0xD1) return "ru";  // U+0400..U+047F
        }
    return "en";
}

std::string ViewerPageHtml(const Tour& tour) {
    const std::string title = HtmlEscaped(PageTitle(tour));
    std::string licences;
    for (size_t i = 2; i < sizeof kViewerFileNames / sizeof *kViewerFileNames; ++i)
        licences += std::string(" <a href=\"") + kViewerFileNames[i] + "\">" + kViewerFileNames[i] + "</a>";
    // tour-data.js stands before tour-viewer.js because plain scripts run in document order, and
    // the viewer needs window.TOUR_DATA. The title is the one computed text here that needs
    // escaping; the headings are left empty in the markup.
    return "<!DOCTYPE html>\n<html lang=\"" + TourLanguage(tour) + "\"><head><meta charset=\"utf-8\">\n<title>" + title +
           "</title>\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<link rel=\"stylesheet\" href=\"tour-viewer.css\">\n</head>\n<body data-ready=\"no\">\n"
           "<div id=\"viewer\"></div>\n<aside id=\"side\">\n<p id=\"node-description\"></p>\n"
           "<h2 id=\"nodes-title\"></h2>\n<ul id=\"node-list\"></ul>\n<h2 id=\"plan-title\"></h2>\n"
           "<svg id=\"plan\"></svg>\n<p class=\"links\"><a id=\"overview\" href=\"tour.html\"></a></p>\n"
           "<p class=\"links\"><span id=\"licences-title\"></span>:" + licences + "</p>\n</aside>\n"
           "<script src=\"tour-data.js\"></script>\n<script src=\"tour-viewer.js\"></script>\n</body></html>\n";
}

std::string ViewerDataScript(const Tour& tour, const std::vector<NodeHotSpots>& hotSpots) {
    nlohmann::json nodes = nlohmann::json::array();
    for (size_t k = 0; k < tour.nodes.size(); ++k) {
        const TourNode& n = tour.nodes[k];
        // The name is the number alone when there is no description: "3", else "3 Hall". hotSpots
        // may be shorter than the node list; the nodes past its end get an empty list.
        nodes.push_back({{"description", n.description},
                         {"name", std::to_string(k + 1) + (n.description.empty() ? "" : " " + n.description)},
                         {"x", n.x}, {"y", n.y}, {"z", n.z},
                         {"image", ImageName(tour, int(k) + 1)},
                         {"script", NodeImageScriptName(int(k) + 1)},
                         {"spots", k < hotSpots.size() ? HotSpotsData(tour, hotSpots[k]) : nlohmann::json::array()}});
    }
    const nlohmann::json data = {{"lang", TourLanguage(tour)},
                                 {"title", PageTitle(tour)},
                                 {"width", tour.width},
                                 {"height", tour.height},
                                 {"kind", tour.sphere ? "sphere" : "cylinder"},
                                 {"startNode", 1},
                                 {"startDirection", 0},
                                 {"overview", "tour.html"},
                                 {"nodes", nodes}};
    // Replaced bytes keep the script readable when a description is not valid UTF-8.
    return "window.TOUR_DATA = " + data.dump(1, '\t', false, nlohmann::json::error_handler_t::replace) + ";\n";
}

std::string NodeImageScriptName(int node) { return "tour-node-" + std::to_string(node) + ".js"; }

std::string NodeImageScript(const Tour& tour, int node, const std::vector<uint8_t>& image) {
    const std::string name = ImageName(tour, node);
    // A name shorter than four characters is taken whole, as size() - 4 would wrap round and
    // substr would throw.
    std::string suffix = name.size() >= 4 ? name.substr(name.size() - 4) : name;
    for (char& c : suffix) c = char(std::tolower(static_cast<unsigned char>(c)));
    // The type follows from the name, not from the bytes: ".PNG" gives image/png, and whatever is
    // not .png is declared image/jpeg.
    const bool png = suffix == ".png";
    return "tourNodeImage(" + std::to_string(node) + ", \"data:image/" + (png ? "png" : "jpeg") + ";base64," +
           Base64(image) + "\");\n";
}

}  // namespace host
