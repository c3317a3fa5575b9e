/*
 * Keeps a name in an exactly sized heap buffer, with null standing for the empty string. Text
 * enters through copy, which limits its length, while copyFrom duplicates a string already
 * limited. The comparisons rely on the null buffer going with length 0.
 */
#include "engine/core/znCharStr.h"

#include <cstring>

#include "engine/core/Log.h"

void znCharStr::copy(const char* text) {
    // The text may be this string's own (s = s.c_str()): measure and copy it
    // before the old buffer goes.
    uint16_t count = 0;
    if (text) {
        while (count < MAX_LENGTH && text[count] != '\0') ++count;
    }
    char* fresh = nullptr;
    if (count != 0) {
        fresh = new char[count + 1]();
        std::memcpy(fresh, text, count);
    }
    delete[] data_;
    data_ = fresh;
    length_ = count;
    if (length_ == 0) return;
    if (length_ == MAX_LENGTH) {
        data_[MAX_LENGTH - 1] = '\0';
        logMessage(LOG_ERROR, "znCharStr::copy", "Incoming char+ string was longer than 100 chars, it got truncated: %s", data_);
    }
}

// The old buffer is freed before the other is read, so the caller must rule out self-assignment.
void znCharStr::copyFrom(const znCharStr& other) {
    delete[] data_;
    data_ = nullptr;
    length_ = other.length_;
    if (length_ == 0) return;
    data_ = new char[length_ + 1]();
    std::memcpy(data_, other.data_, length_);
}

bool znCharStr::operator<(const znCharStr& other) const {
    const uint16_t common = length_ < other.length_ ? length_ : other.length_;
    for (uint16_t i = 0; i < common; ++i) {
        // Signed comparison puts byte 0xE9 (-23) before 'a' (97), whatever the platform's plain
        // char is.
        const auto a = static_cast<signed char>(data_[i]);
        const auto b = static_cast<signed char>(other.data_[i]);
        if (a != b) return a < b;
    }
    return length_ < other.length_;
}

bool znCharStr::operator==(const znCharStr& other) const {
    if (length_ != other.length_) return false;
    // Both buffers are null here and must not reach memcmp.
    if (length_ == 0) return true;
    return std::memcmp(data_, other.data_, length_ + 1u) == 0;
}
