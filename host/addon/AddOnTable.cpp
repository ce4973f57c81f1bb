// The add-on table's slots for commands: menu, undo steps, environment and utility requests,
// elements, 3D components and the selection, over the current session's project.
#include <cmath>
#include <cstring>
#include "NyRoot.h"
#include "addon/AddOnSession.h"

namespace host {

namespace {

#define ENTER(slot) \
    if (int32_t failed = AddOnSession::Enter(token, slot)) return failed; \
    AddOnSession& session = *AddOnSession::Current(); \
    Project& project = session.project; \
    (void)project

int32_t RegisterMenu(const MenuRegistration* registration) {
    int32_t token = 0;
    ENTER(kSlotRegisterMenu);
    if (!registration) return int32_t(kHostErrBadParameters);
    session.menu = *registration;
    session.menuRegistered = true;
    return 0;
}

int32_t InstallMenuHandler(int32_t token, int32_t menuList, MenuHandlerFn handler) {
    ENTER(kSlotInstallMenuHandler);
    if (!session.menuRegistered || menuList != session.menu.menuList || !handler) return int32_t(kHostErrBadParameters);
    session.handler = handler;
    return 0;
}

bool StepOpen(const Project& project) { return !project.undoSteps.empty() && !project.undoSteps.back().closed; }

int32_t OpenUndoStep(int32_t token, const char* name) {
    ENTER(kSlotOpenUndoStep);
    if (StepOpen(project)) return int32_t(kHostErrRefused);
    project.undoSteps.push_back({name ? name : "", false});
    return 0;
}

int32_t CloseUndoStep(int32_t token) {
    ENTER(kSlotCloseUndoStep);
    if (!StepOpen(project)) return int32_t(kHostErrRefused);
    project.undoSteps.back().closed = true;
    return 0;
}

int32_t EnvironmentRequest(int32_t token, int32_t code, void* data, int32_t extra) {
    ENTER(kSlotEnvironmentRequest);
    if (code != kRequestStoryList || !data) return int32_t(kHostErrBadParameters);
    auto* info = static_cast<StoryInfo*>(data);
    uint32_t count = uint32_t(project.storyLevels.size());
    auto* stories = static_cast<StoryRecord*>(bmManager::AllocBlock(count * sizeof(StoryRecord), 0, 0));
    if (!stories) return int32_t(kHostErrRefused);
    std::memset(stories, 0, count * sizeof(StoryRecord));
    for (uint32_t i = 0; i < count; ++i) stories[i].level = project.storyLevels[i];
    info->firstStory = project.firstStory;
    info->stories = stories;
    return 0;
}

int32_t UtilityRequest(int32_t token, int32_t code, int32_t value, int32_t* result) {
    ENTER(kSlotUtilityRequest);
    if (code != kRequestElementType || !result) return int32_t(kHostErrBadParameters);
    for (const SelectedElement& s : project.selection)
        if (s.identifier == value && value != 0) {
            *result = s.type;
            return 0;
        }
    return int32_t(kHostErrBadIndex);
}

int32_t GetElementDefaults(int32_t token, ElementRecord* element, ElementMemo* memo) {
    ENTER(kSlotGetElementDefaults);
    if (!element) return int32_t(kHostErrBadParameters);
    int32_t type = element->type;
    auto at = project.defaults.find(type);
    if (at != project.defaults.end()) *element = at->second;
    else std::memset(element, 0, sizeof *element);
    element->type = type;
    element->index = 0;
    return 0;
}

int32_t GetElement(int32_t token, ElementRecord* element) {
    ENTER(kSlotGetElement);
    if (!element) return int32_t(kHostErrBadParameters);
    ProjectElement* found = project.Find(element->type, element->index);
    if (!found) return int32_t(kHostErrBadIndex);
    if (found->deleted) return int32_t(kErrElementDeleted);
    *element = found->record;
    return 0;
}

// The roof outline of a memo, checked against the counts of its record.
bool ReadRoofMemo(const ElementRecord& record, const ElementMemo* memo, ProjectElement& roof) {
    if (!memo || record.coordinateCount < 1 || record.contourCount < 1) return false;
    const void* coordinates = memo->handles[kMemoCoordinates];
    const void* ends = memo->handles[kMemoContourEnds];
    uint32_t points = uint32_t(record.coordinateCount) + 1, contours = uint32_t(record.contourCount) + 1;
    if (!coordinates || !ends || bmManager::BlockSize(coordinates) < points * sizeof(RoofPoint) ||
        bmManager::BlockSize(ends) < contours * sizeof(int32_t))
        return false;
    roof.coordinates.assign(static_cast<const RoofPoint*>(coordinates), static_cast<const RoofPoint*>(coordinates) + points);
    roof.contourEnds.assign(static_cast<const int32_t*>(ends), static_cast<const int32_t*>(ends) + contours);
    if (roof.contourEnds[0] != 0) return false;
    for (uint32_t c = 1; c < contours; ++c)
        if (roof.contourEnds[c] <= roof.contourEnds[c - 1] || roof.contourEnds[c] > int32_t(points) - 1) return false;
    return true;
}

// A roof whose numbers are all finite; any other could be neither built nor written.
bool RoofIsFinite(const ElementRecord& r, const ProjectElement& roof) {
    const double values[] = {r.height, r.pitch, r.defaultOffset, r.lineStartX, r.lineStartY, r.lineEndX, r.lineEndY};
    for (double v : values)
        if (!std::isfinite(v)) return false;
    for (const RoofPoint& p : roof.coordinates)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    return true;
}

int32_t CreateElement(int32_t token, ElementRecord* element, ElementMemo* memo) {
    ENTER(kSlotCreateElement);
    if (!element) return int32_t(kHostErrBadParameters);
    if (element->type != kElementGroup && element->type != kElementRoof) return int32_t(kHostErrBadParameters);
    if (element->story < project.firstStory || element->story >= project.firstStory + int32_t(project.storyLevels.size()))
        return int32_t(kHostErrBadParameters);
    ProjectElement created;
    created.record = *element;
    if (element->type == kElementRoof && (!ReadRoofMemo(*element, memo, created) || !RoofIsFinite(*element, created)))
        return int32_t(kHostErrBadParameters);
    if (element->type == kElementGroup) created.record.groupId = ++project.lastGroupId;
    ProjectElement& stored = project.Add(created.record);
    stored.coordinates = std::move(created.coordinates);
    stored.contourEnds = std::move(created.contourEnds);
    stored.undoStep = StepOpen(project) ? int32_t(project.undoSteps.size()) : 0;
    element->index = stored.record.index;
    element->groupId = stored.record.groupId;
    if (element->type == kElementRoof && !session.meshRoofs.empty()) ++session.meshRoofs.back().roofs;
    return 0;
}

int32_t Get3DInfo(int32_t token, int32_t type, int32_t index, Element3DInfo* info) {
    ENTER(kSlotGet3DInfo);
    ProjectElement* found = project.Find(type, index);
    if (!info || !found || found->record.type != kElementMesh) return int32_t(kHostErrBadIndex);
    std::memset(info, 0, sizeof *info);
    info->firstBody = found->firstBody;
    info->lastBody = found->lastBody;
    if (session.meshRoofs.empty() || session.meshRoofs.back().mesh != index) session.meshRoofs.push_back({index, 0});
    return 0;
}

int32_t GetSelection(int32_t token, SelectionInfo* info, void** list, int32_t withList) {
    ENTER(kSlotGetSelection);
    if (!info) return int32_t(kHostErrBadParameters);
    std::memset(info, 0, sizeof *info);
    if (project.selection.empty()) return withList ? int32_t(kErrNothingSelected) : 0;
    info->kind = 1;
    info->block = bmManager::AllocBlock(16, 0, 0);  // the host's own note; the caller releases it
    if (!withList) return 0;
    if (!list) return int32_t(kHostErrBadParameters);
    uint32_t count = uint32_t(project.selection.size());
    auto* items = static_cast<SelectionItem*>(bmManager::AllocBlock(count * sizeof(SelectionItem), 0, 0));
    if (!items) return int32_t(kHostErrRefused);
    std::memset(items, 0, count * sizeof(SelectionItem));
    for (uint32_t i = 0; i < count; ++i) {
        items[i].identifier = project.selection[i].identifier;
        items[i].elementIndex = project.selection[i].index;
    }
    *list = items;
    return 0;
}

int32_t Get3DComponent(int32_t token, Component3D* c) {
    ENTER(kSlotGet3DComponent);
    if (!c) return int32_t(kHostErrBadParameters);
    int32_t kind = c->kind, index = c->index;
    if (kind == kComponentBody) {
        if (index < 1 || index > int32_t(project.bodies.size())) return int32_t(kHostErrBadIndex);
        std::memset(c, 0, sizeof *c);
        const Body3D& body = project.bodies[index - 1];
        c->polygonCount = int32_t(body.polygons.size());
        c->vertexCount = int32_t(body.vertices.size());
        std::memcpy(c->transform, body.transform, sizeof c->transform);
        session.currentBody = index;
    } else {
        int32_t current = session.currentBody;
        if (current < 1 || current > int32_t(project.bodies.size())) return int32_t(kHostErrBadIndex);
        const Body3D& body = project.bodies[current - 1];
        auto inRange = [index](size_t count) { return index >= 1 && index <= int32_t(count); };
        if (kind == kComponentPolygon && inRange(body.polygons.size())) {
            std::memset(c, 0, sizeof *c);
            c->polygon.firstEdge = body.polygons[index - 1].firstEdge;
            c->polygon.lastEdge = body.polygons[index - 1].lastEdge;
        } else if (kind == kComponentPolygonEdge && inRange(body.polygonEdges.size())) {
            std::memset(c, 0, sizeof *c);
            c->edgeOfPolygon = body.polygonEdges[index - 1];
        } else if (kind == kComponentEdge && inRange(body.edges.size())) {
            std::memset(c, 0, sizeof *c);
            c->edge.firstVertex = body.edges[index - 1].first;
            c->edge.secondVertex = body.edges[index - 1].second;
        } else if (kind == kComponentVertex && inRange(body.vertices.size())) {
            std::memset(c, 0, sizeof *c);
            c->vertexX = body.vertices[index - 1].x;
            c->vertexY = body.vertices[index - 1].y;
            c->vertexZ = body.vertices[index - 1].z;
        } else {
            return int32_t(kHostErrBadIndex);
        }
    }
    c->kind = kind;
    c->index = index;
    return 0;
}

#undef ENTER

}  // namespace

void InstallCommandSlots(AddOnSlotTable& table) {
    table.Set(kSlotRegisterMenu, &RegisterMenu);
    table.Set(kSlotInstallMenuHandler, &InstallMenuHandler);
    table.Set(kSlotOpenUndoStep, &OpenUndoStep);
    table.Set(kSlotCloseUndoStep, &CloseUndoStep);
    table.Set(kSlotEnvironmentRequest, &EnvironmentRequest);
    table.Set(kSlotUtilityRequest, &UtilityRequest);
    table.Set(kSlotGetElementDefaults, &GetElementDefaults);
    table.Set(kSlotGetElement, &GetElement);
    table.Set(kSlotCreateElement, &CreateElement);
    table.Set(kSlotGet3DInfo, &Get3DInfo);
    table.Set(kSlotGetSelection, &GetSelection);
    table.Set(kSlotGet3DComponent, &Get3DComponent);
}

}  // namespace host
