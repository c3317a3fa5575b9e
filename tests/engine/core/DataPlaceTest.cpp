#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/DataPlace.h"

namespace {
std::string current() {
    const DataPlace* place = currentDataPlace();
    return place ? place->file + " [" + place->section + "] " + place->key : "(none)";
}
}  // namespace

// Each way of opening a scope (a place that outlives it, one it keeps a copy
// of, one by pointer) makes its place current and gives the outer one back;
// an empty place, or a null pointer, leaves the outer one current.
TEST(DataPlaceScope, NestsAndAnEmptyPlaceChangesNothing) {
    enum class Way { Reference, Copy, Pointer };
    for (const Way way : {Way::Reference, Way::Copy, Way::Pointer}) {
        SCOPED_TRACE(static_cast<int>(way));
        ASSERT_EQ(current(), "(none)");
        const DataPlace outer{"a.objects", "Button", "sprite"};
        DataPlaceScope outerScope(outer);
        for (const DataPlace& inner : {DataPlace{"b.sprites", "Face", ""}, DataPlace{}, DataPlace{"", "S", "k"}}) {
            const bool empty = inner.file.empty();
            uint64_t before = 0, during = 0, after = 0;
            currentDataPlace(&before);
            {
                std::optional<DataPlaceScope> scope;
                if (way == Way::Reference) scope.emplace(inner);
                if (way == Way::Copy) scope.emplace(DataPlace(inner));
                if (way == Way::Pointer) scope.emplace(&inner);
                EXPECT_EQ(current(), empty ? "a.objects [Button] sprite" : "b.sprites [Face] ");
                currentDataPlace(&during);
                EXPECT_EQ(during == before, empty);
            }
            EXPECT_EQ(current(), "a.objects [Button] sprite");
            currentDataPlace(&after);
            EXPECT_EQ(after, before);
        }
        {
            const DataPlaceScope none(static_cast<const DataPlace*>(nullptr));
            EXPECT_EQ(current(), "a.objects [Button] sprite");
        }
    }
    EXPECT_EQ(current(), "(none)");
}
