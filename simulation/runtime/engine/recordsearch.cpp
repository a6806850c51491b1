#include "recordsearch.h"

#include <cstring>

namespace {

std::uint16_t keyAt(const unsigned char *record)
{
    std::uint16_t key;
    std::memcpy(&key, record, sizeof key);
    return key;
}

} // namespace

const void *findRecordByKey(std::uint16_t key, const void *table, std::uint16_t count,
                            std::uint16_t recordSize)
{
    // A record shorter than its key can't be searched.
    if (!table || count == 0 || recordSize < sizeof(std::uint16_t))
        return nullptr;
    auto base = static_cast<const unsigned char *>(table);
    while (count > 1) {
        // The probe order of the device's engine: for an even count the lower middle.
        const std::uint16_t middle = (count & 1) ? count / 2 : std::uint16_t(count / 2 - 1);
        const unsigned char *record = base + std::size_t(middle) * recordSize;
        const std::uint16_t probe = keyAt(record);
        if (key == probe)
            return record;
        if (key < probe) {
            count = middle;
        } else {
            base = record + recordSize;
            count = std::uint16_t(count / 2);
        }
    }
    if (count == 1 && keyAt(base) == key)
        return base;
    return nullptr;
}
