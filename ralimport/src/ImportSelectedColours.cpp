// Materials from the chosen colours: an existing material of the same name is overwritten,
// any other colour becomes a new material after the last one.
#include <cstring>
#include "HostCalls.h"
#include "RalImport.h"

Ny::Int16 fillIndexCache = -1;

namespace {

const double kComponentScale = 0.00392156862745098;  // 1 / 255
enum : Ny::Int32 { kSolidFillKind = 3 };

// Keeps an array locked while the import walks it, and unlocks it on every way out.
class ArrayLock {
public:
    explicit ArrayLock(Ny::VAArrayBase& array) : m_array(array) { m_array.Lock(); }
    ~ArrayLock() { m_array.Unlock(); }
    ArrayLock(const ArrayLock&) = delete;
    ArrayLock& operator=(const ArrayLock&) = delete;

private:
    Ny::VAArrayBase& m_array;
};

void FillMaterial(AttributeRecord& record, const RalData& colour) {
    std::memset(&record, 0, sizeof record);
    record.type = kAttributeMaterial;
    std::memcpy(record.name, colour.code, sizeof colour.code);
    record.material52 = 1;
    record.material56[0] = record.material56[1] = record.material56[2] = 50;
    record.material62 = 0;
    record.material64 = 300;
    record.material66[0] = record.material66[1] = 0;
    const double rgb[3] = {colour.red * kComponentScale, colour.green * kComponentScale, colour.blue * kComponentScale};
    for (int i = 0; i < 3; ++i) record.colour[i] = record.colour2[i] = rgb[i];
}

Ny::Int16 CachedFillIndex() {
    if (fillIndexCache >= 0) return fillIndexCache;
    fillIndexCache = 0;
    int16_t fills = 0;
    HostAttributeCount(kAttributeFill, &fills);
    for (int16_t i = 1; i <= fills && i > 0; ++i) {
        AttributeRecord fill;
        std::memset(&fill, 0, sizeof fill);
        fill.type = kAttributeFill;
        fill.index = i;
        if (HostGetAttribute(&fill) == 0 && fill.fillKind == kSolidFillKind) {
            fillIndexCache = i;
            break;
        }
    }
    return fillIndexCache;
}

}  // namespace

void ImportSelectedColours(ColourArray& colours, SelectionArray& selection) {
    int16_t materials = 0;
    const bool counted = HostAttributeCount(kAttributeMaterial, &materials) == 0;
    ArrayLock lockColours(colours), lockSelection(selection);
    for (Ny::Int32 k = 1; k <= selection.GetCount(); ++k) {
        const RalData& colour = colours[selection[k]];
        AttributeRecord record;
        FillMaterial(record, colour);
        record.fillIndex = CachedFillIndex();
        if (HostSearchAttribute(&record) == 0) {
            HostModifyAttribute(&record, nullptr);
        } else if (counted) {  // without the count a new index could overwrite a material
            record.index = ++materials;
            HostCreateAttribute(&record, nullptr);
        }
    }
}
