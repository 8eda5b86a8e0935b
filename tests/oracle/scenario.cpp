/*
 * Builds the scripted sessions as lists of steps and plays a step against the running program.
 * Each list is a chain: the picture a step expects depends on what the earlier ones left open, lit
 * or painted, so their order matters. Session::play sends the pointer event, waits for the message
 * if there is one, then passes the step's view to wait_view, which waits for a picture that fits
 * or for the time to run out. The last picture read stays in the session.
 */
#include "scenario.h"

namespace testkit {

// The way over the bar from one header to the other, from outside the window: each of the leftovers
// that a motion from one header onto the other leaves lasts until the next motion on the header.
static std::vector<PixelPos> over_the_bar(const Header& from, const Header& to) {
  // Both points lie 20 pixels above the window, so the crossing between the headers happens
  // outside it and the step's own motion is the one that enters the second header.
  return {{from.at.x, -20}, {to.at.x, -20}};
}

std::vector<Step> typical_sequence() {
  return {
      {"onto FILE", Act::move, file_bar.at, "", [](const Image& i) { return headers(i, highlight_blue, white); }},
      {"press FILE", Act::press, file_bar.at, "", file_menu_open},
      {"rest on NEW", Act::move, row(new_item).at(), "", [](const Image& i) { return new_submenu_lit(i, nullptr); }},
      {"onto PROJECT", Act::move, row(sub_project).at(), "", [](const Image& i) { return new_submenu_lit(i, &sub_project); }},
      {"press PROJECT", Act::press, row(sub_project).at(), "\nNew -> Project\n", [](const Image& i) { return new_submenu_lit(i, &sub_project); }},
      {"press the background", Act::press, background, "", bar_only},
  };
}

// A press on UNDO or REDO expects the same picture as the motion before it, so it is the message
// that shows the press took effect.
std::vector<Step> edit_visit() {
  return {
      {"press EDIT", Act::press, edit_bar.at, "", edit_menu_open},
      {"onto UNDO", Act::move, row(undo_item).at(), "", [](const Image& i) { return edit_item_lit(i, undo_item); }},
      {"press UNDO", Act::press, row(undo_item).at(), "\nUNDO\n", [](const Image& i) { return edit_item_lit(i, undo_item); }},
      {"onto REDO", Act::move, row(redo_item).at(), "", [](const Image& i) { return edit_item_lit(i, redo_item); }},
      {"press REDO", Act::press, row(redo_item).at(), "\nREDO\n", [](const Image& i) { return edit_item_lit(i, redo_item); }},
      {"press the background", Act::press, background, "", bar_only},
  };
}

std::vector<Step> leftover_steps() {
  return {
      {"press EDIT", Act::press, edit_bar.at, "", edit_menu_open},
      {"onto FILE: REDO and a pressed EDIT stay", Act::move, file_bar.at, "", switched_to_file, over_the_bar(edit_bar, file_bar)},
      {"onto EDIT: FILE stays pressed, EDIT blue", Act::move, edit_bar.at, "", switched_to_edit, over_the_bar(file_bar, edit_bar)},
      {"onto FILE once more", Act::move, file_bar.at, "", switched_to_file, over_the_bar(edit_bar, file_bar)},
      {"onto SAVE", Act::move, row(save_item).at(), "",
       [](const Image& i) {
         Shows s(i);
         return file_items(s.header(file_header, pressed_gray), &save_item).rest_background();
       }},
      {"back onto FILE: SAVE stays lit",
       Act::move,
       file_bar.at,
       "",
       [](const Image& i) {
         Shows s(i);  // over its own header the open menu repaints NEW > and EXIT only: SAVE stays lit
         return file_items(s.header(file_header, pressed_gray).header(edit_header, white), &save_item)
             .stroke("File column border", file_right_border)
             .area("column under EDIT", edit_column_rect, background_gray)
             .rest_background();
       },
       {{-20, row(save_item).y}, {-20, file_bar.at.y}}},  // round the items above, which would light on the way
      {"rest on NEW >", Act::move, row(new_item).at(), "", [](const Image& i) { return new_submenu_lit(i, nullptr); }},
      {"into the submenu: NEW > stays lit", Act::move, row(sub_file).at(), "",
       [](const Image& i) { return new_submenu_lit(i, &sub_file); }},
      {"press NEW >: the header divider is gone", Act::press, row(new_item).at(), "",
       [](const Image& i) {
         Shows s(i);  // the press erases the column and the divider, then paints the submenu only
         // the File items keep what they showed: NEW > lit
         return submenu(file_items(s.header(file_header, pressed_gray), &new_item))
             .no_stroke("header divider", header_divider)
             .rest_background();
       }},
      {"covered and uncovered: only the bar", Act::cover, {-50, window_size / 2}, "",
       [](const Image& i) {
         // The menu's state outlives the repaint: FILE is still pressed gray although the four
         // item labels are gone.
         return Shows(i)
             .header(file_header, pressed_gray)
             .header(edit_header, white)
             .stroke("header divider", header_divider)
             .area("dropdown area", dropdown_area, background_gray)
             .no_label(new_item)
             .no_label(open_item)
             .no_label(save_item)
             .no_label(exit_item)
             .rest_background()
             .result();
       }},
      {"onto OPEN: the dropdown is back", Act::move, row(open_item).at(), "",
       [](const Image& i) {
         // The step before left only the bar, so this one motion has to bring back the whole list,
         // with OPEN lit, without another press on FILE.
         Shows s(i);
         return file_items(s.header(file_header, pressed_gray), &open_item).rest_background();
       }},
      {"press the background", Act::press, background, "", bar_only},
  };
}

// EXIT has to come last, because no later step would find a program to answer it.
std::vector<Step> exit_steps() {
  return {
      {"press FILE", Act::press, file_bar.at, "", file_menu_open},
      {"onto EXIT", Act::move, row(exit_item).at(), "", [](const Image& i) {
         Shows s(i);
         return file_items(s.header(file_header, pressed_gray), &exit_item).rest_background();
       }},
      // the window is gone by the time it could be read: only the message counts
      {"press EXIT", Act::press, row(exit_item).at(), "\nExit \n", nullptr},
  };
}

Check wait_view(XSession& x, Window w, const View& view, milliseconds timeout, Image* last) {
  // The predicate keeps only whether the view holds; the reason for a failure is dropped on each
  // attempt.
  auto [img, shown] = x.wait_image(w, [&](const Image& i) { return bool(view(i)); }, timeout);
  // On a timeout the view runs once more on the last image, to recover the reason it failed. An
  // empty image is reported separately, as there is no picture to judge.
  Check r = shown ? Pass()
                                       : (img.empty() ? Fail() << "the window could not be read"
                                                      : view(img));
  // The move comes after the view has used the image. The caller gets the picture on failure too.
  if (last != nullptr) *last = std::move(img);
  return r;
}

// The pointer goes to the step's place in one motion; step.via is not followed here.
Check Session::play(const Step& step, milliseconds timeout) {
  // Taken before the event, so that the same message written by an earlier step cannot satisfy
  // this one, and a fast answer is not missed.
  const std::size_t from = menu_.output().size();
  x_.move(w_, step.x, step.y);
  if (step.act == Act::press) {
    x_.press();
    x_.release(1, timeout);
  } else if (step.act == Act::cover) {  // the pointer is outside: no movement repaints the menu first
    // Unmapping and mapping again stands in for covering: the window's contents have to be painted
    // anew.
    x_.unmap(w_);
    x_.map(w_);
  }
  // An empty message skips the wait, so output from such a step is not looked at.
  if (!step.message.empty() && !menu_.wait_output(step.message, timeout, from))
    return Fail() << step.name << ": expected the message \"" << step.message
                                         << "\", the program wrote \"" << menu_.output().substr(from) << "\"";
  // A step built with nullptr holds an empty function, which tests false: its message alone
  // decides, and last_ keeps the picture of an earlier step.
  if (!step.shows) return Pass();
  auto r = wait_view(x_, w_, step.shows, timeout, &last_);
  if (!r) return Fail() << step.name << ":" << r.message();
  return r;
}

}  // namespace testkit
