// Scripted sessions with the real program, step by step: each step is one real pointer event and the
// picture (and message) the program must answer it with. The end-to-end tests play them and check
// every step; the tour plays the same steps and keeps a picture of each.
#pragma once

#include "items.h"
#include "screens.h"
#include "xsession.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace testkit {

using View = std::function<Check(const Image&)>;

// What a step does at its place.
enum class Act {
  move,   // the pointer moves there
  press,  // the pointer moves there, a button is pressed and released
  cover,  // the pointer moves there, out of the window; the window is covered and uncovered
};

struct Step {
  Step(std::string step_name, Act step_act, Place at, std::string step_message, View step_shows,
       std::vector<PixelPos> step_via = {})
      : name(std::move(step_name)),
        act(step_act),
        x(at.x),
        y(at.y),
        message(std::move(step_message)),
        shows(std::move(step_shows)),
        via(std::move(step_via)) {}
  std::string name;      // also names the tour's picture of it
  Act act;
  int x, y;              // pixels of the main window, at 500 x 500: a place the item table gives
  std::string message;   // what the program must write, if anything
  View shows;            // what the window must show afterwards
  // Where the tour's pointer goes on its way here from the step before, in pixels of the window (they
  // may lie outside it), before it comes onto the step's place in one motion: around cells that a
  // straight way would repaint first, for steps that show what one motion leaves on screen.
  std::vector<PixelPos> via;
};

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

// A running program and its main window, driven step by step.
class Session {
 public:
  Session(XSession& x, Child& menu, Window w) : x_(x), menu_(menu), w_(w) {}
  // Sends the step's event, then waits for its message and its picture; the picture is kept.
  Check play(const Step& step, milliseconds timeout);
  const Image& last() const { return last_; }

 private:
  XSession& x_;
  Child& menu_;
  Window w_;
  Image last_;
};

// A click and a motion at a place the item table gives.
inline bool click_at(XSession& x, Window w, Place p, milliseconds limit) { return x.click(w, p.x, p.y, limit); }
inline void move_to(XSession& x, Window w, Place p) { x.move(w, p.x, p.y); }

// Waits until the window shows the view; the last failure if it never does.
Check wait_view(XSession& x, Window w, const View& view, milliseconds timeout, Image* last = nullptr);

}  // namespace testkit
