// The command: choose a colour file, read it, show the colours, import the chosen ones.
#include <cstring>
#include <new>
#include "AddOnFrame.h"
#include "FTM.h"
#include "IOFile.h"
#include "RALDialog.h"
#include "UIAlert.h"
#include "UIFileDialog.h"

namespace {

enum : Ny::UInt32 { kTextSize = 256, kMaxFileLength = 0x7FFFFFFF };

void ReportSyntaxError(const char* lineNumber) { ShowModuleAlert(kAlertSyntaxError, lineNumber); }

// Reads the file through the file library. A file that can't be opened or read counts as a
// file without colours (kReadOk with nothing appended).
ColourFile::ReadResult ReadThroughFile(const IO::Location& location, ColourArray& colours, char* copyright) {
    IO::File file(location, IO::File::kFail);
    if (file.GetStatus() != IO::kNoError || file.Open(IO::File::kRead) != IO::kNoError) return ColourFile::kReadOk;
    IO::UInt64 length = 0;
    if (file.GetDataLength(&length) != IO::kNoError || length == 0 || length > kMaxFileLength) return ColourFile::kReadOk;
    HostBlock block{Ny::UInt32(length)};
    char* data = static_cast<char*>(block.data);
    if (!data || file.ReadBin(data, Ny::UInt32(length)) != IO::kNoError) return ColourFile::kReadOk;
    const ColourFile::ReadResult result =
        ColourFile::ReadColourFile(data, Ny::UInt32(length), colours, copyright, ReportSyntaxError);
    file.Close();
    return result;
}

// The file dialog with the module's file type; false when the user cancelled.
bool ChooseColourFile(IO::Location& chosen) {
    char typeName[kTextSize], extension[kTextSize];
    LoadModuleString(typeName, kTextSize, kFileTypeList, kFileTypeNameItem);
    LoadModuleString(extension, kTextSize, kFileTypeList, kFileTypeExtensionItem);
    FTM::FileTypeManager manager("Tintport");
    const FTM::TypeID type =
        manager.AddType(FTM::FileType(typeName, extension, kFileCreatorCode, kFileTypeCode), FTM::RootGroup);
    UI::FileDialog dialog(UI::FileDialog::kOpenFile);
    dialog.AddFilter(type);
    if (!dialog.Invoke()) return false;
    chosen = dialog.GetSelectedFile(0);
    return true;
}

// The colour dialog; true when confirmed. A dialog that can't be built counts as cancelled.
bool RunColourDialog(ColourArray& colours, SelectionArray& selection, const char* copyright) {
    ModuleResourceScope resources;
    RALDialog dialog(kColourDialog, &colours, &selection, copyright);
    if (dialog.GetId() == 0) return false;
    RALObserver observer(dialog);
    return dialog.Invoke();
}

}  // namespace

Ny::Int32 ShowModuleAlert(Ny::Int16 id, const char* parameter) {
    ModuleResourceScope resources;
    return UI::DisplayAlert(id, parameter);
}

void ImportColours() {
    ColourArray colours(sizeof(RalData), kArrayStep);
    char copyright[ColourFile::kCopyrightBufferSize];
    std::memset(copyright, 0, sizeof copyright);

    IO::Location location;
    if (!ChooseColourFile(location)) return;
    switch (ReadThroughFile(location, colours, copyright)) {
    case ColourFile::kReadBadNumbers:
        return;
    case ColourFile::kReadSyntaxError: {
        Ny::String name;
        location.GetLastLocalName(name);
        ShowModuleAlert(kAlertUnreadable, name.GetText());
        return;
    }
    case ColourFile::kReadOk:
        break;
    }
    if (colours.GetCount() == 0) {
        ShowModuleAlert(kAlertNoColours);
        return;
    }
    SelectionArray selection(sizeof(Ny::Int16), kArrayStep);
    if (RunColourDialog(colours, selection, copyright)) ImportSelectedColours(colours, selection);
}
