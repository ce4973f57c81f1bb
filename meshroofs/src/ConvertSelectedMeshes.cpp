// The command body: the selected meshes, in selection order, each converted as one undo step.
#include <cstring>
#include "AddOnMessages.h"
#include "HostCalls.h"
#include "MeshRoofs.h"

namespace {

// Only the type and index are kept; ConvertOneMesh fetches the full element when its turn comes.
struct MeshRef {
    int32_t type, index;
};

// Releases the host blocks a selection or story request left in its records.
struct HostBlock {
    void* block = nullptr;
    ~HostBlock() { bmManager::Free(&block); }
};

void ReleaseSelectionBlocks(SelectionInfo& info, void*& list) {
    bmManager::Free(&info.block);
    bmManager::Free(&list);
}

// Step 1: throws code 1 when nothing is selected.
void RequireSelection() {
    SelectionInfo info;
    std::memset(&info, 0, sizeof info);
    void* list = nullptr;
    int32_t result = HostGetSelection(&info, &list, 0);
    int32_t kind = info.kind;
    // Both blocks are released before either throw, since no destructor covers them here.
    ReleaseSelectionBlocks(info, list);
    if (result != 0) ThrowTCerror(-41, result);
    if (kind == 0) ThrowTCerror(kMessageSelectMeshes);
}

// Steps 3 and 4: the meshes among the selection, in selection order.
void CollectSelectedMeshes(BlockArray<MeshRef>& meshes) {
    SelectionInfo info;
    std::memset(&info, 0, sizeof info);
    void* list = nullptr;
    int32_t result = HostGetSelection(&info, &list, 1);
    // Takes ownership before the result is tested, so the throws below and a failed Append still
    // release the list.
    HostBlock items{list};
    bmManager::Free(&info.block);
    // An empty selection passes as no error; the list stays empty and ConvertSelectedMeshes then
    // asks for meshes.
    if (result != 0 && result != int32_t(kErrNothingSelected)) ThrowTCerror(-43, result);

    const auto* item = static_cast<const SelectionItem*>(items.block);
    uint32_t count = items.block ? bmManager::BlockSize(items.block) / sizeof(SelectionItem) : 0;
    for (uint32_t i = 0; i < count; ++i) {
        int32_t type = 0;
        // An item without an identifier keeps type 0 and the host isn't asked about it.
        if (item[i].identifier != 0) {
            result = HostUtilityRequest(kRequestElementType, item[i].identifier, &type);
            if (result != 0) ThrowTCerror(-79, result, kGroupAutomation, kRequestElementType);
        }
        if (type == kElementMesh) meshes.Append(MeshRef{type, item[i].elementIndex});
    }
}

void ConvertOneMesh(const MeshRef& ref, const StoryInfo& stories) {
    ElementRecord mesh;
    std::memset(&mesh, 0, sizeof mesh);
    mesh.type = ref.type;
    mesh.index = ref.index;
    int32_t result = HostGetElement(&mesh);
    // A deleted element doesn't throw here; ConvertMesh goes on with the record, and its 3D
    // request throws if the host refuses it.
    if (result != 0 && result != int32_t(kErrElementDeleted)) ThrowTCerror(-29, result, kGroupElementType, ref.type, ref.index);
    RoofTransfer transfer;
    std::memset(&transfer, 0, sizeof transfer);
    // Only these bytes are filled in here. ConvertMesh sets the story and ConvertBody sets a new
    // group for each body.
    std::memcpy(transfer.meshBytes, mesh.meshBytes, sizeof transfer.meshBytes);
    ConvertMesh(mesh, transfer, stories, mesh.leaveLastPolygon == 1);
}

}  // namespace

// Collects the whole list before converting anything, so new roofs can't change which meshes are
// handled. An error stops the run at that mesh, and the undo steps of earlier meshes are already
// closed.
void ConvertSelectedMeshes() {
    RequireSelection();
    StoryInfo stories;
    std::memset(&stories, 0, sizeof stories);
    int32_t result = HostEnvironmentRequest(kRequestStoryList, &stories, 0);
    // Keeps the story block until the last mesh is done, because StoryLevel reads it through
    // stories for each one.
    HostBlock storyList{stories.stories};
    if (result != 0) ThrowTCerror(-77, result, kGroupEnvironment, kRequestStoryList);

    BlockArray<MeshRef> meshes;
    CollectSelectedMeshes(meshes);
    if (meshes.Count() == 0) ThrowTCerror(kMessageSelectMeshes);
    for (uint32_t i = 0; i < meshes.Count(); ++i) ConvertOneMesh(meshes[i], stories);
}
