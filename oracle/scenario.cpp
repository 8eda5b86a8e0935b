#include "scenario.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace oracle {

static std::string flags_text(Flags f) {
  std::ostringstream out;
  out << f;
  return out.str();
}

// A message on one line: its line feeds written as \n.
static std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}

// The way over the bar from one header to the other, from outside the window: each of the leftovers
// that a motion from one header onto the other leaves lasts until the next motion on the header.
static std::vector<PixelPos> over_the_bar(const Header& from, const Header& to) {
  return {{from.at.x, -20}, {to.at.x, -20}};
}

std::vector<Step> typical_sequence() {
  return {
      {"onto FILE", Act::move, file_bar.at},
      {"press FILE", Act::press, file_bar.at},
      {"rest on NEW", Act::move, row(new_item).at()},
      {"onto PROJECT", Act::move, row(sub_project).at()},
      {"press PROJECT", Act::press, row(sub_project).at(), "\nNew -> Project\n"},
      {"press the background", Act::press, background},
  };
}

std::vector<Step> edit_visit() {
  return {
      {"press EDIT", Act::press, edit_bar.at},
      {"onto UNDO", Act::move, row(undo_item).at()},
      {"press UNDO", Act::press, row(undo_item).at(), "\nUNDO\n"},
      {"onto REDO", Act::move, row(redo_item).at()},
      {"press REDO", Act::press, row(redo_item).at(), "\nREDO\n"},
      {"press the background", Act::press, background},
  };
}

// The leftovers, each held by hand to what a user sees, whatever the model says.
static Check redo_and_a_pressed_edit_stay(const Image& i) {
  return Shows(i).header(edit_header, pressed_gray).cell(redo_item, white).result();
}
static Check file_stays_pressed_edit_blue(const Image& i) {
  return Shows(i).header(file_header, pressed_gray).header(edit_header, highlight_blue).result();
}
static Check save_stays_lit(const Image& i) { return Shows(i).cell(save_item, highlight_blue).result(); }
static Check new_stays_lit(const Image& i) { return Shows(i).cell(new_item, highlight_blue).result(); }
static Check no_header_divider(const Image& i) { return Shows(i).no_stroke("header divider", header_divider).result(); }
static Check only_the_bar(const Image& i) {
  return Shows(i)
      .header(file_header, pressed_gray)
      .area("dropdown area", dropdown_area, background_gray)
      .no_label(new_item)
      .no_label(open_item)
      .no_label(save_item)
      .no_label(exit_item)
      .result();
}

namespace {

bool in_box(const Box& b, PixelPos p) { return b.c0 <= p.col && p.col <= b.c1 && b.r0 <= p.row && p.row <= b.r1; }
bool in_column(const Header& h, PixelPos p) { return h.box.c0 <= p.col && p.col <= h.box.c1; }
bool below_bar(PixelPos p) { return p.row > file_bar.box.r1; }

// Whether the straight way from `a` to `b` passes over the cell of an item that holds neither end.
bool crosses_another(PixelPos a, PixelPos b) {
  const int n = std::max(std::abs(b.col - a.col), std::abs(b.row - a.row));
  for (int k = 1; k < n; ++k) {
    const PixelPos p{a.col + (b.col - a.col) * k / n, a.row + (b.row - a.row) * k / n};
    for (const Item& i : items)
      if (in_box(i.box, p) && !in_box(i.box, a) && !in_box(i.box, b)) return true;
  }
  return false;
}
bool along_a_column(PixelPos a, PixelPos b) {
  return a.col == b.col || (in_column(file_bar, a) && in_column(file_bar, b)) ||
         (in_column(edit_bar, a) && in_column(edit_bar, b));
}
// A leg a user's pointer may take: along a column, or straight across nothing but its ends.
bool fine(PixelPos a, PixelPos b) { return along_a_column(a, b) || !crosses_another(a, b); }

std::vector<PixelPos> corners(PixelPos from, std::vector<PixelPos> way) {
  std::vector<PixelPos> out;
  for (const PixelPos& p : way)
    if (!(p.col == from.col && p.row == from.row) && !(!out.empty() && out.back().col == p.col && out.back().row == p.row))
      out.push_back(p);
  return out;
}

}  // namespace

