// The render benchmark's native peer: draws a benchmark scene file (zbuffer_bench_scene.exe
// writes it) with the software OpenGL rasteriser behind an off-screen context (PeerFrame.h)
// and prints the median whole-frame time after one warm-up frame, with the geometry uploaded
// in every frame (the figure the benchmark holds the engine's job against) and, as well, with
// the geometry left resident from the frame before.
//   LP_NUM_THREADS=N build/render-peer/peer_render_bench SCENE.json [--frames N] [--png OUT.png]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "PeerFrame.h"
#include "SceneFile.h"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

double Median(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Median of `frames` frames after one warm-up; `upload` the median of their upload parts.
double MedianFrame(peer::PeerFrame& frame, bool uploadGeometry, int frames, double* upload) {
    std::vector<double> whole, uploads;
    for (int f = 0; f <= frames; ++f) {
        const peer::FrameTimes t = frame.Draw(uploadGeometry);
        if (f > 0) whole.push_back(t.frameMs), uploads.push_back(t.uploadMs);
    }
    if (upload) *upload = Median(uploads);
    return Median(whole);
}

// The image as a PNG, top row first; false when the file can't be written.
bool WritePng(const std::string& path, const peer::Scene& s, const std::vector<uint8_t>& bottomUp) {
    std::vector<uint8_t> rgb(size_t(s.width) * s.height * 3);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            for (int k = 0; k < 3; ++k)
                rgb[(size_t(y) * s.width + x) * 3 + k] = bottomUp[(size_t(s.height - 1 - y) * s.width + x) * 4 + k];
    return stbi_write_png(path.c_str(), s.width, s.height, 3, rgb.data(), s.width * 3) != 0;
}

int Usage() {
    std::fprintf(stderr, "usage: peer_render_bench SCENE.json [--frames N] [--png OUT.png]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string scenePath = argv[1], png;
    int frames = 3;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
        else if (a == "--png" && i + 1 < argc) png = argv[++i];
        else return Usage();
    }
    peer::Scene scene;
    std::string error;
    if (!peer::ReadScene(scenePath, scene, error)) {
        std::fprintf(stderr, "peer_render_bench: %s\n", error.c_str());
        return 1;
    }
    peer::PeerFrame frame;
    if (!frame.Open(scene, error)) {
        std::fprintf(stderr, "peer_render_bench: %s\n", error.c_str());
        return 1;
    }
    double upload = 0;
    const double withUpload = MedianFrame(frame, true, frames, &upload);
    if (!png.empty() && !WritePng(png, scene, frame.Image())) {
        std::fprintf(stderr, "peer_render_bench: can't write %s\n", png.c_str());
        return 1;
    }
    const double resident = MedianFrame(frame, false, frames, nullptr);
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("peer %dx%d l=%d T=%zu threads=%s: frame %.1f ms (upload %.1f ms inside), geometry resident %.1f ms, "
                "median of %d; %s\n",
                scene.width, scene.height, scene.supersampling, scene.Triangles(), threads ? threads : "default",
                withUpload, upload, resident, frames, frame.Describe().c_str());
    return 0;
}
