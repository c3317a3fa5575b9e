// Feeds arbitrary bytes as the stored video settings value. Loading takes
// the leading fields of a value whose version is at least 1 and nothing
// else; saving keeps a higher stored version and every stored byte past the
// record, and what was saved loads back as the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime_ext/VideoSettings.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

// A stored value held in memory.
class MemoryStore : public oriel::SettingsStore {
public:
    explicit MemoryStore(std::vector<uint8_t> value) : value(std::move(value)) {}
    std::size_t storedSize() override { return value.size(); }
    bool read(uint8_t* buffer, std::size_t size) override {
        if (size > value.size()) return false;
        std::memcpy(buffer, value.data(), size);
        return true;
    }
    bool write(const uint8_t* data, std::size_t size) override {
        value.assign(data, data + size);
        return true;
    }
    std::vector<uint8_t> value;
};

bool sameBytes(const oriel::VideoSettings& a, const oriel::VideoSettings& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> stored(data, data + size);
    MemoryStore store(stored);

    oriel::VideoSettings settings;
    const oriel::VideoSettings defaults;
    oriel::loadVideoSettings(store, settings);
    require(store.value == stored);
    require(settings.version == 1);
    if (stored.empty() || stored[0] < 1) {
        require(sameBytes(settings, defaults));
    } else {
        // The stored prefix, then the defaults, with version 1.
        const size_t taken = size < oriel::kVideoSettingsSize ? size : oriel::kVideoSettingsSize;
        oriel::VideoSettings expected = defaults;
        std::memcpy(&expected, stored.data(), taken);
        expected.version = 1;
        require(sameBytes(settings, expected));
    }

    const oriel::VideoSettings saved = settings;
    require(oriel::saveVideoSettings(store, settings));
    require(settings.version == 1);
    require(store.value.size() == (size > oriel::kVideoSettingsSize ? size : oriel::kVideoSettingsSize));
    for (size_t i = oriel::kVideoSettingsSize; i < size; ++i) require(store.value[i] == stored[i]);
    require(store.value[0] == (size > 0 && stored[0] > 1 ? stored[0] : 1));
    require(std::memcmp(store.value.data() + 1, reinterpret_cast<const uint8_t*>(&saved) + 1,
                        oriel::kVideoSettingsSize - 1) == 0);

    oriel::VideoSettings again;
    oriel::loadVideoSettings(store, again);
    require(sameBytes(again, saved));
    return 0;
}
