// Projects through Depthpaint.dll as modhost renders them: each bundled project matches its
// reference picture and shows every element in the default view, and a roof's middle has its
// material's colour as the light model shades it.
//
// References (host/tests/references/PROJECT.png) are what `modhost render PROJECT.json` wrote;
// host/tests/make-project-references.sh writes them anew, on purpose only. Tolerance, as for the
// scenes' references: at most 0.5 % of the pixels off by more than 2 of 255 in a channel, none by
// more than 64.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include "NyRoot.h"
#include "engine/EngineHost.h"
#include "engine/EngineModuleSession.h"
#include "model/ModelFile.h"
#include "model/ModelViews.h"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wcast-qual"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wuseless-cast"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace host {
namespace {

const char* const kProjects[] = {"mesh_roofs", "ral_studio", "house"};
const int32_t kGroup = 28;  // the element type of groups

class ProjectPicture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(m_engine.Load("Depthpaint.dll", error)) << error;
    }

    // The scene's image job; the host stays for the visibility query.
    void Render(EngineHost& host) {
        std::string error;
        ASSERT_TRUE(m_engine.Bind(host.Table(), error)) << error;
        host.BeginImageJob();
        ASSERT_EQ(0, m_engine.RenderImage(1, host.ImageHandle()));
    }

    EngineModuleSession m_engine;
};

ModelFile LoadProject(const std::string& name) {
    ModelFile model;
    std::string error;
    EXPECT_TRUE(ReadModelFile(std::string(HOST_PROJECTS_DIR) + "/" + name + ".json", model, error)) << error;
    EXPECT_TRUE(model.project);
    return model;
}

TEST_F(ProjectPicture, EveryBundledProjectMatchesItsReferenceAndShowsEveryElement) {
    for (const char* name : kProjects) {
        SCOPED_TRACE(name);
        const ModelFile model = LoadProject(name);
        EngineHost host(model.scene);
        Render(host);
        const std::vector<uint8_t> image = host.Image().Rgb();
        const std::string path = std::string(PROJECT_REFERENCES_DIR) + "/" + name + ".png";
        int w = 0, h = 0, channels = 0;
        unsigned char* reference = stbi_load(path.c_str(), &w, &h, &channels, 3);
        ASSERT_NE(reference, nullptr) << path << ": no reference (make-project-references.sh writes them)";
        std::vector<uint8_t> expected(reference, reference + size_t(w) * h * 3);
        stbi_image_free(reference);
        ASSERT_EQ(image.size(), expected.size());
        size_t beyond = 0;
        int largest = 0;
        for (size_t i = 0; i < image.size(); i += 3) {
            int d = 0;
            for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(image[i + c]) - int(expected[i + c])));
            beyond += d > 2;
            largest = std::max(largest, d);
        }
        EXPECT_LE(beyond, image.size() / 3 / 200) << "pixels off by more than 2 of 255";
        EXPECT_LE(largest, 64);

        // Every element shows at one pixel at least: a mesh or roof through one of its bodies, a
        // group through one of its members.
        VisibilityCallback query = host.RegisteredCallback();
        ASSERT_NE(nullptr, query);
        host.BeginImageJob();
        ASSERT_EQ(0, query(model.scene.width, model.scene.height, 1));
        std::set<std::pair<int32_t, int32_t>> seen;
        for (const VisibilityReport& r : host.Reports())
            if (r.visible && r.element >= 1 && r.element <= int(model.owners.size()))
                seen.insert({model.owners[size_t(r.element - 1)].type, model.owners[size_t(r.element - 1)].index});
        for (const ProjectElementKey& e : model.elements) {
            bool visible = seen.count({e.type, e.index}) > 0;
            for (const ProjectElementKey& member : model.owners)
                visible |= e.type == kGroup && member.group == e.group && seen.count({member.type, member.index});
            EXPECT_TRUE(visible) << "element type " << e.type << " index " << e.index << " is not visible";
        }
    }
}

