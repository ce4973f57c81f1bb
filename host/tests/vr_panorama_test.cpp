// The tour's panoramas through the real engines (Depthpaint.dll, Panoweave.dll): the images the
// scene names, at the tour's size; bands that don't change a pixel; each neighbour's marker
// inside its hot spot; and failures that leave the output folder as it was.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include "engine/EngineSceneFile.h"
#include "files/PendingFiles.h"
#include "vr/VrEngine.h"
#include "vr/VrPanoramas.h"
#include "vr/VrSphereImage.h"
#include "vr/VrLinks.h"
#include "vr/VrTourOutputs.h"
#include "vr/VrTourPage.h"
#include "vr/VrTourParts.h"
#include "vr/VrViewerPage.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

using namespace host;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// An empty folder of its own (what an earlier run left under the same name goes first).
std::string NewFolder(const std::string& name) {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    static int serial = 0;
    std::string folder = std::string(base) + "vr_panorama_" + name + "_" + std::to_string(++serial);
    RemoveFolderTree(folder);
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// Every file below `folder` (relative name -> content).
void ListFiles(const std::string& folder, const std::string& prefix, std::map<std::string, std::string>& files) {
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ListFiles(folder + "\\" + name, prefix + name + "/", files);
        else files[prefix + name] = ReadAll(folder + "\\" + name);
    } while (FindNextFileA(h, &found));
    FindClose(h);
}

// Four nodes, each with a marker box of its own colour standing below the eyes (so that a
// node's own marker lies out of its picture), unlit so that whatever the light its colour
// tells it; the background is black.
struct MarkerTour {
    const double nodes[4][2] = {{0, 0}, {5, 0}, {0, 5}, {-4, -3}};
    const char* colours[4] = {"[0.9, 0.1, 0.1]", "[0.1, 0.9, 0.1]", "[0.1, 0.1, 0.9]", "[0.9, 0.9, 0.9]"};
    std::string folder, tourPath;
    Tour tour;

    MarkerTour(const std::string& name, int width, int height, const char* images = "pano/node_#.png") {
        folder = NewFolder(name);
        std::string materials, elements, positions;
        for (int k = 0; k < 4; ++k) {
            const double x = nodes[k][0], y = nodes[k][1];
            materials += std::string(k ? ", " : "") + "{\"colour\": " + colours[k] + ", \"unlit\": true}";
            elements += std::string(k ? ", " : "") + "{\"box\": {\"min\": [" + Num(x - 0.25) + ", " + Num(y - 0.25) +
                        ", 0], \"max\": [" + Num(x + 0.25) + ", " + Num(y + 0.25) + ", 1]}, \"material\": " +
                        std::to_string(k + 1) + "}";
            positions += std::string(k ? ", " : "") + "{\"position\": [" + Num(x) + ", " + Num(y) + ", 1.6]}";
        }
        WriteAll(folder + "\\markers.json", "{\"image\": {\"width\": 64, \"height\": 32, \"background\": [0, 0, 0]}, "
                                            "\"materials\": [" + materials + "], \"elements\": [" + elements + "]}");
        tourPath = folder + "\\tour.json";
        WriteAll(tourPath, "{\"scene\": \"markers.json\", \"panorama\": {\"width\": " + std::to_string(width) +
                               ", \"height\": " + std::to_string(height) + ", \"supersampling\": 1}, "
                               "\"hotspot_angle\": 30, \"images\": \"" + images + "\", \"nodes\": [" + positions +
                               "], \"links\": \"in sight\"}");
        std::string error;
        EXPECT_TRUE(ReadTourFile(tourPath, tour, error)) << error;
    }
    static std::string Num(double v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }
    TourOutputOptions Options(int bandRows = 50) const {
        TourOutputOptions o;
        o.vrModule = "Panoweave.dll";
        o.renderEngine = "Depthpaint.dll";
        o.panorama.bandRows = bandRows;
        return o;
    }
    std::string Output() const { return folder + "\\out"; }
};

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

std::wstring Widened(const std::string& text, UINT codePage) {
    std::wstring wide(text.size(), L'\0');
    wide.resize(MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), &wide[0], int(wide.size())));
    return wide;
}

// The image `name` (UTF-8, as the scene names it) below `folder` (the code page's).
Image Load(const std::string& folder, const std::string& name) {
    Image image;
    int channels = 0;
    FILE* file = _wfopen((Widened(folder, CP_ACP) + L"\\" + Widened(name, CP_UTF8)).c_str(), L"rb");
    stbi_uc* data = file ? stbi_load_from_file(file, &image.width, &image.height, &channels, 3) : nullptr;
    if (file) std::fclose(file);
    if (data) image.rgb.assign(data, data + size_t(image.width) * image.height * 3);
    stbi_image_free(data);
    return image;
}

std::vector<std::string> SceneImageNames(const std::string& scene) {
    std::vector<std::string> names;
    std::regex filename("filename \"([^\"]*)\"");
    for (std::sregex_iterator i(scene.begin(), scene.end(), filename), end; i != end; ++i) names.push_back((*i)[1]);
    return names;
}

