// The project reader on any JSON text: it reads or refuses with a reason; a project it reads
// is written with finite numbers only and reads back as the same project.
#include <string>
#include "FuzzInput.h"
#include "addon/AddOnProject.h"
#include "files/JsonValues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 20000) return 0;
    const nlohmann::json text = nlohmann::json::parse(data, data + size, nullptr, false);
    if (text.is_discarded()) return 0;
    host::Project project;
    std::string error;
    if (!host::ReadProject(text, project, error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    const nlohmann::json written = host::WriteProject(project);
    FUZZ_CHECK(host::AllNumbersFinite(written));
    host::Project again;
    FUZZ_CHECK(host::ReadProject(written, again, error));
    FUZZ_CHECK(host::WriteProject(again) == written);
    return 0;
}