// The light model of a flat surface in the sun, as Depthpaint's guide gives it: ambient, the
// camera light (a quarter of the sun, along the view), the sun's diffuse light and highlight.
Vec3 Shaded(const Scene& s, const SceneMaterial& m, Vec3 normal, Vec3 view) {
    const Vec3 sun = Normalised(s.sunDirection);  // the way the light travels
    const double camera = std::max(0.0, -Dot(normal, view)), direct = std::max(0.0, -Dot(normal, sun));
    const Vec3 reflected = sun - normal * (2 * Dot(sun, normal));
    const double r = -Dot(reflected, view);
    const double highlight = direct > 0 && r > 1e-5 && m.shininess > 0 ? std::pow(r, m.shininess) * m.specular : 0;
    auto channel = [&](double colour, double ambientReflectance, double sunColour, double ambient, double specularColour) {
        return ambient * ambientReflectance + colour * m.diffuse * (0.25 * sunColour * camera + sunColour * direct) +
               specularColour * sunColour * highlight;
    };
    return {channel(m.colour.x, m.ambient.x, s.sunColour.x, s.ambient.x, m.specularColour.x),
            channel(m.colour.y, m.ambient.y, s.sunColour.y, s.ambient.y, m.specularColour.y),
            channel(m.colour.z, m.ambient.z, s.sunColour.z, s.ambient.z, m.specularColour.z)};
}

// A sloping roof alone, in a material as Tintport writes it: at its middle the pixel is the
// light model's colour of its top, in the default view and in the perspective at eye height.
TEST_F(ProjectPicture, ARoofsMiddleHasItsMaterialShadedByTheSun) {
    const std::string path = "sloping_roof.json";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    std::fputs(R"({"elements": [{"type": "roof", "index": 1, "height": 1.5, "pitch": 0.5, "meshBytes": [1, 1, 1],
                    "referenceLine": [[0, 0], [6, 0]], "risesOnLeft": true,
                    "contours": [[[0, 0], [6, 0], [6, 4], [0, 4], [0, 0]]]}],
                   "attributes": {"materials": [{"name": "RAL 3000", "colour": [0.655, 0.161, 0.125],
                                                 "surface": [1, 50, 50, 50, 0, 300, 0, 0]}]}})",
               file);
    std::fclose(file);
    ModelFile read;
    std::string error;
    ASSERT_TRUE(ReadModelFile(path, read, error)) << error;
    std::remove(path.c_str());
    const Vec3 normal{0, -std::sin(0.5), std::cos(0.5)};  // rising northwards from a line running east
    for (const char* view : {kDefaultModelView, "eye"}) {
        SCOPED_TRACE(view);
        ModelFile model = read;
        ASSERT_TRUE(ModelViewCamera(view, model.scene, model.scene.camera, error)) << error;
        EngineHost host(model.scene);
        Render(host);
        const Vec3 middle{3, 2, 1.5 + std::tan(0.5) * 2};
        const Projection& p = host.View();
        const Vec3 at = p.Project(middle);
        const ViewWindow window = p.Window();
        const int x = int((at.x - window.x0) / (window.x1 - window.x0) * model.scene.width);
        const int y = int((window.y1 - at.y) / (window.y1 - window.y0) * model.scene.height);
        ASSERT_TRUE(x >= 0 && x < model.scene.width && y >= 0 && y < model.scene.height) << x << ", " << y;
        const Vec3 eye = p.EyePoint();
        const Vec3 viewDirection = p.Kind() == ViewKind::Parallel ? Normalised(model.scene.camera.target - model.scene.camera.eye)
                                                                   : Normalised(middle - eye);
        const Vec3 expected = Shaded(model.scene, model.scene.materials[0], normal, viewDirection);
        const uint8_t* pixel = host.Image().Pixel(x, y);
        const double wanted[3] = {expected.x, expected.y, expected.z};
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(wanted[c] * 255, pixel[1 + c], 2.0) << "channel " << c << " at " << x << ", " << y;
    }
}

}  // namespace
}  // namespace host
