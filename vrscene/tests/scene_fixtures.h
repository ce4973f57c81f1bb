// Shared fixtures of the VR engine tests: an output file that records what the writer does
// with it, and the template lines as the scene format defines them.
#pragma once
#include <string>
#include <vector>
#include "EngineOutputFile.h"

// Records OpenForWriting, every WriteBytes (one entry per call) and CloseFile, in order.
class RecordingFile : public IO::EngineOutputFile {
public:
    int32_t OpenForWriting(int32_t mode) override {
        // The mode becomes part of the event, so a test can check how the file was opened and that
        // this came first.
        events.push_back("open " + std::to_string(mode));
        return 0;
    }
    int32_t WriteBytes(const void* data, uint32_t bytes, int32_t flags) override {
        // Built from pointer and length, so the data needs no terminator and a zero byte inside it
        // would be kept.
        std::string line(static_cast<const char*>(data), bytes);
        // Unexpected flags become part of the recorded line, so they also break a plain comparison
        // of Text().
        if (flags != 0) line += " <flags " + std::to_string(flags) + ">";
        // Stored in both lists: `events` shows where a write falls between open and close, `lines`
        // holds the written data alone.
        events.push_back(line);
        lines.push_back(line);
        // SceneOutput::Put discards this result, so a test that wants to see a failed write
        // handled needs more than another value here.
        return 0;
    }
    int32_t CloseFile() override {
        events.push_back("close");
        return 0;
    }

    // Joins the writes in call order. Open and close are absent because they go to `events` only,
    // which lets the result be compared directly with TwoNodeSceneText.
    std::string Text() const {
        std::string all;
        for (const std::string& l : lines) all += l;
        return all;
    }

    std::vector<std::string> events;
    std::vector<std::string> lines;
};

// The 50 lines of the scene template, numbered from 1 (entry 0 unused).
inline const std::vector<std::string>& TemplateLines() {
    static const std::vector<std::string> lines = {
        "",
        "#VRML V2.0 utf8\r\n\r\n\r\n",
        "DEF VistaSwitch Switch {\r\n",
        "\twhichChoice 0\r\n",
        "\tchoice [\r\n",
        "\t\tDEF Node%d Vista {\r\n",
        "\t\t\ttype\t\"CYLINDER\"\r\n",
        "\t\t\tfilename \"%s\"\r\n",
        "\t\t\tposition\t%g %g %g\r\n",
        "\t\t\tvFov\t\t%g %g\r\n",
        "\t\t\tpitchRange\t%g %g\r\n",
        "\t\t}",
        ",\r\n",
        "\r\n",
        "\t]\r\n",
        "}\r\n\r\n\r\n",
        "DEF Link%d_%d_%d Script {\r\n",
        "\turl \"rst:link\"\r\n\r\n",
        "\tfield SFVec2f xBounds\t%g %g\r\n",
        "\tfield SFVec2f yBounds\t%g %g\r\n",
        "\tfield SFString cursor \"LINK\"\r\n",
        "\tfield SFString transition \"ZOOM\"\r\n",
        "\tfield SFVec3f viewDir %g %g %g\r\n",
        "\tfield SFFloat zoomAngle %g\r\n",
        "\tfield SFInt32 switchTo %d\r\n\r\n",
        "\teventIn SFVec2f clickPt\r\n",
        "\teventIn SFVec2f overPt\r\n",
        "\teventOut SFInt32 switchIt\r\n\r\n",
        "\tROUTE Node%d.clickPt TO Link%d_%d_%d.clickPt\r\n",
        "\tROUTE Node%d.overPt TO Link%d_%d_%d.overPt\r\n",
        "\tROUTE Link%d_%d_%d.switchIt TO VistaSwitch.set_whichChoice\r\n",
        "}\r\n\r\n\r\n",
        "\t\t\tdescription\t\"%s\"\r\n",
        "\t\t\tzoomRange\t%g %g\r\n",
        "DEF DefaultZoom TimeSensor {\r\n",
        "\tloop\t\tTRUE\r\n",
        "\tROUTE\t\tDefaultZoom.isActive TO FirstDefaultView.on\r\n",
        "} # DefaultZoom\r\n\r\n\r\n",
        "DEF FirstDefaultView Script {\r\n",
        "\turl \"rst:setVal\"\r\n",
        "\teventIn\t\t\tSFBool\ton\r\n",
        "\texposedField\tSFFloat\tval %g\r\n",
        "\tROUTE\t\tFirstDefaultView.val_changed TO myCamera.zoom\r\n",
        "} # FirstDefaultZoom\r\n\r\n\r\n",
        "DEF myCamera Script {\r\n",
        "\turl \"rst:setCamera\"\r\n",
        "\teventIn\t\t\tSFVec3f\torientation\r\n",
        "\teventIn\t\t\tSFFloat\tzoom\r\n",
        "\tfield\t\t\tSFBool\trelative FALSE\r\n",
        "} # myCamera\r\n\r\n\r\n",
        "\t\t\ttype\t\"SPHERE\"\r\n",
    };
    return lines;
}

