/*
 * Checks an integer rectangle's sides in left, top, right, bottom order.
 */
#pragma once

#include "OB_Rect.h"

#include <gtest/gtest.h>

inline void ExpectRect(const OB_RECT& r, int left, int top, int right, int bottom)
{
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}