TEST(TourPanoramas, EveryImageTheSceneNamesExistsAtTheTourSize) {
    const struct {
        const char* images;
        int width, height;
    } cases[] = {{"pano/node_#.png", 360, 90}, {"node_#.jpg", 200, 64}, {"deep/er/n#.jpeg", 97, 31},
                 {"гостиная/вид #.png", 120, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.images);
        MarkerTour t("sizes", c.width, c.height, c.images);
        TourOutputs written;
        std::string error;
        ASSERT_TRUE(WriteTourOutputs(t.tourPath, t.tour, t.Output(), t.Options(), written, error)) << error;
        const std::vector<std::string> names = SceneImageNames(ReadAll(written.scene));
        ASSERT_EQ(names.size(), 4u);
        for (const std::string& name : names) {
            Image image = Load(t.Output(), name);
            EXPECT_EQ(image.width, c.width) << name;
            EXPECT_EQ(image.height, c.height) << name;
        }
        std::map<std::string, std::string> files;
        ListFiles(t.Output(), "", files);
        for (const auto& f : files) EXPECT_EQ(f.first.find(".part"), std::string::npos) << f.first << " left behind";
        EXPECT_EQ(files.size(), 6u) << "four images, the page and the scene";
        EXPECT_EQ(files.count("tour.ivr"), 1u);
    }
}

TEST(TourPanoramas, BandsGiveTheSamePixels) {
    MarkerTour t("bands", 360, 90);
    Scene model;
    std::string error;
    ASSERT_TRUE(ReadSceneFile(t.folder + "\\markers.json", model, error)) << error;
    EngineModuleSession engine;
    ASSERT_TRUE(engine.Load("Depthpaint.dll", error)) << error;
    for (int node = 1; node <= 4; ++node) {
        std::vector<uint8_t> whole;
        for (int bandRows : {360, 100, 7, 2}) {
            PanoramaOptions options;
            options.bandRows = bandRows;
            int bands = 0;
            options.starting = [&](int, const StripBand& b) { bands = b.count; };
            Panorama p;
            ASSERT_TRUE(RenderNodePanorama(model, t.tour, node, engine, options, p, error)) << error;
            EXPECT_EQ(bands, (360 + bandRows - 1) / bandRows) << bandRows;
            if (whole.empty()) whole = p.rgb;
            else EXPECT_TRUE(p.rgb == whole) << "node " << node << " in bands of " << bandRows << " rows";
        }
    }
}

// The bundled house tour, drawn small. Its eyes stand at the centres of the ground's tiles, so
// the diagonals from an eye run through tile corners, and a band of a quarter turn is aimed at
// 45 degrees, its strip ending on such a diagonal; walls stand half a metre from one eye and
// cross the bands' edges. However the strip is cut into bands, the pixels are those of one band.
// Tolerance: 2 of 255 in a channel. A smooth body split at the strip's ends gets, at the cut,
// the vertex normal of the cut faces alone (the engine sums the normals of the faces at a
// vertex), so its shading there may move by a level or two with the band the ends fall in.
TEST(TourPanoramas, TheHouseTourGivesThePixelsOfOneBandInAnyBands) {
    Tour tour;
    Scene model;
    std::string error;
    ASSERT_TRUE(ReadTourFile(HOST_TOURS_DIR "/house.json", tour, error)) << error;
    ASSERT_TRUE(ReadSceneFile(HOST_SCENES_DIR "/courtyard.json", model, error)) << error;
    tour.width = 256;
    tour.height = 80;
    EngineModuleSession engine;
    ASSERT_TRUE(engine.Load("Depthpaint.dll", error)) << error;
    for (int node = 1; node <= static_cast<int>(tour.nodes.size()); ++node) {
        std::vector<uint8_t> whole;
        for (int bandRows : {256, 64, 128, 86, 37}) {
            PanoramaOptions options;
            options.bandRows = bandRows;
            Panorama p;
            ASSERT_TRUE(RenderNodePanorama(model, tour, node, engine, options, p, error)) << error;
            if (whole.empty()) {
                whole = p.rgb;
                continue;
            }
            ASSERT_EQ(whole.size(), p.rgb.size());
            std::set<int> columns;  // of the panorama, where a pixel is off
            int largest = 0;
            for (size_t i = 0; i < p.rgb.size(); ++i) {
                const int d = std::abs(int(p.rgb[i]) - int(whole[i]));
                largest = std::max(largest, d);
                if (d > 2) columns.insert(static_cast<int>(i / 3 % tour.width));
            }
            EXPECT_TRUE(columns.empty()) << "node " << node << " in bands of " << bandRows << " rows: " << columns.size()
                                         << " columns off by up to " << largest << ", from " << *columns.begin()
                                         << " to " << *columns.rbegin();
        }
    }
}