std::vector<PixelPos> route(PixelPos from, PixelPos to) {
  const bool window = 0 <= from.col && from.col < window_size && 0 <= from.row && from.row < window_size;
  if (!window || along_a_column(from, to)) return {to};
  // into the submenu: down or up the File column to the row of the item that opens it, across, then
  // along the column under EDIT
  if (in_column(file_bar, from) && in_column(edit_bar, to) && below_bar(to))
    for (const Item& opener : items)
      if (opener.press == OnPress::shows_submenu)
        return corners(from, {{from.col, opener.y}, {to.col, opener.y}, to});
  if (!crosses_another(from, to)) return {to};
  const PixelPos row_first{to.col, from.row}, column_first{from.col, to.row};
  if (fine(from, row_first) && fine(row_first, to)) return corners(from, {row_first, to});
  return corners(from, {column_first, to});
}

std::vector<Step> leftover_steps() {
  return {
      {"press EDIT", Act::press, edit_bar.at},
      {"onto FILE: REDO and a pressed EDIT stay", Act::move, file_bar.at, "", redo_and_a_pressed_edit_stay,
       over_the_bar(edit_bar, file_bar)},
      {"onto EDIT: FILE stays pressed, EDIT blue", Act::move, edit_bar.at, "", file_stays_pressed_edit_blue,
       over_the_bar(file_bar, edit_bar)},
      {"onto FILE once more", Act::move, file_bar.at, "", redo_and_a_pressed_edit_stay,
       over_the_bar(edit_bar, file_bar)},
      {"onto SAVE", Act::move, row(save_item).at()},
      // round the items above, which would light on the way
      {"back onto FILE: SAVE stays lit",
       Act::move,
       file_bar.at,
       "",
       save_stays_lit,
       {{-20, row(save_item).y}, {-20, file_bar.at.y}}},
      {"rest on NEW >", Act::move, row(new_item).at()},
      {"into the submenu: NEW > stays lit", Act::move, row(sub_file).at(), "", new_stays_lit},
      {"press NEW >: the header divider is gone", Act::press, row(new_item).at(), "", no_header_divider},
      {"covered and uncovered: only the bar", Act::cover, {-50, window_size / 2}, "", only_the_bar},
      {"onto OPEN: the dropdown is back", Act::move, row(open_item).at()},
      {"press the background", Act::press, background},
  };
}

std::vector<Step> exit_steps() {
  std::vector<Step> steps = {
      {"press FILE", Act::press, file_bar.at},
      {"onto EXIT", Act::move, row(exit_item).at()},
      {"press EXIT", Act::press, row(exit_item).at(), "\nExit \n"},
  };
  steps.back().seen = false;  // the window is gone by the time it could be read: only the message counts
  return steps;
}

Check wait_view(XSession& x, Window w, const View& view, milliseconds timeout, Image* last) {
  auto [img, shown] = x.wait_image(
      w, [&](const Image& i) { return bool(view(i)); }, timeout);
  Check r = shown ? Pass() : (img.empty() ? Fail() << "the window could not be read" : view(img));
  if (last != nullptr) *last = std::move(img);
  return r;
}

Check wait_model(XSession& x, Window w, const oracle::Model& m, milliseconds timeout, Image* last) {
  return wait_view(
      x, w, [&](const Image& i) { return oracle::matches_model(m, i); }, timeout, last);
}

static oracle::Model first_frame() {
  oracle::Model m;
  m.display();
  return m;
}

Check wait_first_frame(XSession& x, Window w, milliseconds timeout, Image* last) {
  return wait_model(x, w, first_frame(), timeout, last);
}

