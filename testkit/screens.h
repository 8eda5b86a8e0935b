// What the screen shows in the states the pointer routines leave it in, as groups of probes. Shared by
// the in-process handler tests and the end-to-end tests, which read the same picture from the X server.
#pragma once

#include "probe.h"

namespace testkit {

// Every failing probe of a group is reported, with the group's name.
class Shows {
 public:
  explicit Shows(const Image& img) : img_(img) {}
  Shows& cell(const Cell& c, Rgb fill);            // fill and black label
  Shows& header(const Cell& c, Rgb fill) { return cell(c, fill); }
  Shows& area(const char* name, const Rect& r, Rgb fill);
  Shows& stroke(const char* name, const Segment& s, Rgb c = black);
  Shows& no_stroke(const char* name, const Segment& s, Rgb c = black);
  Shows& no_label(const Cell& c);
  ::testing::AssertionResult result() const;
  operator ::testing::AssertionResult() const { return result(); }

 private:
  void add(const ::testing::AssertionResult& r);
  const Image& img_;
  std::string failures_;
};

// The File dropdown with every item white but `lit`, and the separators between the items.
Shows& file_items(Shows& s, const Cell* lit = nullptr);
// The Edit dropdown, both items white but `lit`; the File column erased.
Shows& edit_items(Shows& s, const Cell* lit = nullptr);
// The submenu in its two cells, both white but `lit`.
Shows& submenu(Shows& s, const Cell* lit = nullptr);

::testing::AssertionResult file_menu_open(const Image& img);  // as a click on FILE leaves it
// The open Edit menu, then the pointer onto FILE: the File menu in its place, and EDIT still pressed
// gray and REDO still on screen, since nothing on that call repaints them.
::testing::AssertionResult switched_to_file(const Image& img);
// The open File menu, then the pointer onto EDIT: the Edit menu in its place, FILE still pressed gray
// and EDIT in the blue it got before the flags changed.
::testing::AssertionResult switched_to_edit(const Image& img);
::testing::AssertionResult edit_menu_open(const Image& img);  // as a click on EDIT leaves it
// The bare bar on background, no menu shown: the first frame, and what a click on the background leaves.
::testing::AssertionResult bar_only(const Image& img);

}  // namespace testkit
