// A long session at the program's own pace: its resident memory stays flat.
#include <iterator>
#include <thread>

#include "e2e_fixture.h"

#ifndef __SANITIZE_ADDRESS__  // under ASan freed memory sits in quarantine, so resident size says nothing
// A long session at the program's own pace keeps its memory flat. Each motion is sent only once the
// one before it shows on screen, so nothing queues: memory that grows here is memory the program keeps.
// (Sent faster than it paints, motions wait in Xlib's queue, whose nodes Xlib keeps for reuse until
// the display is closed: that growth is the backlog's high-water mark, not a leak, and it varies with
// the machine's load.)
TEST_F(E2eTest, ALongSessionAtItsOwnPaceKeepsMemoryFlat) {
  // the File menu open, then round its items; each step changes the pixel it is checked by
  struct Visit {
    Place at;
    const Cell& cell;
    Rgb shows;
  };
  const Visit round[] = {
      {row(new_item).at(), new_item, highlight_blue},        // NEW >: the submenu opens
      {row(sub_project).at(), sub_project, highlight_blue},  // PROJECT
      {row(open_item).at(), open_item, highlight_blue},      // OPEN: the submenu goes
      {row(save_item).at(), save_item, highlight_blue},
      {row(exit_item).at(), exit_item, highlight_blue},
      {background, exit_item, white},  // the background: the menu at rest
  };
  click_at(x, w, file_bar.at, patience);
  ASSERT_TRUE(wait_view(x, w, file_menu_open, patience));
  const auto g = x.geometry(w);
  ASSERT_TRUE(g);
  auto session = [&](int motions) {
    for (int i = 0; i < motions; ++i) {
      const Visit& v = round[i % std::size(round)];
      x.move(*g, v.at.x, v.at.y);
      const int col = v.cell.rect.x1 - 5 + world_half, row = world_half - (v.cell.rect.y1 - 5);  // off the label
      const auto end = Clock::now() + patience;
      for (;;) {
        const auto p = x.pixel(w, col, row);
        if (p && matches(*p, v.shows)) break;
        ASSERT_LT(Clock::now(), end) << "motion " << i << " to (" << v.at.x << ", " << v.at.y << ") never showed";
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
    }
  };
  const int motions = 12000;  // about 1.3 ms each on llvmpipe; a leak of 200 bytes a call shows as 5 MiB
  session(motions);           // warm-up: whatever the first calls of each kind allocate
  const long before = menu->resident_kib();
  session(motions);
  session(motions);
  const long after = menu->resident_kib();
  ASSERT_TRUE(menu->running());
  // Not a per-motion allowance: noise. Measured between runs: the heap is trimmed and regrown by about
  // 1 MiB, and one anonymous mapping of 1 MiB is resident at one reading and not at the next.
  const long allowance_kib = 2048;
  EXPECT_LE(after, before + allowance_kib)
      << "resident memory grew from " << before << " KiB to " << after << " KiB over " << 2 * motions << " motions";
}
#endif
