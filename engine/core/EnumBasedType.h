#pragma once
// Wraps one enumeration and refuses values beyond its last enumerator.
// The enumeration provides its largest allowed value as `LAST` and its class
// name through `enumClassName()` for the log origin.
#include <cstdint>
#include <string>

#include "engine/core/Log.h"

template <typename Enum>
class EnumBasedType {
public:
    EnumBasedType() = default;
    explicit EnumBasedType(int8_t value) { assign(value); }

    void assign(int8_t value) {
        if (value > static_cast<int8_t>(Enum::LAST)) {
            const std::string origin = std::string("EnumBasedType<class ") + enumClassName(Enum{}) + ">::assign";
            logMessage(LOG_ERROR, origin.c_str(), "Value out of Bounds: %d", value);
            return;
        }
        value_ = value;
    }

    int8_t get() const { return value_; }
    Enum value() const { return static_cast<Enum>(value_); }

private:
    int8_t value_ = 0;
};
