/*
 * Plays lists of pointer steps against the menu and judges each by what the program writes and
 * what the window then shows. Session::play moves, clicks if asked, waits for the step's message,
 * then lets wait_view try the step's view on pictures until it holds or time runs out. Steps build
 * on the state the previous one left, so a list must be played in order.
 */
#include "scenario.h"

namespace testkit {

static ::testing::AssertionResult headers(const Image& img, Rgb file, Rgb edit) {
  return Shows(img).header(file_header, file).header(edit_header, edit).area("bar filler", bar_filler, white);
}

static ::testing::AssertionResult new_submenu_lit(const Image& img, const Cell* lit) {
  Shows s(img);
  // Both groups add to the same s, so one result carries the failures of the File items and the
  // submenu.
  file_items(s.header(file_header, pressed_gray), &new_item);
  return submenu(s, lit);
}

static ::testing::AssertionResult edit_item_lit(const Image& img, const Cell& lit) {
  Shows s(img);
  return edit_items(s.header(edit_header, pressed_gray), &lit);
}

// (150, 125) is PROJECT here but REDO in edit_visit: the open menu decides what a point hits.
// Moving onto PROJECT and pressing it expect the same picture, so only the message proves the
// click.
std::vector<Step> typical_sequence() {
  return {
      {"onto FILE", false, 50, 25, "", [](const Image& i) { return headers(i, highlight_blue, white); }},
      {"press FILE", true, 50, 25, "", file_menu_open},
      {"rest on NEW", false, 50, 75, "", [](const Image& i) { return new_submenu_lit(i, nullptr); }},
      {"onto PROJECT", false, 150, 125, "", [](const Image& i) { return new_submenu_lit(i, &sub_project); }},
      {"press PROJECT", true, 150, 125, "\nNew -> Project\n", [](const Image& i) { return new_submenu_lit(i, &sub_project); }},
      {"press the background", true, 400, 400, "", bar_only},
  };
}

std::vector<Step> edit_visit() {
  return {
      {"press EDIT", true, 150, 25, "", edit_menu_open},
      {"onto UNDO", false, 150, 75, "", [](const Image& i) { return edit_item_lit(i, undo_item); }},
      {"press UNDO", true, 150, 75, "\nUNDO\n", [](const Image& i) { return edit_item_lit(i, undo_item); }},
      {"onto REDO", false, 150, 125, "", [](const Image& i) { return edit_item_lit(i, redo_item); }},
      {"press REDO", true, 150, 125, "\nREDO\n", [](const Image& i) { return edit_item_lit(i, redo_item); }},
      {"press the background", true, 400, 400, "", bar_only},
  };
}

std::vector<Step> exit_steps() {
  return {
      {"press FILE", true, 50, 25, "", file_menu_open},
      {"onto EXIT", false, 50, 225, "", [](const Image& i) {
         Shows s(i);
         return file_items(s.header(file_header, pressed_gray), &exit_item);
       }},
      // the window is gone by the time it could be read: only the message counts
      {"press EXIT", true, 50, 225, "\nExit \n", nullptr},
  };
}

::testing::AssertionResult wait_view(XSession& x, Window w, const View& view, milliseconds timeout, Image* last) {
  // The wait yields only yes or no, so a failed view is run again on the last picture for its
  // text, before that picture is moved out.
  auto [img, shown] = x.wait_image(w, [&](const Image& i) { return bool(view(i)); }, timeout);
  ::testing::AssertionResult r = shown ? ::testing::AssertionSuccess()
                                       : (img.empty() ? ::testing::AssertionFailure() << "the window could not be read"
                                                      : view(img));
  if (last != nullptr) *last = std::move(img);
  return r;
}

::testing::AssertionResult Session::play(const Step& step, milliseconds timeout) {
  // Taken before the pointer moves, so that output of earlier steps is not counted as this one's.
  const std::size_t from = menu_.output().size();
  x_.move(w_, step.x, step.y);
  if (step.press) {
    x_.press();
    x_.release();
  }
  if (!step.message.empty() && !menu_.wait_output(step.message, timeout, from))
    return ::testing::AssertionFailure() << step.name << ": expected the message \"" << step.message
                                         << "\", the program wrote \"" << menu_.output().substr(from) << "\"";
  // A step without a view passes on its message alone and leaves last_ as it was.
  if (!step.shows) return ::testing::AssertionSuccess();
  auto r = wait_view(x_, w_, step.shows, timeout, &last_);
  if (!r) return ::testing::AssertionFailure() << step.name << ":" << r.message();
  return r;
}

}  // namespace testkit
