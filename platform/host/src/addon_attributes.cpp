// Attribute slots (90-96) of the add-on table and the project's "attributes".
// Placeholder of the add-on side until the attribute slots are written: no slot, no attributes.
#include "addon_host.h"

namespace host {

void InstallAttributeSlots(AddOnSlotTable&) {}

bool ReadProjectAttributes(const nlohmann::json&, Project&, std::string&) { return true; }

void WriteProjectAttributes(const Project&, nlohmann::json&) {}

}  // namespace host
