#pragma once
// Collects a document while its file is parsed, then hands it over sorted.
//
// Sections and keys are found through hash tables of its own, so each line
// costs one lookup however large the document grows. The open section's keys
// sit in one reused array with one reused table. When a small section ends,
// its keys move, sorted, into an array of exactly their size, so the finished
// document holds little spare room; a later return to it takes them back and
// indexes them again (a bounded cost per return). A large section keeps its
// array and table as they are and lends them back on a return, so returning
// costs nothing however large it is; it is sorted at the end.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/data/IniDocument.h"

class IniDocumentBuilder {
public:
    static constexpr uint32_t kNone = UINT32_MAX;
    // An entry's place in a sort by name, with the name's first bytes.
    struct SortKey {
        uint64_t lead;
        uint32_t item;
    };

    // Forgets everything collected.
    void clear();
    // Starts with the content of an existing document (kept by the caller
    // until finish()).
    void seed(const IniSectionMap& document);

    // True once a key has been stored under the section name.
    bool hasSection(std::string_view name) const;
    // Makes the section the one keys go to, creating it when new.
    void openSection(std::string_view name);
    // Ends the open section (if any).
    void closeSection();
    bool sectionOpen() const { return open_ != kNone; }

    // The entry of the key in the open section; `added` tells whether it
    // was new (with an empty value).
    uint32_t findOrAddKey(std::string_view key, bool& added);
    std::string& value(uint32_t entry) { return current_[entry].second; }

    // Moves the collected document into `document` (replacing its content)
    // and clears the builder.
    void finish(IniSectionMap& document);

private:
    // Open addressing over slots of (hash, item + 1); 0 marks an empty
    // slot. The caller's `same` decides between equal hashes.
    class Index {
    public:
        struct Slot {
            uint32_t hash = 0;
            uint32_t item = 0;
        };
        void clear() {
            std::vector<Slot>().swap(slots_);
            used_ = 0;
        }
        // Empties the table; a small one keeps its room for the next use.
        void reset();
        size_t size() const { return used_; }
        void swap(Index& other) {
            slots_.swap(other.slots_);
            std::swap(used_, other.used_);
        }
        template <typename Same>
        uint32_t find(uint32_t hash, Same same) const {
            if (slots_.empty()) return kNone;
            const size_t mask = slots_.size() - 1;
            for (size_t at = hash & mask;; at = (at + 1) & mask) {
                const Slot& slot = slots_[at];
                if (slot.item == 0) return kNone;
                if (slot.hash == hash && same(slot.item - 1)) return slot.item - 1;
            }
        }
        void insert(uint32_t hash, uint32_t item);

    private:
        void place(const Slot& slot);
        std::vector<Slot> slots_;
        size_t used_ = 0;
    };

    struct Section {
        std::string name;
        std::vector<IniSection::value_type> entries;  // in the order written
        Index keys;  // kept only for a section with many keys
        bool sorted;  // entries sorted by key (else in the order written)
    };
    // Sections with more keys keep their table when they end.
    static constexpr size_t kKeptIndex = 64;

    std::vector<Section> sections_;  // in the order first written
    Index sectionIndex_;
    std::vector<IniSection::value_type> current_;  // the open section's entries
    Index currentKeys_;  // and their table
    std::vector<SortKey> sortKeys_;  // reused by each sort
    uint32_t open_ = kNone;
};
