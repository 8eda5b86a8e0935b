// Scripted sessions with the real program, step by step: each step is one real pointer event and the
// message the program must answer it with. After every step the window must show what the screen model
// paints after the same events (model.h); the steps past what stays painted on purpose check those
// cells by hand as well. The end-to-end tests play them; the tour plays the same steps and keeps a
// picture of each.
#pragma once

#include "items.h"
#include "model.h"
#include "screens.h"
#include "xsession.h"

#include <optional>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace oracle {

using View = std::function<Check(const Image&)>;

// What a step does at its place.
enum class Act {
  move,   // the pointer moves there
  press,  // the pointer moves there, a button is pressed and released
  cover,  // the pointer moves there, out of the window; the window is covered and uncovered
};

struct Step {
  Step(std::string step_name, Act step_act, Place at, std::string step_message = "", View step_stays = nullptr,
       std::vector<PixelPos> step_via = {})
      : name(std::move(step_name)),
        act(step_act),
        x(at.x),
        y(at.y),
        message(std::move(step_message)),
        stays(std::move(step_stays)),
        via(std::move(step_via)) {}
  std::string name;  // also names the tour's picture of it
  Act act;
  int x, y;             // pixels of the main window, at 500 x 500: a place the item table gives
  std::string message;  // what the program must write, if anything
  // What stays painted on purpose after it, checked by hand beside the model, so that the model is
  // never the only judge of it.
  View stays;
  bool seen = true;  // whether the window is there to be read afterwards (not after EXIT)
  // Where the tour's pointer goes on its way here from the step before, in pixels of the window (they
  // may lie outside it), before it comes onto the step's place in one motion: around cells that a
  // straight way would repaint first, for steps that show what one motion leaves on screen.
  std::vector<PixelPos> via;
};

// The corners of a way from one place of the window to another that stays inside the open menus,
// from the item table, the place it ends at included: straight where that crosses no item's cell but
// the two it joins, or along a column (which lights the items on the way, as a user's pointer does);
// from the File column into the column under EDIT along the row of the item that opens the submenu,
// then down or up the column; else along the row first, then the column, or the other way round.
std::vector<PixelPos> route(PixelPos from, PixelPos to);

// The everyday path: onto FILE, press, rest on NEW >, onto PROJECT, press, press the background.
std::vector<Step> typical_sequence();
// A visit to the Edit menu: press EDIT, onto UNDO and press, onto REDO and press, press the background.
std::vector<Step> edit_visit();
// What stays painted on purpose, one step each, from the bare bar back to it: REDO and a pressed EDIT
// after moving from the open Edit menu onto FILE; a pressed FILE and a blue EDIT after moving back
// onto EDIT; SAVE lit after moving from it onto FILE; NEW > lit with the pointer in the submenu; no
// divider between the headers after a press on NEW >; only the bar after the window is covered and
// uncovered, until the pointer moves over an item.
std::vector<Step> leftover_steps();
// Press FILE, then EXIT: the program writes its message and ends.
std::vector<Step> exit_steps();

// A running program and its main window, driven step by step, and the screen model fed the same
// events: every motion in the window, every press, every repaint the test brings about.
class Session {
 public:
  // The program has shown its first frame (wait_first_frame).
  Session(XSession& x, Child& menu, Window w);
  // Moves the pointer there (pixels of the window, which may lie outside it). The program sees a
  // motion only where the pointer comes to rest in the window at a new place, and so does the model.
  void move(PixelPos p);
  void move(Place p) { move(PixelPos{p.x, p.y}); }
  // Moves there, presses and releases the button.
  void click(Place p, milliseconds timeout);
  // Minimises and restores the window (unmaps and maps it): the program repaints it. Under sway,
  // which minimises nothing, another window covers it and is taken away instead, and the compositor
  // keeps the picture as it was.
  Check cover(milliseconds timeout = milliseconds(10000));
  // Moves through the step's way points, then plays it.
  Check play(const Step& step, milliseconds timeout);
  // Sends the step's event, then waits for its message and for the window to show what the model
  // paints and, where the step says so, what stays painted on purpose; the picture is kept.
  Check act(const Step& step, milliseconds timeout);
  // Waits until the window shows what the model paints; the last difference if it never does.
  Check shows_model(milliseconds timeout, const View& also = nullptr);
  oracle::Model& model() { return model_; }
  const Image& last() const { return last_; }

 private:
  XSession& x_;
  Child& menu_;
  Window w_;
  oracle::Model model_;
  std::optional<PixelPos> at_;  // where the pointer is, in the window's pixels, if known
  bool kept_ = false;             // whether the last cover left the picture as it was
  std::vector<std::string> way_;  // the last hover branches the model took, in turn
  Image last_;
};

// The program's first frame: the window shows what the model paints at the start.
Check wait_first_frame(XSession& x, Window w, milliseconds timeout, Image* last = nullptr);
// Waits until the window shows what the model paints; the last difference if it never does.
Check wait_model(XSession& x, Window w, const oracle::Model& m, milliseconds timeout, Image* last = nullptr);

// A click and a motion at a place the item table gives.
inline bool click_at(XSession& x, Window w, Place p, milliseconds limit) { return x.click(w, p.x, p.y, limit); }
inline void move_to(XSession& x, Window w, Place p) { x.move(w, p.x, p.y); }

// Waits until the window shows the view; the last failure if it never does.
Check wait_view(XSession& x, Window w, const View& view, milliseconds timeout, Image* last = nullptr);

}  // namespace oracle