// The two-node tour of the scene format's worked example: links 1 -> 2 at 90 degrees and
// 2 -> 1 at -90, W 3600, H 1800, hot-spot angle 30, a = 45, b = 60, images "pano7_<k>.jpg".
inline const char* TwoNodeSceneText() {
    return "#VRML V2.0 utf8\r\n\r\n\r\n"
           "DEF DefaultZoom TimeSensor {\r\n"
           "\tloop\t\tTRUE\r\n"
           "\tROUTE\t\tDefaultZoom.isActive TO FirstDefaultView.on\r\n"
           "} # DefaultZoom\r\n\r\n\r\n"
           "DEF FirstDefaultView Script {\r\n"
           "\turl \"rst:setVal\"\r\n"
           "\teventIn\t\t\tSFBool\ton\r\n"
           "\texposedField\tSFFloat\tval 0.523599\r\n"
           "\tROUTE\t\tFirstDefaultView.val_changed TO myCamera.zoom\r\n"
           "} # FirstDefaultZoom\r\n\r\n\r\n"
           "DEF myCamera Script {\r\n"
           "\turl \"rst:setCamera\"\r\n"
           "\teventIn\t\t\tSFVec3f\torientation\r\n"
           "\teventIn\t\t\tSFFloat\tzoom\r\n"
           "\tfield\t\t\tSFBool\trelative FALSE\r\n"
           "} # myCamera\r\n\r\n\r\n"
           "DEF VistaSwitch Switch {\r\n"
           "\twhichChoice 0\r\n"
           "\tchoice [\r\n"
           "\t\tDEF Node0 Vista {\r\n"
           "\t\t\ttype\t\"CYLINDER\"\r\n"
           "\t\t\tfilename \"pano7_1.jpg\"\r\n"
           "\t\t\tposition\t1 2 1.5\r\n"
           "\t\t\tvFov\t\t-0.785398 0.785398\r\n"
           "\t\t\tpitchRange\t-0.785398 0.785398\r\n"
           "\t\t\tdescription\t\"Hall\"\r\n"
           "\t\t\tzoomRange\t0.261799 0.785398\r\n"
           "\t\t},\r\n"
           "\t\tDEF Node1 Vista {\r\n"
           "\t\t\ttype\t\"CYLINDER\"\r\n"
           "\t\t\tfilename \"pano7_2.jpg\"\r\n"
           "\t\t\tposition\t1 12 1.5\r\n"
           "\t\t\tvFov\t\t-0.785398 0.785398\r\n"
           "\t\t\tpitchRange\t-0.785398 0.785398\r\n"
           "\t\t\tdescription\t\"Kitchen\"\r\n"
           "\t\t\tzoomRange\t0.261799 0.785398\r\n"
           "\t\t}\r\n"
           "\t]\r\n"
           "}\r\n\r\n\r\n"
           "DEF Link0_1_0 Script {\r\n"
           "\turl \"rst:link\"\r\n\r\n"
           "\tfield SFVec2f xBounds\t0.208333 0.291667\r\n"
           "\tfield SFVec2f yBounds\t0.416667 0.583333\r\n"
           "\tfield SFString cursor \"LINK\"\r\n"
           "\tfield SFString transition \"ZOOM\"\r\n"
           "\tfield SFVec3f viewDir 0 1.5708 0\r\n"
           "\tfield SFFloat zoomAngle 0.392699\r\n"
           "\tfield SFInt32 switchTo 1\r\n\r\n"
           "\teventIn SFVec2f clickPt\r\n"
           "\teventIn SFVec2f overPt\r\n"
           "\teventOut SFInt32 switchIt\r\n\r\n"
           "\tROUTE Node0.clickPt TO Link0_1_0.clickPt\r\n"
           "\tROUTE Node0.overPt TO Link0_1_0.overPt\r\n"
           "\tROUTE Link0_1_0.switchIt TO VistaSwitch.set_whichChoice\r\n"
           "}\r\n\r\n\r\n"
           "DEF Link1_0_0 Script {\r\n"
           "\turl \"rst:link\"\r\n\r\n"
           "\tfield SFVec2f xBounds\t0.708333 0.791667\r\n"
           "\tfield SFVec2f yBounds\t0.416667 0.583333\r\n"
           "\tfield SFString cursor \"LINK\"\r\n"
           "\tfield SFString transition \"ZOOM\"\r\n"
           "\tfield SFVec3f viewDir 0 -1.5708 0\r\n"
           "\tfield SFFloat zoomAngle 0.392699\r\n"
           "\tfield SFInt32 switchTo 0\r\n\r\n"
           "\teventIn SFVec2f clickPt\r\n"
           "\teventIn SFVec2f overPt\r\n"
           "\teventOut SFInt32 switchIt\r\n\r\n"
           "\tROUTE Node1.clickPt TO Link1_0_0.clickPt\r\n"
           "\tROUTE Node1.overPt TO Link1_0_0.overPt\r\n"
           "\tROUTE Link1_0_0.switchIt TO VistaSwitch.set_whichChoice\r\n"
           "}\r\n\r\n\r\n";
}