Session::Session(XSession& x, Child& menu, Window w)
    : x_(x), menu_(menu), w_(w), model_(first_frame()), at_(x.pointer(w)) {}

void Session::move(PixelPos p) {
  x_.move(w_, p.col, p.row);
  const bool inside = 0 <= p.col && p.col < window_size && 0 <= p.row && p.row < window_size;
  if (inside && !(at_ && at_->col == p.col && at_->row == p.row)) {
    const std::string& branch = hover_branches()[model_.hover_branch(p.col, p.row)].name;
    if (way_.empty() || way_.back() != branch) way_.push_back(branch);
    if (way_.size() > 8) way_.erase(way_.begin());
    model_.hover(p.col, p.row);
  }
  if (inside)
    at_ = p;
  else
    at_.reset();
}

void Session::click(Place p, milliseconds timeout) {
  move(p);
  x_.press();
  x_.release(1, timeout);
  model_.press(p.x, p.y);
}

Check Session::cover(milliseconds timeout) {
  kept_ = x_.under_sway();
  if (kept_) {
    std::string why;
    if (!x_.cover(w_, timeout, &why)) return Fail() << why;
    return Pass();
  }
  x_.unmap(w_);
  x_.map(w_);
  model_.display();
  return Pass();
}

Check Session::shows_model(milliseconds timeout, const View& also) {
  return wait_view(
      x_, w_,
      [&](const Image& i) {
        Check same = oracle::matches_model(model_, i);
        if (!also) return same;
        const Check stays = also(i);
        if (same && stays) return same;
        return Fail() << (same ? "" : same.message())
                      << (stays ? "" : std::string("\n  and what stays painted on purpose:") + stays.message());
      },
      timeout, &last_);
}

Check Session::play(const Step& step, milliseconds timeout) {
  for (const PixelPos& p : step.via) move(p);
  return act(step, timeout);
}

Check Session::act(const Step& step, milliseconds timeout) {
  // A press that must write a message, where the model says the way there has left the menus in a
  // state in which no branch writes it: the way is wrong, not the program, and the press is not sent.
  if (step.act == Act::press && !step.message.empty()) {
    const Branch& b = press_branches()[model_.press_branch(step.x, step.y)];
    if (b.item == nullptr || step.message != b.item->message) {
      std::string passed;
      for (const std::string& w : way_) passed += (passed.empty() ? "" : ", ") + w;
      return Fail() << step.name << ": the way here leaves " << flags_text(model_.flags()) << ", in which a press at ("
                    << step.x << ", " << step.y << ") takes mouse_func's branch \"" << b.name << "\", not one that writes \""
                    << escaped(step.message) << "\": the way to it is wrong, not the program; the pointer's last places, by the branch hover took: "
                    << (passed.empty() ? "none" : passed);
    }
  }
  const std::size_t from = menu_.output().size();
  View stays = step.stays;
  if (step.act == Act::press) {
    click({step.x, step.y}, timeout);
  } else {
    move(Place{step.x, step.y});
    if (step.act == Act::cover) {
      const Image before = x_.image(w_);
      // the pointer is outside: no movement repaints the menu first
      if (const Check covered = cover(timeout); !covered) return Fail() << step.name << ": " << covered.message();
      if (kept_)
        stays = [before](const Image& i) {
          return i == before ? Pass() : Fail() << " the compositor did not keep the picture";
        };
    }
  }
  if (!step.message.empty() && !menu_.wait_output(step.message, timeout, from))
    return Fail() << step.name << ": expected the message \"" << escaped(step.message) << "\", the program wrote \""
                  << escaped(menu_.output().substr(from)) << "\"";
  if (!step.seen) return Pass();
  auto r = shows_model(timeout, stays);
  if (!r) return Fail() << step.name << ": " << r.message();
  return r;
}

}  // namespace oracle
