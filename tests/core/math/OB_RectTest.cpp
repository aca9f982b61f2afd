/*
 * Tests the integer rectangle's normalise, intersect, union and validity at the int limits. Its
 * four values are left, top, right, bottom, as ExpectRect checks them.
 */
#include "OB_Rect.h"
#include "RectExpectations.h"

#include <gtest/gtest.h>

#include <climits>

TEST(OB_RECT, NormalizeIntersectUnion)
{
    OB_RECT r = {10, 20, 0, 5};
    // Normalising swaps the sides that are out of order: left 10 with right 0, and top 20 with
    // bottom 5.
    r.Normalize();
    ExpectRect(r, 0, 5, 10, 20);

    OB_RECT a = {0, 0, 10, 10};
    a.Intersect({15, 15, 5, 5}); // the other side is taken whatever its orientation
    ExpectRect(a, 5, 5, 10, 10);
    OB_RECT disjoint = {0, 0, 10, 10};
    disjoint.Intersect({20, 20, 30, 30});
    ExpectRect(disjoint, 0, 0, 0, 0);
    OB_RECT flipped = {10, 10, 0, 0}; // normalised before intersecting
    flipped.Intersect({5, 5, 20, 20});
    ExpectRect(flipped, 5, 5, 10, 10);

    OB_RECT u = {10, 10, 0, 0};
    u.Union({30, -5, 20, 15});
    ExpectRect(u, 0, -5, 30, 15);
}

TEST(OB_RECT, ValidAtTheLimits)
{
    // A rectangle whose width or height cannot be held in an int is not valid. INT_MIN to 1
    // overflows, while INT_MIN to -1 fits.
    struct Case
    {
        OB_RECT rect;
        bool valid;
    } const cases[] = {
        {{INT_MIN, 0, 1, 0}, false},
        {{INT_MIN, 0, -1, 0}, true},
        {{0, INT_MIN, 0, INT_MAX}, false},
        {{INT_MAX, 0, INT_MIN, 0}, false},
        {{INT_MAX, 0, -1, 0}, true},
        {{-5, -5, 5, 5}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rect.Valid(), c.valid) << c.rect.left << "," << c.rect.top << "," << c.rect.right << ","
                                           << c.rect.bottom;
}