#include <cstring>
#include "EngineVrRecords.h"

// Builds a link with the position of its from-node, which the writer takes from the first link of
// a node's run. Node numbers count from 1.
inline LinkRecord MakeLink(int32_t from, int32_t to, double direction, float x = 0, float y = 0, float z = 0) {
    LinkRecord link;
    // Clears padding and any field not set below, so records made from equal arguments are equal
    // byte for byte, as the memcmp in the layout test requires.
    std::memset(&link, 0, sizeof link);
    link.fromNode = from;
    link.toNode = to;
    link.direction = direction;
    link.x = x;
    link.y = y;
    link.z = z;
    return link;
}

// The inputs of TwoNodeSceneText.
struct TwoNodeTour {
    // Sorted by from-node, because RunCursor hands a node its links only when the next run starts
    // with that node. The x, y and z values appear as the two position lines.
    LinkRecord links[2] = {MakeLink(1, 2, 90, 1, 2, 1.5f), MakeLink(2, 1, -90, 1, 12, 1.5f)};
    // Indexed by from-node minus 1. Both texts are shorter than the writer's 31-byte limit, so
    // they reach the scene uncut.
    NodeDescription descriptions[2] = {"Hall", "Kitchen"};
    // The first %d receives the pattern argument and the second the node number, so node 1 gives
    // "pano7_1.jpg".
    static constexpr const char* kPattern = "pano%d_%d.jpg";
    static constexpr uint32_t kPatternArgument = 7;
};
