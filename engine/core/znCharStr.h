#pragma once
// Short, owned, length-limited name text (at most 100 characters), used as
// registry key and identifier throughout the engine.
#include <cstdint>

class znCharStr {
public:
    static constexpr uint16_t MAX_LENGTH = 100;

    znCharStr() = default;
    znCharStr(const char* text) { copy(text); }  // NOLINT: implicit by design, names come as literals
    znCharStr(const znCharStr& other) { copyFrom(other); }
    znCharStr(znCharStr&& other) noexcept : data_(other.data_), length_(other.length_) {
        other.data_ = nullptr;
        other.length_ = 0;
    }
    ~znCharStr() { delete[] data_; }

    znCharStr& operator=(const char* text) {
        copy(text);
        return *this;
    }
    znCharStr& operator=(const znCharStr& other) {
        if (this != &other) copyFrom(other);
        return *this;
    }
    znCharStr& operator=(znCharStr&& other) noexcept {
        if (this != &other) {
            delete[] data_;
            data_ = other.data_;
            length_ = other.length_;
            other.data_ = nullptr;
            other.length_ = 0;
        }
        return *this;
    }

    // Takes at most 100 characters; a longer text keeps 99 readable ones and
    // logs an error.
    void copy(const char* text);

    // Zero-terminated characters, or null when empty.
    const char* c_str() const { return data_; }
    uint16_t length() const { return length_; }
    bool empty() const { return length_ == 0; }

    // Byte-wise order on signed characters; a proper prefix orders first.
    bool operator<(const znCharStr& other) const;
    bool operator==(const znCharStr& other) const;
    bool operator!=(const znCharStr& other) const { return !(*this == other); }

private:
    void copyFrom(const znCharStr& other);

    char* data_ = nullptr;
    uint16_t length_ = 0;
};