TEST(TourPanoramas, BandsAreEvenAndNeverTheRequestZeroZero) {
    const struct {
        int rows, bandRows;
        std::vector<std::pair<int, int>> bands;
    } cases[] = {{10, 10, {{0, 9}}}, {10, 4, {{0, 3}, {4, 7}, {8, 9}}}, {10, 6, {{0, 4}, {5, 9}}}, {3, 1, {{0, 1}, {2, 2}}}};
    for (const auto& c : cases) {
        std::vector<std::pair<int, int>> got;
        for (const StripBand& b : StripBands(c.rows, c.bandRows)) got.push_back({b.firstRow, b.lastRow});
        EXPECT_EQ(got, c.bands) << c.rows << " rows in bands of " << c.bandRows;
    }
}

// Which colour a pixel shows: 0..3 for the markers' colours, -1 for the background or a face
// too dark to tell.
int MarkerOf(const uint8_t* p) {
    const int r = p[0], g = p[1], b = p[2], top = std::max({r, g, b});
    if (top < 50) return -1;
    if (std::min({r, g, b}) > top / 2) return 3;
    if (r == top && r > 2 * std::max(g, b)) return 0;
    if (g == top && g > 2 * std::max(r, b)) return 1;
    if (b == top && b > 2 * std::max(r, g)) return 2;
    return -1;
}

// The columns of `image` in which marker `m` shows.
std::set<int> MarkerColumns(const Image& image, int m) {
    std::set<int> columns;
    for (int v = 0; v < image.height; ++v)
        for (int u = 0; u < image.width; ++u)
            if (MarkerOf(&image.rgb[(size_t(v) * image.width + u) * 3]) == m) columns.insert(u);
    return columns;
}

// Image columns from u0 to u1 (exclusive), as shares of the width as the scene gives them.
std::set<int> Columns(double u0, double u1, int width) {
    std::set<int> columns;
    for (int u = int(std::floor(u0 * width)); u < int(std::ceil(u1 * width)); ++u) columns.insert((u + width) % width);
    return columns;
}

bool Overlap(const std::set<int>& a, const std::set<int>& b) {
    for (int x : a)
        if (b.count(x)) return true;
    return false;
}

