// The pointer mapping, from window pixels to world units: exact at 500 x 500, scaled through the
// window's size after a resize, free of overflow for any int, and nothing for a window with no area.
#include "menu_model.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>

// Each row gives a pixel, a window size and the world point expected. The origin lies in the
// middle and y grows upwards, so y is subtracted from 250. At 1000 x 1000, pixel 201 gives 201 *
// 500 / 1000 = 100, the half dropped, and 100 - 250 = -150.
TEST(PointerMapping, MapsPixelsToWorldUnits) {
  struct Row { const char* name; int x, y, width, height; long long wx, wy; };
  // The count has to match the rows: a larger one would add zeroed rows, whose size of 0 x 0 maps
  // to nothing.
  const std::array<Row, 12> rows = {{
      {"top-left corner", 0, 0, 500, 500, -250, 250},
      {"both columns, the bar", 100, 20, 500, 500, -150, 230},
      {"bar row and row 1", 50, 50, 500, 500, -200, 200},
      {"outside every band", 300, 300, 500, 500, 50, -50},
      {"bottom-right pixel", 499, 499, 500, 500, 249, -249},
      {"left of the window", -7, 20, 500, 500, -257, 230},
      {"twice the size", 200, 100, 1000, 1000, -150, 200},
      {"twice the size, odd pixel", 201, 101, 1000, 1000, -150, 200},
      {"half the size", 25, 25, 250, 250, -200, 200},
      {"wide window", 300, 250, 600, 500, 0, 0},
      {"1 x 1 window", 0, 0, 1, 1, -250, 250},
      {"1 x 1 window, far pixel", 3, 3, 1, 1, 1250, -1250},
  }};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto p = map_pointer(row.x, row.y, row.width, row.height);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->x, row.wx);
    EXPECT_EQ(p->y, row.wy);
  }
}

TEST(PointerMapping, ExtremeIntsDoNotOverflow) {
  for (int size : {1, 499, 500, INT_MAX}) {
    SCOPED_TRACE(size);
    const auto hi = map_pointer(INT_MAX, INT_MAX, size, size);
    const auto lo = map_pointer(INT_MIN, INT_MIN, size, size);
    ASSERT_TRUE(hi && lo);
    // The cast comes before the multiplication, since INT_MAX * 500 does not fit an int. With size
    // INT_MAX the quotient is 500, so x is 250.
    EXPECT_EQ(hi->x, static_cast<long long>(INT_MAX) * 500 / size - 250);
    EXPECT_EQ(hi->y, 250 - static_cast<long long>(INT_MAX) * 500 / size);
    EXPECT_EQ(lo->x, static_cast<long long>(INT_MIN) * 500 / size - 250);
    EXPECT_GT(hi->x, lo->x);
    EXPECT_LT(hi->y, lo->y);
  }
}

TEST(PointerMapping, NothingForAWindowWithNoArea) {
  const int sizes[][2] = {{0, 500}, {500, 0}, {0, 0}, {-1, 500}, {500, INT_MIN}};
  for (const auto& s : sizes) EXPECT_FALSE(map_pointer(10, 10, s[0], s[1])) << s[0] << " x " << s[1];
}

// A band includes both its ends, so a point on a shared edge lies in two bands: pixel column 100
// at 500 x 500 maps to -150, which is in both columns.
TEST(HitBands, NeighboursShareTheirEdges) {
  EXPECT_TRUE(in(file_column, -150) && in(edit_column, -150));
  EXPECT_TRUE(in(bar_row, 200) && in(row1, 200));
  EXPECT_TRUE(in(row3, 50) && in(row4, 50));
  EXPECT_FALSE(in(file_column, -251) || in(edit_column, -49) || in(row4, -1) || in(bar_row, 251));
}
