/*
 * Builds the overview page as one string: a head filled in by snprintf, a figure for each node
 * with a link for each hot spot rectangle, and a fixed script at the end. Rectangles arrive in hot
 * spot columns, are turned into image columns and then into percentages, so they keep their places
 * when the browser scales the image. Node names and image names are escaped on the way in, by
 * HtmlEscaped in text and attributes and by Address in the image's source.
 */
#include "vr/VrTourPage.h"
#include <cctype>
#include <cstdio>
#include "vr/VrPageTexts.h"
#include "vr/VrPanoramas.h"
#include "vr/VrLinks.h"

namespace host {

namespace {

// A printf pattern: TourPageHtml fills its five %s in the order language, title, title, summary,
// viewer link. A percent sign meant for the page has to be doubled, as in "width: 100%%".
const char kHead[] = R"(<!DOCTYPE html>
<html lang="%s"><head><meta charset="utf-8"><title>%s</title>
<style>
body { font: 14px sans-serif; margin: 16px; background: #f2f2ef; color: #222; }
figure { margin: 0 0 28px; }
figcaption { margin: 0 0 6px; font-weight: bold; }
.panorama { position: relative; width: 100%%; line-height: 0; }
.panorama img { display: block; width: 100%%; }
.hotspot { position: absolute; display: block; text-decoration: none; box-sizing: border-box; border: 2px solid #e8254b; background: rgba(232, 37, 75, 0.18); }
.hotspot span { position: absolute; left: 2px; top: 2px; padding: 1px 4px; line-height: 1.3; white-space: nowrap;
                font-size: 12px; color: #fff; background: #e8254b; }
.hotspot.end span { left: auto; right: 2px; }
#check { font-weight: bold; }
</style></head>
<body>
<h1>%s</h1>
<p>%s</p>
<p>%s</p>
)";

// Appended as it stands and not through snprintf, so a percent sign here would need no doubling.
// It depends on the class names, ids and data attributes that NodeHtml and HotSpotHtml write, and
// allows half a pixel for rounding at the image's edges.
const char kScript[] = R"(<p id="check">checking...</p>
<pre id="check-data" hidden></pre>
<script>
// What the browser drew: every panorama's image loaded at its size, and every hot spot a
// rectangle of some size inside its image; the rectangles' places as shares of the image.
window.addEventListener("load", function () {
  var result = {nodes: 0, images: 0, hotspots: 0, drawn: 0, rects: {}};
  document.querySelectorAll("figure.node").forEach(function (node) {
    var img = node.querySelector("img"), box = img.getBoundingClientRect();
    result.nodes++;
    if (img.naturalWidth == node.dataset.width && img.naturalHeight == node.dataset.height) result.images++;
    node.querySelectorAll(".hotspot").forEach(function (spot) {
      var r = spot.getBoundingClientRect(), e = 0.5;
      result.hotspots++;
      if (r.width > 0 && r.height > 0 && r.left >= box.left - e && r.right <= box.right + e &&
          r.top >= box.top - e && r.bottom <= box.bottom + e) result.drawn++;
      result.rects[spot.id] = [(r.left - box.left) / box.width, (r.right - box.left) / box.width,
                               (r.top - box.top) / box.height, (r.bottom - box.top) / box.height];
    });
  });
  document.getElementById("check").textContent = "Drawn: " + result.nodes + " panoramas (" + result.images +
      " images loaded), " + result.drawn + " of " + result.hotspots + " hot spots.";
  document.getElementById("check-data").textContent = JSON.stringify(result);
});
</script>
</body></html>
)";

// An image name as a relative address: folders with '/', bytes outside the plain ones escaped.
std::string Address(const std::string& name) {
    // The marks that stay as they are; other bytes that are no ASCII letter or digit get escaped.
    // "hall 1.jpg" becomes "hall%201.jpg".
    static const char kPlain[] = "-._~/";
    std::string out;
    for (unsigned char c : name) {
        if (c == '\\') c = '/';
        // isalnum follows the locale and may accept bytes from 0x80 up. The second test sends the
        // bytes of a UTF-8 sequence to the escaping branch whatever the locale.
        if (std::isalnum(c) && c < 0x80) out += char(c);
        else if (std::string(kPlain).find(char(c)) != std::string::npos) out += char(c);
        else {
            // Room for the percent sign, two digits and the terminator.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// The pattern must take exactly four doubles. Text beyond 159 characters would be cut; four
// percentages with their CSS names take about 70.
std::string Format(const char* pattern, double a, double b, double c, double d) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, a, b, c, d);
    return text;
}

// "3 Hall" for node 3 described as "Hall", or just "3" without a description. `node` counts from 1
// and must be in the tour. The result is not yet escaped.
std::string NodeName(const Tour& tour, int node) {
    const std::string& d = tour.nodes[node - 1].description;
    return std::to_string(node) + (d.empty() ? std::string() : " " + d);
}

std::string HotSpotHtml(const Tour& tour, const HotSpotRect& r, const LinkRecord& link, int index) {
    const double w = tour.width, h = tour.height;
    // The edges change places: the rectangle's right column gives the left edge in the image.
    // Without the swap the width, right - left, would come out negative.
    const double left = ImageColumnOfHotSpotColumn(r.right, tour.width), right = ImageColumnOfHotSpotColumn(r.left, tour.width);
    // Ids count nodes from 0: the first hot spot of node 1, leading to node 2, is "Link0_1_0". The
    // index keeps ids apart when two hot spots of a node lead to the same place.
    const std::string id = "Link" + std::to_string(link.fromNode - 1) + "_" + std::to_string(link.toNode - 1) + "_" +
                           std::to_string(index);
    // At a width of 3600 this applies to left edges beyond column 2700. The label then hangs from
    // the rectangle's right side and grows leftwards, not out of the image.
    const char* kind = left > 0.75 * w ? "hotspot end" : "hotspot";  // labels near the right edge end there
    // The href matches the id NodeHtml gives the target's figure, so node 2 is "#Node1". A left
    // edge at column 900 of 3600 becomes "left: 25.0000%".
    return std::string("<a class=\"") + kind + "\" id=\"" + id + "\" href=\"#Node" + std::to_string(link.toNode - 1) +
           "\" data-to=\"" + std::to_string(link.toNode) + "\" style=\"" +
           Format("left: %.4f%%; top: %.4f%%; width: %.4f%%; height: %.4f%%", 100 * left / w, 100 * r.top / h,
                  100 * (right - left) / w, 100 * (r.bottom - r.top) / h) +
           "\" title=\"" + id + "\"><span>&rarr; " + HtmlEscaped(NodeName(tour, link.toNode)) + "</span></a>\n";
}

std::string NodeHtml(const Tour& tour, int node, const NodeHotSpots& spots) {
    const std::string image = ImageName(tour, node);
    // The size attributes hold what the tour asks for; the page's script compares them with the
    // size of the image the browser loaded.
    std::string html = "<figure class=\"node\" id=\"Node" + std::to_string(node - 1) + "\" data-width=\"" +
                       std::to_string(tour.width) + "\" data-height=\"" + std::to_string(tour.height) + "\">\n" +
                       "<figcaption>" + HtmlEscaped(NodeName(tour, node)) + " &middot; " + HtmlEscaped(image) + "</figcaption>\n" +
                       "<div class=\"panorama\"><img src=\"" + Address(image) + "\" alt=\"" + HtmlEscaped(image) + "\">\n";
    // `rects` and `links` run in parallel, entry j of one belonging to entry j of the other, so
    // they must be equally long.
    for (size_t j = 0; j < spots.rects.size(); ++j) html += HotSpotHtml(tour, spots.rects[j], spots.links[j], int(j));
    return html + "</div></figure>\n";
}

}  // namespace

// Works on one character at a time, so the & of an entity it adds isn't escaped again. Single
// quotes pass through, hence attributes filled with this text must stand in double quotes.
std::string HtmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

std::string TourPageHtml(const Tour& tour, const std::vector<NodeHotSpots>& hotSpots, bool linkViewer) {
    int spots = 0;
    for (const NodeHotSpots& n : hotSpots) spots += int(n.rects.size());
    const PageTexts& texts = PageTextsFor(tour.language);
    const std::string title = FilledText(texts.overviewTitle, int(tour.nodes.size()));
    const std::string summary = FilledText(texts.overviewSummary, int(tour.nodes.size()), tour.width, tour.height, spots);
    const std::string viewer = linkViewer ? std::string("<a href=\"index.html\">") + texts.viewer + "</a>" : "";
    const std::string language = HtmlEscaped(tour.language);
    // Large enough for the whole head: sizeof kHead includes the terminator, the title counts
    // twice because the pattern uses it twice, and the placeholders that drop out leave some room
    // to spare. A new %s in kHead needs its length added here, or snprintf cuts the page.
    std::vector<char> head(sizeof kHead + language.size() + 2 * title.size() + summary.size() + viewer.size());
    std::snprintf(head.data(), head.size(), kHead, language.c_str(), title.c_str(), title.c_str(), summary.c_str(),
                  viewer.c_str());
    std::string html = head.data();
    // A node without an entry in `hotSpots` is shown with no hot spots instead of reading past the
    // end.
    for (size_t k = 0; k < tour.nodes.size(); ++k)
        html += NodeHtml(tour, int(k) + 1, k < hotSpots.size() ? hotSpots[k] : NodeHotSpots());
    return html + kScript;
}

}  // namespace host