// The hot spot of the link from node f to node t (both from 1) covers the columns where t's
// marker shows in f's panorama, in the scene's coordinates (xBounds, shares of the width from
// the left). The VR engine's own hot-spot columns run the other way (from the left end towards
// increasing plan angle) and are mirrored by its scene writer: taken as image columns unmirrored
// they miss every marker off the 0/180 degree line.
TEST(TourPanoramas, ANeighboursMarkerStandsInItsHotSpot) {
    const int W = 720, H = 180;
    MarkerTour t("markers", W, H);
    TourOutputs written;
    std::string error;
    ASSERT_TRUE(WriteTourOutputs(t.tourPath, t.tour, t.Output(), t.Options(), written, error)) << error;
    std::vector<Image> images;
    bool drawn = false;
    for (const std::string& path : written.images) {
        images.push_back(Load(t.Output(), path.substr(t.Output().size() + 1)));
        for (int m = 0; m < 4 && !drawn; ++m) drawn = !MarkerColumns(images.back(), m).empty();
    }
    if (!drawn) GTEST_SKIP() << "the render engine draws no model yet (only the background), so no marker shows; "
                                "this test checks the hot spots against the markers once it does";

    const std::string scene = ReadAll(written.scene);
    std::vector<NodeHotSpots> spots;
    ASSERT_TRUE(ComputeTourHotSpots("Panoweave.dll", t.tour, spots, error)) << error;
    std::regex link(R"(DEF Link(\d+)_(\d+)_(\d+) Script \{[^}]*?xBounds\t(\S+) (\S+))");
    int checked = 0, mirroredMisses = 0;
    std::map<std::pair<int, int>, std::set<int>> hotSpotColumns;
    for (std::sregex_iterator i(scene.begin(), scene.end(), link), end; i != end; ++i) {
        const int f = std::stoi((*i)[1]) + 1, to = std::stoi((*i)[2]) + 1;
        for (int c : Columns(std::stod((*i)[4]), std::stod((*i)[5]), W)) hotSpotColumns[{f, to}].insert(c);
    }
    for (const auto& entry : hotSpotColumns) {
        const int f = entry.first.first, to = entry.first.second;
        const std::set<int> marker = MarkerColumns(images[f - 1], to - 1);
        SCOPED_TRACE("link " + std::to_string(f) + " -> " + std::to_string(to));
        ASSERT_FALSE(marker.empty()) << "node " << to << "'s marker is not in node " << f << "'s panorama";
        EXPECT_TRUE(Overlap(marker, entry.second)) << "columns " << *marker.begin() << ".." << *marker.rbegin();
        // The same hot spot in the VR engine's own columns, read as image columns.
        std::set<int> unmirrored;
        const NodeHotSpots& own = spots[f - 1];
        for (size_t j = 0; j < own.rects.size(); ++j)
            if (own.links[j].toNode == to)
                for (int c = own.rects[j].left; c < own.rects[j].right; ++c) unmirrored.insert(c % W);
        const double angle = LinkDirection(t.tour.nodes[f - 1], t.tour.nodes[to - 1]);
        if (std::fabs(std::fabs(angle) - 90) < 60) {
            EXPECT_FALSE(Overlap(marker, unmirrored)) << "at " << angle << " degrees";
            ++mirroredMisses;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 12) << "every pair of the four nodes, both ways";
    EXPECT_GT(mirroredMisses, 0);
}

// A sphere tour of one node among unlit boxes at known plan angles and elevations, 10 m away,
// each of its own colour (some near the caps' edges, one past the image's ends).
struct SphereMarkers {
    struct Marker {
        double a, e;
        const char* colour;
        uint8_t rgb[3];
    };
    const Marker markers[6] = {{0, 0, "[1, 0, 0]", {255, 0, 0}},     {44, 44, "[0, 1, 0]", {0, 255, 0}},
                               {-135, -20, "[0, 0, 1]", {0, 0, 255}}, {178, 5, "[1, 1, 0]", {255, 255, 0}},
                               {100, 60, "[1, 0, 1]", {255, 0, 255}}, {-30, -80, "[0, 1, 1]", {0, 255, 255}}};
    std::string folder;
    Tour tour;
    Scene model;

    explicit SphereMarkers(int width) {
        folder = NewFolder("sphere");
        std::string materials, elements;
        const double kRad = 3.141592653589793 / 180, half = 0.08;
        for (int k = 0; k < 6; ++k) {
            const Marker& m = markers[k];
            const double c[3] = {10 * std::cos(m.e * kRad) * std::cos(m.a * kRad),
                                 10 * std::cos(m.e * kRad) * std::sin(m.a * kRad), 1.6 + 10 * std::sin(m.e * kRad)};
            materials += std::string(k ? ", " : "") + "{\"colour\": " + m.colour + ", \"unlit\": true}";
            elements += std::string(k ? ", " : "") + "{\"box\": {\"min\": [" + MarkerTour::Num(c[0] - half) + ", " +
                        MarkerTour::Num(c[1] - half) + ", " + MarkerTour::Num(c[2] - half) + "], \"max\": [" +
                        MarkerTour::Num(c[0] + half) + ", " + MarkerTour::Num(c[1] + half) + ", " +
                        MarkerTour::Num(c[2] + half) + "]}, \"material\": " + std::to_string(k + 1) + "}";
        }
        WriteAll(folder + "\\markers.json", "{\"image\": {\"width\": 64, \"height\": 32, \"background\": [0, 0, 0]}, "
                                            "\"materials\": [" + materials + "], \"elements\": [" + elements + "]}");
        std::string error;
        EXPECT_TRUE(ReadSceneFile(folder + "\\markers.json", model, error)) << error;
        EXPECT_TRUE(ParseTour("{\"panorama\": {\"width\": " + std::to_string(width) + ", \"height\": " +
                                  std::to_string(width / 2) + ", \"kind\": \"sphere\", \"supersampling\": 2}, "
                                  "\"nodes\": [{\"position\": [0, 0, 1.6]}]}",
                              tour, error))
            << error;
    }
};

// A model point at plan angle a and elevation e lands at image column W / 2 - a W / 360 and row
// (90 - e) H / 180, within half a degree, in the band and in the caps; and a failure is named.
TEST(SpherePanoramas, AModelPointLandsAtItsAzimuthAndElevation) {
    const int W = 720, H = 360;
    SphereMarkers t(W);
    EngineModuleSession engine;
    std::string error;
    ASSERT_TRUE(engine.Load("Depthpaint.dll", error)) << error;
    Panorama p;
    ASSERT_TRUE(RenderNodePanorama(t.model, t.tour, 1, engine, PanoramaOptions(), p, error)) << error;
    ASSERT_EQ(p.rgb.size(), size_t(W) * H * 3);
    for (const auto& m : t.markers) {
        SCOPED_TRACE("marker at " + std::to_string(m.a) + ", " + std::to_string(m.e));
        Vec3 sum;  // of the directions the marker's pixels look along (near a pole they crowd in the image)
        for (int v = 0; v < H; ++v)
            for (int u = 0; u < W; ++u) {
                const uint8_t* q = &p.rgb[(size_t(v) * W + u) * 3];
                bool match = true;
                for (int c = 0; c < 3; ++c) match = match && (m.rgb[c] ? q[c] > 140 : q[c] < 90);
                if (match) sum = sum + DirectionOfSpherePosition(u + 0.5, v + 0.5, W, H) * std::cos((0.5 - (v + 0.5) / H) * 3.141592653589793);
            }
        ASSERT_GT(Length(sum), 0) << "not in the panorama";
        // The image position the marker's direction maps to, against the position it shows at.
        const Vec3 d = Normalised(sum);
        const double a = std::atan2(d.y, d.x) * 180 / 3.141592653589793, e = std::asin(d.z) * 180 / 3.141592653589793;
        const Vec3 want = DirectionOfSpherePosition(W / 2.0 - m.a * W / 360, (90 - m.e) * H / 180, W, H);
        EXPECT_LT(std::acos(std::min(1.0, Dot(d, want))) * 180 / 3.141592653589793, 0.5) << "shows at " << a << ", " << e;
    }
    PanoramaOptions failing;
    failing.failNode = 1;
    failing.failSlot = kCountMaterials;
    EXPECT_FALSE(RenderNodePanorama(t.model, t.tour, 1, engine, failing, p, error));
    EXPECT_NE(error.find("node 1: the render engine failed (result -1111)"), std::string::npos) << error;
}

// Across the edges between the band and the caps (and the image's ends) the step between
// neighbouring pixels of the bundled gallery tour's spheres is no larger than one a few pixels
// away from the edge: the mean over every pair that straddles an edge against the mean over
// the pairs two pixels to either side of it.
TEST(SpherePanoramas, TheViewsEdgesDontShow) {
    Tour tour;
    Scene model;
    std::string error;
    ASSERT_TRUE(ReadTourFile(HOST_TOURS_DIR "/gallery.json", tour, error)) << error;
    ASSERT_TRUE(ReadSceneFile(HOST_TOURS_DIR "/" + tour.scene, model, error)) << error;
    ASSERT_TRUE(tour.sphere);
    const int W = tour.width = 512, H = tour.height = 256;
    EngineModuleSession engine;
    ASSERT_TRUE(engine.Load("Depthpaint.dll", error)) << error;
    std::vector<int> face(size_t(W) * H);
    for (int v = 0; v < H; ++v)
        for (int u = 0; u < W; ++u) face[size_t(v) * W + u] = SphereSourceOfDirection(DirectionOfSpherePosition(u + 0.5, v + 0.5, W, H));
    for (int node = 1; node <= static_cast<int>(tour.nodes.size()); ++node) {
        SCOPED_TRACE("node " + std::to_string(node));
        Panorama p;
        ASSERT_TRUE(RenderNodePanorama(model, tour, node, engine, PanoramaOptions(), p, error)) << error;
        auto step = [&](int u0, int v0, int u1, int v1) {
            int d = 0;
            for (int c = 0; c < 3; ++c)
                d += std::abs(int(p.rgb[(size_t(v0) * W + u0) * 3 + c]) - int(p.rgb[(size_t(v1) * W + u1) * 3 + c]));
            return d;
        };
        auto faceAt = [&](int u, int v) { return face[size_t(v) * W + (u + W) % W]; };
        double seam = 0, away = 0;
        int seams = 0, aways = 0;
        for (int v = 2; v + 3 < H; ++v)
            for (int u = 0; u < W; ++u) {
                const int r = (u + 1) % W;
                if (u == W - 1 || faceAt(u, v) != faceAt(r, v)) {  // across an edge, or the image's ends
                    seam += step(u, v, r, v), ++seams;
                    for (int o : {-2, 2})
                        if (faceAt(u + o, v) == faceAt(u + o + 1, v))
                            away += step((u + o + W) % W, v, (u + o + 1 + W) % W, v), ++aways;
                }
                if (faceAt(u, v) != faceAt(u, v + 1)) {
                    seam += step(u, v, u, v + 1), ++seams;
                    for (int o : {-2, 2})
                        if (faceAt(u, v + o) == faceAt(u, v + o + 1)) away += step(u, v + o, u, v + o + 1), ++aways;
                }
            }
        ASSERT_GT(seams, 1000);
        ASSERT_GT(aways, 1000);
        seam /= seams;
        away /= aways;
        std::printf("node %d: mean step %.2f across %d edge pairs, %.2f beside them\n", node, seam, seams, away);
        EXPECT_LE(seam, away);
    }
}

// The tour file's texts reach the page as text: markup in a description is shown, not obeyed,
// and image names become addresses relative to the page.
TEST(TourPage, TheTourTextsAreTextOnThePage) {
    Tour tour;
    std::string error;
    ASSERT_TRUE(ParseTour(R"({"images": "дом и сад/n #.png", "nodes": [
        {"position": [0, 0, 1], "description": "<script>alert(1)</script> & \"Юг\""},
        {"position": [4, 0, 1]}], "links": [[1, 2]]})",
                          tour, error))
        << error;
    std::vector<NodeHotSpots> spots;
    ASSERT_TRUE(ComputeTourHotSpots("Panoweave.dll", tour, spots, error)) << error;
    const std::string html = TourPageHtml(tour, spots);
    EXPECT_EQ(html.find("<script>alert"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;Юг&quot;"), std::string::npos);
    EXPECT_NE(html.find("src=\"%D0%B4%D0%BE%D0%BC%20%D0%B8%20%D1%81%D0%B0%D0%B4/n%201.png\""), std::string::npos);
    EXPECT_NE(html.find("id=\"Link0_1_0\""), std::string::npos);
    EXPECT_NE(html.find("id=\"Link1_0_0\""), std::string::npos);
}

// A failure anywhere leaves what an earlier run wrote as it was, and no temporary file.
TEST(TourOutputs, AFailureLeavesTheFolderAsItWas) {
    const struct {
        const char* name;
        int failNode;           // the engine fails rendering this node (CountMaterials answers 0)
        const char* blocked;    // a folder stands where this temporary file would go
        const char* reason;
    } cases[] = {
        {"the engine fails for node 2", 2, nullptr, "node 2: the render engine failed (result -1111)"},
        {"node 3's image can't be written", 0, "pano\\node_3.png.part", "node 3: cannot write"},
        {"the page can't be written", 0, "tour.html.part", "cannot write"},
        {"the scene can't be written", 0, "tour.ivr.part", "tour.ivr.part"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MarkerTour t("failures", 120, 40);
        TourOutputs written;
        std::string error;
        ASSERT_TRUE(WriteTourOutputs(t.tourPath, t.tour, t.Output(), t.Options(), written, error)) << error;
        std::map<std::string, std::string> before, after;
        ListFiles(t.Output(), "", before);
        WriteAll(t.Output() + "\\pano\\node_1.png", "an earlier image");  // must survive a failed run
        before["pano/node_1.png"] = "an earlier image";
        if (c.blocked) CreateDirectoryA((t.Output() + "\\" + c.blocked).c_str(), nullptr);
        TourOutputOptions options = t.Options();
        options.panorama.failNode = c.failNode;
        options.panorama.failSlot = kCountMaterials;
        EXPECT_FALSE(WriteTourOutputs(t.tourPath, t.tour, t.Output(), options, written, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        ListFiles(t.Output(), "", after);
        EXPECT_TRUE(before == after) << before.size() << " files before, " << after.size() << " after";
    }
}

TEST(TourOutputs, ToursThatCantBeRenderedAreRefusedFirst) {
    const struct {
        const char* name;
        void (*change)(Tour&);
        const char* reason;
    } cases[] = {
        {"too high", [](Tour& t) { t.height = 5000; }, "at most 4088 pixels high"},
        {"one column", [](Tour& t) { t.width = 1; }, "at least 2 pixels wide"},
        {"bitmap", [](Tour& t) { t.imageSuffix = ".bmp"; }, "must end in .jpg, .jpeg or .png"},
        {"question mark", [](Tour& t) { t.imagePrefix = "node?_"; }, "a character that a file name can't"},
        {"no such model", [](Tour& t) { t.scene = "missing.json"; }, "missing.json"},
        {"a serial port", [](Tour& t) { t.imagePrefix = "com", t.imageSuffix = ".jpg"; }, "com1.jpg, which names a device"},
        {"a device folder", [](Tour& t) { t.imagePrefix = "pano/nul.d/n"; }, "names a device"},
        {"a sphere not 2:1", [](Tour& t) { t.sphere = true; }, "twice as wide as it is high"},
        {"a sphere too wide", [](Tour& t) { t.sphere = true, t.width = 16400, t.height = 8200; }, "pixels wide for the host"},
    };
    for (const auto& c : cases) {
        MarkerTour t("refused", 60, 20);
        Tour tour = t.tour;
        c.change(tour);
        TourOutputs written;
        std::string error;
        EXPECT_FALSE(WriteTourOutputs(t.tourPath, tour, t.Output(), t.Options(), written, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << " -> " << error;
        EXPECT_EQ(GetFileAttributesA(t.Output().c_str()), INVALID_FILE_ATTRIBUTES) << c.name << ": folder made";
    }
}

// A viewer folder as the build makes it, with stand-in contents.
std::string FakeViewerFolder(const std::string& name, bool complete = true) {
    const std::string folder = NewFolder(name);
    const char* names[] = {"tour-viewer.js", "tour-viewer.css", "LICENSE-three.txt", "LICENSE-photo-sphere-viewer.txt",
                           "LICENSE-photo-sphere-viewer-markers.txt"};
    for (const char* n : names)
        if (complete || std::string(n) != "LICENSE-three.txt") WriteAll(folder + "\\" + n, std::string("bytes of ") + n);
    return folder;
}

// The viewer's files go into the tour folder with the rest: its own files copied, each node's
// image handed over whole in its script, the hot spots in image columns; a failure in any of
// them leaves the folder as it was, and an incomplete viewer folder is refused before rendering.
TEST(TourViewer, TheViewerGoesWithTheTourOrNothingDoes) {
    MarkerTour t("viewer", 120, 40, "n_#.png");
    TourOutputOptions options = t.Options();
    options.viewerFolder = FakeViewerFolder("viewer-files");
    TourOutputs written;
    std::string error;
    ASSERT_TRUE(WriteTourOutputs(t.tourPath, t.tour, t.Output(), options, written, error)) << error;
    EXPECT_EQ(ReadAll(t.Output() + "\\LICENSE-three.txt"), "bytes of LICENSE-three.txt");
    const std::string html = ReadAll(t.Output() + "\\index.html"), data = ReadAll(t.Output() + "\\tour-data.js");
    EXPECT_NE(html.find("<html lang=\"ru\">"), std::string::npos) << "the tour gives no language: Russian";
    EXPECT_NE(html.find("href=\"tour.html\""), std::string::npos);
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const std::string script = ReadAll(t.Output() + "\\tour-node-" + std::to_string(k) + ".js");
        const std::string image = ReadAll(t.Output() + "\\n_" + std::to_string(k) + ".png");
        const std::string head = "tourNodeImage(" + std::to_string(k) + ", \"data:image/png;base64,";
        ASSERT_EQ(script.compare(0, head.size(), head), 0) << script.substr(0, 60);
        EXPECT_EQ(script.size(), head.size() + (image.size() + 2) / 3 * 4 + 4) << "the whole image, base64";
    }
    std::vector<NodeHotSpots> spots;
    ASSERT_TRUE(ComputeTourHotSpots("Panoweave.dll", t.tour, spots, error)) << error;
    const HotSpotRect& r = spots[0].rects[0];
    EXPECT_NE(data.find("\"left\": " + std::to_string(120 - r.right)), std::string::npos) << data;
    EXPECT_NE(data.find("\"right\": " + std::to_string(120 - r.left)), std::string::npos) << data;

    const struct {
        const char* name;
        const char* blocked;  // a folder stands where this temporary file would go
    } cases[] = {{"node 3's image script", "tour-node-3.js.part"},
                 {"the viewer's data", "tour-data.js.part"},
                 {"a viewer file", "tour-viewer.css.part"},
                 {"the viewer page", "index.html.part"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> before, after;
        ListFiles(t.Output(), "", before);
        CreateDirectoryA((t.Output() + "\\" + c.blocked).c_str(), nullptr);
        EXPECT_FALSE(WriteTourOutputs(t.tourPath, t.tour, t.Output(), options, written, error));
        EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
        RemoveDirectoryA((t.Output() + "\\" + c.blocked).c_str());
        ListFiles(t.Output(), "", after);
        EXPECT_TRUE(before == after) << before.size() << " files before, " << after.size() << " after";
    }

    MarkerTour fresh("viewer-incomplete", 120, 40);
    options.viewerFolder = FakeViewerFolder("viewer-files-incomplete", false);
    EXPECT_FALSE(WriteTourOutputs(fresh.tourPath, fresh.tour, fresh.Output(), options, written, error));
    EXPECT_NE(error.find("LICENSE-three.txt"), std::string::npos) << error;
    EXPECT_EQ(GetFileAttributesA(fresh.Output().c_str()), INVALID_FILE_ATTRIBUTES) << "folder made";
}

// A failed run takes away the folders it made for its output, the image folders and the output
// folder's missing parents included.
TEST(TourOutputs, AFailedRunRemovesTheFoldersItMade) {
    MarkerTour t("made-folders", 120, 40);
    const std::string top = t.folder + "\\new", output = top + "\\deeper\\out";
    TourOutputOptions options = t.Options();
    options.panorama.failNode = 3;
    options.panorama.failSlot = kCountMaterials;
    TourOutputs written;
    std::string error;
    EXPECT_FALSE(WriteTourOutputs(t.tourPath, t.tour, output, options, written, error));
    EXPECT_EQ(GetFileAttributesA(top.c_str()), INVALID_FILE_ATTRIBUTES) << "a folder the run made is left";
    ASSERT_TRUE(WriteTourOutputs(t.tourPath, t.tour, output, t.Options(), written, error)) << error;
    EXPECT_NE(GetFileAttributesA((output + "\\pano\\node_4.png").c_str()), INVALID_FILE_ATTRIBUTES);
}

// Parts of a tour, rendered apart and put together.
struct TourInParts {
    MarkerTour t{"parts", 120, 40};
    std::string viewer = FakeViewerFolder("parts-viewer");

    TourOutputOptions Options() const {
        TourOutputOptions o = t.Options();
        o.viewerFolder = viewer;
        return o;
    }
    std::string Part(const std::string& name, int first, int last, const std::string& tourPath = "") {
        PreparedTour run;
        TourPartSource source;
        TourOutputs written;
        std::string error;
        const std::string folder = t.folder + "\\" + name, path = tourPath.empty() ? t.tourPath : tourPath;
        Tour tour;
        EXPECT_TRUE(ReadTourFile(path, tour, error)) << error;
        EXPECT_TRUE(PrepareTour(path, tour, Options(), run, error) &&
                    ReadTourPartSource(run, Options().renderEngine, source, error) &&
                    WriteTourPart(run, source, folder, first, last, Options(), written, error))
            << error;
        return folder;
    }
    bool Assemble(const std::vector<std::string>& parts, const std::string& output, std::string& error) {
        TourParts read;
        PreparedTour run;
        TourOutputs written;
        return ReadTourParts(parts, read, error) && PrepareAssembly(read.tour, Options(), run, error) &&
               WriteTourOutputs(run, output, PartImages(read), written, error);
    }
};

// Whatever the parts and their order, the tour they make is the very files of one run.
TEST(TourParts, PartsPutTogetherGiveTheBytesOfOneRun) {
    TourInParts p;
    TourOutputs written;
    std::string error;
    ASSERT_TRUE(WriteTourOutputs(p.t.tourPath, p.t.tour, p.t.Output(), p.Options(), written, error)) << error;
    const std::vector<std::string> parts = {p.Part("c", 4, 4), p.Part("a", 1, 1), p.Part("b", 2, 3)};
    ASSERT_TRUE(p.Assemble(parts, p.t.folder + "\\assembled", error)) << error;
    std::map<std::string, std::string> one, assembled;
    ListFiles(p.t.Output(), "", one);
    ListFiles(p.t.folder + "\\assembled", "", assembled);
    EXPECT_GT(one.size(), 12u);
    EXPECT_TRUE(one == assembled) << one.size() << " files from one run, " << assembled.size() << " from parts";
}

// Parts that don't make one tour are refused, naming the fault, and nothing is left behind.
TEST(TourParts, PartsThatDontMakeOneTourAreRefused) {
    TourInParts p;
    const std::string a = p.Part("a", 1, 1), b = p.Part("b", 2, 3), c = p.Part("c", 4, 4), d = p.Part("d", 3, 4);
    std::string other = ReadAll(p.t.tourPath);
    other.replace(other.find("\"hotspot_angle\": 30"), 19, "\"hotspot_angle\": 20");
    WriteAll(p.t.folder + "\\other.json", other);
    const std::string foreign = p.Part("foreign", 4, 4, p.t.folder + "\\other.json");
    const std::string damaged = p.Part("damaged", 4, 4);
    WriteAll(damaged + "\\pano\\node_4.png", "not the rendered image");
    const std::string empty = NewFolder("parts-empty");
    const struct {
        const char* name;
        std::vector<std::string> parts;
        std::string reason;
    } cases[] = {
        {"a node in no part", {a, b}, "node 4 of the tour's 4 is in no part"},
        {"nodes in no part", {b}, "nodes 1, 4 of the tour's 4 are in no part"},
        {"a node in two parts", {a, b, d}, "node 3 is in two parts: " + b + " and " + d},
        {"a part of another tour", {a, b, foreign}, foreign + " is a part of another tour than " + a},
        {"an image changed", {a, b, damaged}, "is not the image its part rendered"},
        {"a folder that is no part", {a, b, c, empty}, empty + " is no tour part"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string output = p.t.folder + "\\refused";
        std::string error;
        EXPECT_FALSE(p.Assemble(k.parts, output, error));
        EXPECT_NE(error.find(k.reason), std::string::npos) << error;
        EXPECT_EQ(GetFileAttributesA(output.c_str()), INVALID_FILE_ATTRIBUTES) << "the output folder is left";
    }
}

// The pages speak the tour's language: its tag on both pages, their fixed words in Russian or
// English, English for any other language.
TEST(TourPages, TheTourSetsThePagesLanguage) {
    const struct {
        const char* json;  // the tour's language key
        const char* tag;
        const char* heading;  // the viewer's node list heading
        const char* overview;  // a word of the overview page
    } cases[] = {
        {"", "ru", "Панорамы", "Обзор тура"},
        {"\"language\": \"en\", ", "en", "Panoramas", "Tour overview"},
        {"\"language\": \"en-GB\", ", "en-GB", "Panoramas", "Tour overview"},
        {"\"language\": \"de\", ", "de", "Panoramas", "Tour overview"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        Tour tour;
        std::string error;
        ASSERT_TRUE(ParseTour(std::string("{") + c.json + "\"nodes\": [{\"position\": [0, 0, 1]}, "
                              "{\"position\": [2, 0, 1]}], \"links\": [[1, 2]]}", tour, error)) << error;
        std::vector<NodeHotSpots> spots;
        ASSERT_TRUE(ComputeTourHotSpots("Panoweave.dll", tour, spots, error)) << error;
        const std::string lang = std::string("<html lang=\"") + c.tag + "\">";
        const std::string overview = TourPageHtml(tour, spots), viewer = ViewerPageHtml(tour);
        const std::string data = ViewerDataScript(tour, spots);
        EXPECT_NE(overview.find(lang), std::string::npos);
        EXPECT_NE(viewer.find(lang), std::string::npos);
        EXPECT_NE(overview.find(c.overview), std::string::npos);
        EXPECT_NE(data.find(std::string("\"nodes\": \"") + c.heading + "\""), std::string::npos) << data.substr(0, 400);
        EXPECT_NE(overview.find("href=\"#Node1\""), std::string::npos) << "the hot spot leads to node 2";
    }
}

}  // namespace
