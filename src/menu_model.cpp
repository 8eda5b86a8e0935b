// The pointer mapping and the three flags; the rest of the model is constants in the header.
#include "menu_model.h"

int menu_drop = 0;
int edit_drop = 0;
int drop_new = 0;

std::optional<WorldPoint> map_pointer(int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  // 64-bit products: any int times 500 fits, so no position the toolkit reports can overflow
  const long long wx = static_cast<long long>(x) * window_size / width - world_half;
  const long long wy = world_half - static_cast<long long>(y) * window_size / height;
  return WorldPoint{wx, wy};
}
