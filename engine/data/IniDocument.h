#pragma once
// In-memory form of a data file: every section's keys and values, plus the
// section names in the order their headers appear in the file.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Byte-wise (unsigned) order of names; the first bytes settle most
// comparisons without a call into the library.
inline bool iniNameLess(std::string_view a, std::string_view b) {
    if (!a.empty() && !b.empty() && a[0] != b[0])
        return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]);
    return a < b;
}

// A map from names to values kept as one sorted array: a document is built
// once and then only looked up, so an array (one allocation, no node per
// entry) beats a tree. Names compare byte-wise (unsigned), so a writer can
// emit them sorted; lookups take string views without copying.
template <typename Value>
class IniNameMap {
public:
    using key_type = std::string;
    using mapped_type = Value;
    using value_type = std::pair<std::string, Value>;
    using const_iterator = typename std::vector<value_type>::const_iterator;
    // Names are never changed in place: that would break the order.
    using iterator = const_iterator;
    using size_type = size_t;

    IniNameMap() = default;
    // Like a map built from the list: a repeated name keeps its first value.
    IniNameMap(std::initializer_list<value_type> items) {
        for (const value_type& item : items) emplace(item.first, item.second);
    }

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

    const_iterator find(std::string_view name) const {
        const auto at = lowerBound(name);
        return at != entries_.end() && std::string_view(at->first) == name ? at : entries_.end();
    }
    size_t count(std::string_view name) const { return find(name) != entries_.end() ? 1 : 0; }
    // The value of a name that is there. Nothing is thrown for an absent
    // one: it reads as an empty value.
    const Value& at(std::string_view name) const {
        const auto found = find(name);
        if (found != entries_.end()) return found->second;
        static const Value none{};
        return none;
    }
    // The value of the name, added empty when it is not there yet.
    Value& operator[](std::string_view name) { return emplace(name, Value{}).first->second; }
    // Adds the name with its value unless it is there; the entry and
    // whether it was added.
    std::pair<value_type*, bool> emplace(std::string_view name, Value value) {
        auto at = entries_.begin() + (lowerBound(name) - entries_.cbegin());
        if (at != entries_.end() && std::string_view(at->first) == name) return {&*at, false};
        at = entries_.insert(at, value_type(std::string(name), std::move(value)));
        return {&*at, true};
    }

    // Takes entries whose names are all different, in any order; they are
    // sorted here. For builders that collect a whole map at once.
    void adopt(std::vector<value_type>&& entries) {
        entries_ = std::move(entries);
        std::sort(entries_.begin(), entries_.end(),
                  [](const value_type& a, const value_type& b) { return a.first < b.first; });
    }
    // The same for entries already sorted by name.
    void adoptSorted(std::vector<value_type>&& entries) { entries_ = std::move(entries); }

    friend bool operator==(const IniNameMap& a, const IniNameMap& b) { return a.entries_ == b.entries_; }

private:
    const_iterator lowerBound(std::string_view name) const {
        return std::lower_bound(entries_.begin(), entries_.end(), name,
                                [](const value_type& entry, std::string_view n) { return iniNameLess(entry.first, n); });
    }

    std::vector<value_type> entries_;
};

using IniSection = IniNameMap<std::string>;
using IniSectionMap = IniNameMap<IniSection>;
using IniSectionOrder = std::vector<std::string>;
