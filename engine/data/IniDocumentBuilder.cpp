#include "engine/data/IniDocumentBuilder.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

// A quick multiplicative hash of the bytes, eight at a time; equal hashes
// are always settled by comparing the names.
uint32_t hashName(std::string_view name) {
    const char* p = name.data();
    size_t left = name.size();
    uint64_t h = 0x9E3779B97F4A7C15ull ^ left;
    while (left >= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
        p += 8;
        left -= 8;
    }
    uint64_t tail = 0;
    std::memcpy(&tail, p, left);
    h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 29;
    h *= 0x9E3779B97F4A7C15ull;
    return static_cast<uint32_t>(h >> 32);
}

// The first eight bytes as a big-endian number (zero-padded): ordering by it
// orders by those bytes, unsigned, as a byte-wise comparison would.
uint64_t leadingBytes(const std::string& name) {
    unsigned char bytes[8] = {};
    std::memcpy(bytes, name.data(), name.size() < 8 ? name.size() : 8);
    uint64_t value = 0;
    for (unsigned char b : bytes) value = (value << 8) | b;
    return value;
}

using SortKey = IniDocumentBuilder::SortKey;

// The order of `count` names (nameOf(i) is the i-th): whole names are
// compared only where their first eight bytes tie.
template <typename NameOf>
void sortByName(size_t count, NameOf nameOf, std::vector<SortKey>& keys) {
    keys.resize(count);
    for (uint32_t i = 0; i < count; ++i) keys[i] = SortKey{leadingBytes(nameOf(i)), i};
    std::sort(keys.begin(), keys.end(), [&nameOf](const SortKey& a, const SortKey& b) {
        if (a.lead != b.lead) return a.lead < b.lead;
        return nameOf(a.item) < nameOf(b.item);
    });
}

}  // namespace

void IniDocumentBuilder::Index::insert(uint32_t hash, uint32_t item) {
    // At most half full, so that probes stay short.
    if ((used_ + 1) * 2 > slots_.size()) {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
        for (const Slot& slot : old)
            if (slot.item != 0) place(slot);
    }
    place(Slot{hash, item + 1});
    ++used_;
}

void IniDocumentBuilder::Index::reset() {
    if (slots_.size() > 4 * kKeptIndex)
        clear();
    else
        std::fill(slots_.begin(), slots_.end(), Slot{});
    used_ = 0;
}

void IniDocumentBuilder::Index::place(const Slot& slot) {
    const size_t mask = slots_.size() - 1;
    size_t at = slot.hash & mask;
    while (slots_[at].item != 0) at = (at + 1) & mask;
    slots_[at] = slot;
}

void IniDocumentBuilder::clear() {
    sections_.clear();
    sectionIndex_.clear();
    current_.clear();
    currentKeys_.clear();
    open_ = kNone;
}

void IniDocumentBuilder::seed(const IniSectionMap& document) {
    for (const auto& [name, keys] : document) {
        openSection(name);
        for (const auto& [key, value] : keys) {
            bool added = false;
            this->value(findOrAddKey(key, added)) = value;
        }
        closeSection();
    }
}

bool IniDocumentBuilder::hasSection(std::string_view name) const {
    return sectionIndex_.find(hashName(name), [&](uint32_t i) { return sections_[i].name == name; }) != kNone;
}

void IniDocumentBuilder::openSection(std::string_view name) {
    closeSection();
    const uint32_t hash = hashName(name);
    uint32_t found = sectionIndex_.find(hash, [&](uint32_t i) { return sections_[i].name == name; });
    if (found == kNone) {
        found = static_cast<uint32_t>(sections_.size());
        sections_.push_back(Section{std::string(name), {}, {}, true});
        sectionIndex_.insert(hash, found);
    }
    Section& section = sections_[found];
    if (section.keys.size() > 0) {
        // A large section lends its array and table as they stand (the
        // reused ones wait in it), so a return costs nothing however large.
        current_.swap(section.entries);
        currentKeys_.swap(section.keys);
    } else {
        current_.insert(current_.end(), std::make_move_iterator(section.entries.begin()),
                        std::make_move_iterator(section.entries.end()));
        section.entries = {};
        for (uint32_t i = 0; i < current_.size(); ++i) currentKeys_.insert(hashName(current_[i].first), i);
    }
    open_ = found;
}

void IniDocumentBuilder::closeSection() {
    if (open_ == kNone) return;
    Section& section = sections_[open_];
    if (currentKeys_.size() > kKeptIndex) {
        // Kept as written, with its table, and sorted at the end; the
        // reused array and table (if it lent them) come back.
        section.entries.swap(current_);
        section.keys.swap(currentKeys_);
        section.sorted = false;
    } else {
        section.entries.reserve(current_.size());
        // Sorted now, while its entries are in the cache; a return to it
        // indexes them again where they then stand.
        sortByName(current_.size(), [this](uint32_t i) -> const std::string& { return current_[i].first; }, sortKeys_);
        for (const SortKey& key : sortKeys_) section.entries.push_back(std::move(current_[key.item]));
        section.sorted = true;
    }
    current_.clear();
    currentKeys_.reset();
    open_ = kNone;
}

uint32_t IniDocumentBuilder::findOrAddKey(std::string_view key, bool& added) {
    Index& keys = currentKeys_;
    const uint32_t hash = hashName(key);
    const uint32_t found = keys.find(hash, [&](uint32_t i) { return current_[i].first == key; });
    added = found == kNone;
    if (!added) return found;
    const uint32_t entry = static_cast<uint32_t>(current_.size());
    current_.emplace_back(std::string(key), std::string());
    keys.insert(hash, entry);
    return entry;
}

void IniDocumentBuilder::finish(IniSectionMap& document) {
    closeSection();
    sectionIndex_.clear();
    sortByName(sections_.size(), [this](uint32_t i) -> const std::string& { return sections_[i].name; }, sortKeys_);
    std::vector<IniSectionMap::value_type> sorted;
    sorted.reserve(sections_.size());
    for (const SortKey& key : sortKeys_) {
        Section& section = sections_[key.item];
        section.keys.clear();
        IniSection keys;
        if (section.sorted)
            keys.adoptSorted(std::move(section.entries));
        else
            keys.adopt(std::move(section.entries));
        sorted.emplace_back(std::move(section.name), std::move(keys));
    }
    document.adoptSorted(std::move(sorted));
    clear();
}
