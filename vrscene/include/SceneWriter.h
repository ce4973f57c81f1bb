// The scene writer: a tour of panorama nodes as a VRML 2.0 text, every node a panorama inside
// one Switch, every hot spot a Script that switches to the linked node, and three nodes that
// set the viewer's first zoom. All text comes from the template STRF 500 of a module.
#pragma once
#include "EngineVrRecords.h"
#include "rsManager.h"  // HMODULE

namespace vrscene {

enum : int16_t { kTemplateList = 500 };

// The arguments of the writer's entry that it reads.
struct SceneRequest {
    IO::EngineOutputFile* file = nullptr;
    uint32_t imageNameArgument = 0;          // first argument of the pattern
    const char* imageNamePattern = nullptr;  // printf format: (imageNameArgument, node number)
    int16_t nodeCount = 0;
    const NodeDescription* descriptions = nullptr;  // entry i for node i + 1, or null
    int16_t width = 0, height = 0;                  // of every panorama, in pixels
    float verticalAngle = 0;                        // degrees
    int32_t linkCount = 0;
    const LinkRecord* links = nullptr;  // runs of links, in node order
    float hotSpotAngle = 0;             // degrees
    float viewAngle = 0;                // initial view angle, degrees
    bool sphere = false;                // spheres, else cylinders
};

// Writes the whole scene into request.file, reading template lines from `templateModule`
// (made current around each look-up). Every array the hot-spot layout hands out is freed
// before it returns.
void WriteScene(const SceneRequest& request, HMODULE templateModule);

}  // namespace vrscene
