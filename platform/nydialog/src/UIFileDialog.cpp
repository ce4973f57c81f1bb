// The system's open and save dialogs over the file types of the file library.
#include "UIFileDialog.h"
#include <windows.h>
#include <commdlg.h>
#include <string>
#include "UIDialogTesting.h"

namespace UI {

namespace {

// paths and cancels are one queue in two parallel vectors: entry i of both belongs to the same
// dialog, so they must grow and shrink together.
struct Answers {
    std::vector<std::string> paths;
    std::vector<bool> cancels;
    std::string lastFilter;
    Ny::Int32 count = 0;
};

Answers& TheAnswers() {
    static Answers answers;
    return answers;
}

}  // namespace

SystemDialog::~SystemDialog() = default;

FileDialog::FileDialog(Ny::Int32 type) : m_type(type) {}
FileDialog::~FileDialog() = default;

void FileDialog::SetTitle(const char* title) { m_title = title ? title : ""; }

bool FileDialog::AddFilter(FTM::TypeID type) {
    if (!FTM::FileTypeManager::FindType(type)) return false;
    m_filters.push_back(type);
    return true;
}

// Builds the zero-separated list the system expects: description and pattern for each type, then
// an extra zero. A type named Text with extension txt gives "Text (*.txt)", zero, "*.txt", zero,
// zero.
std::vector<char> FileDialog::BuildFilter() const {
    std::vector<char> filter;
    auto add = [&](const std::string& s) { filter.insert(filter.end(), s.c_str(), s.c_str() + s.size() + 1); };
    for (FTM::TypeID id : m_filters) {
        const FTM::FileType* type = FTM::FileTypeManager::FindType(id);
        if (!type) continue;
        const std::string pattern = std::string("*.") + type->GetExtension();
        add(std::string(type->GetName()) + " (" + pattern + ")");
        add(pattern);
    }
    filter.push_back('\0');
    // With no file types the list still needs two zeros to end properly.
    if (filter.size() == 1) filter.push_back('\0');
    return filter;
}

const IO::Location& FileDialog::GetSelectedFile(Ny::UInt32 index) const { return index == 0 ? m_selected : m_empty; }

bool FileDialog::Invoke() {
    // Cleared first, so a cancelled or failed dialog leaves no file from the previous run.
    m_selected = IO::Location();
    const std::vector<char> filter = BuildFilter();
    Answers& answers = TheAnswers();
    if (!answers.paths.empty()) {  // answered by a script: nothing is shown
        std::string shown;
        // The last zero is left out and the others become bars, so a Text type with extension txt
        // reads "Text (*.txt)|*.txt|".
        for (size_t i = 0; i + 1 < filter.size(); ++i) shown += filter[i] ? filter[i] : '|';
        answers.lastFilter = shown;
        ++answers.count;
        const std::string path = answers.paths.front();
        const bool cancel = answers.cancels.front();
        // Answers are used in the order they were given, one per Invoke; the front is copied
        // before it is erased.
        answers.paths.erase(answers.paths.begin());
        answers.cancels.erase(answers.cancels.begin());
        if (cancel) return false;
        m_selected = IO::Location(path.c_str());
        return true;
    }
    char path[MAX_PATH] = "";
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetActiveWindow();
    ofn.lpstrFilter = filter.data();
    ofn.lpstrFile = path;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrTitle = m_title.IsEmpty() ? nullptr : m_title.GetText();
    ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER |
                (m_type == kOpenFile ? OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST : OFN_OVERWRITEPROMPT);
    const BOOL chosen = m_type == kOpenFile ? GetOpenFileNameA(&ofn) : GetSaveFileNameA(&ofn);
    // Cancel and an error, such as a path too long for the buffer, both end here as false.
    if (!chosen) return false;
    m_selected = IO::Location(path);
    return true;
}

namespace Testing {

// A null path queues a cancel; its entry in paths only keeps the two vectors the same length.
void AnswerFileDialog(const char* path) {
    TheAnswers().paths.push_back(path ? path : "");
    TheAnswers().cancels.push_back(path == nullptr);
}

void ClearFileDialogAnswers() {
    TheAnswers().paths.clear();
    TheAnswers().cancels.clear();
}

const char* LastFileDialogFilter() { return TheAnswers().lastFilter.c_str(); }
Ny::Int32 FileDialogCount() { return TheAnswers().count; }

}  // namespace Testing

}  // namespace UI
