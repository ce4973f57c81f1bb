// The colour import command: its stages, its resources and the state it keeps between runs.
#pragma once
#include "ColourFile.h"

using SelectionArray = Ny::VAArray<Ny::Int16>;  // row numbers chosen in the dialog

enum : Ny::Int16 {
    kAlertSyntaxError = 32555,      // "Syntax error at line %s."
    kAlertUnreadable = 32556,       // "Unable to read from file \"%s\"."
    kAlertNoColours = 32557,
    kAlertNothingSelected = 32558,
    kAlertConfirmMany = 32559,      // "Are you sure to import %s Tintport as materials?"
    kColourDialog = 32500,          // NyUI and NyDH
    kFileTypeList = 32550,          // STRS: item 3 type name, item 4 extension
    kFileTypeNameItem = 3,
    kFileTypeExtensionItem = 4,
};
enum : Ny::Int32 { kArrayStep = 50, kMaxUnaskedImport = 50 };
enum : Ny::UInt32 { kFileCreatorCode = 0x3F213F21, kFileTypeCode = 0x50414C20 };

// The whole command: file dialog, reading, colour dialog, materials.
void ImportColours();

// A block of the host's memory manager, released on every way out.
struct HostBlock {
    explicit HostBlock(Ny::UInt32 bytes) : data(bmManager::AllocBlock(bytes, 0, 0)) {}
    ~HostBlock() { bmManager::FreeBlock(&data); }
    HostBlock(const HostBlock&) = delete;
    HostBlock& operator=(const HostBlock&) = delete;
    void* data;
};

// Shows alert `id` of the module with its resources current; answers the button chosen.
Ny::Int32 ShowModuleAlert(Ny::Int16 id, const char* parameter = nullptr);

// The warning for a failure that ended the command: the memory message for the root library's
// id -108 (kOutOfMemoryId), "Ошибка (id)" for any other. Never throws.
enum : Ny::Int32 { kOutOfMemoryId = -108 };
void ReportCommandFailure(Ny::Int32 id);

// Turns the selected colours into materials of the project (new or updated by name).
void ImportSelectedColours(ColourArray& colours, SelectionArray& selection);

// The fill index that new materials get: -1 until the first import after loading looked
// for the first fill type of kind 3 (0 when there is none).
extern Ny::Int16 fillIndexCache;
