// What the screen shows in the states the pointer routines leave it in, as groups of probes: for the
// in-process handler tests, the end-to-end tests beyond the scripted sessions and the checks by hand of
// what stays painted on purpose. The scripted sessions hold every step to the screen model (model.h).
#pragma once

#include "menu_probes.h"

#include <utility>
#include <vector>

namespace oracle {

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
  // A stroke that may lie there or be covered, depending on what was painted after it.
  Shows& may_stroke(const Segment& s);
  // Every pixel of the dropdown area (the File column and the column under EDIT) that lies outside the
  // cells, areas and strokes named so far is background gray. A cell of another menu left
  // on screen fails, naming that cell and its first differing pixel. Called last, once the view has
  // named what it shows.
  Shows& rest_background();
  Check result() const;
  operator Check() const { return result(); }  // NOLINT: a group of probes is a check
  template <class R, class = decltype(ResultOf<R>::from(std::declval<const Check&>()))>
  operator R() const {  // NOLINT: and a test framework's result, as a Check is
    return ResultOf<R>::from(result());
  }

 private:
  void add(const Check& r);
  const Image& img_;
  std::string failures_;
  std::vector<Rect> named_;       // cells and areas, world units
  std::vector<Segment> strokes_;  // strokes named, where this driver draws them
};

// The File dropdown with every item white but `lit`, and the separators between the items.
Shows& file_items(Shows& s, const Cell* lit = nullptr);
// The Edit dropdown, every item white but `lit`, and the lines between them; the File column erased.
Shows& edit_items(Shows& s, const Cell* lit = nullptr);
// The submenu in its cells, all white but `lit`, the lines between them and its left edge.
Shows& submenu(Shows& s, const Cell* lit = nullptr);

// The headers in their fills and the bar filler white.
Check headers(const Image& img, Rgb file, Rgb edit);
// The open File menu, NEW > lit, and the submenu with `lit` (if any) lit.
Check new_submenu_lit(const Image& img, const Cell* lit);

Check file_menu_open(const Image& img);  // as a click on FILE leaves it
// A click on FILE with the Edit menu open: the File menu in its place, and EDIT still pressed gray and
// every Edit item but the first still on screen, since that branch repaints neither (print_exit erases
// the first row under EDIT only).
Check file_menu_open_over_edit(const Image& img);
// The open Edit menu, then the pointer onto FILE: the File menu in its place, and EDIT still pressed
// gray and every Edit item but the first still on screen, since nothing on that call repaints them.
Check switched_to_file(const Image& img);
// The open File menu, then the pointer onto EDIT: the Edit menu in its place, FILE still pressed gray
// and EDIT in the blue it got before the flags changed.
Check switched_to_edit(const Image& img);
Check edit_menu_open(const Image& img);  // as a click on EDIT leaves it
// The bare bar on background, no menu shown: the first frame, and what a click on the background leaves.
Check bar_only(const Image& img);

}  // namespace oracle
