// "Show the calls" (web/calls.js), in a page of its own: off as the page starts, recording nothing;
// ticked, a press on FILE names mouse_func and its branch "open the File menu" and lists its calls in
// the order the menu's design gives them (the viewport asked, FILE pressed gray, the four items white,
// the submenu's top cell erased, the File separators, one flush); choosing the first fill shows the
// window as the tour has it on FILE, with FILE's cell pressed gray and nothing else changed.
import {PNG} from 'pngjs';

import {first_difference, from_data_url, play_step} from './harness.mjs';

const white = '1, 1, 1', pressed_gray = '0.7, 0.7, 0.7', background_gray = '0.3, 0.3, 0.3';
// mouse_func opening the File menu: each fill's colour and its cell (x0, x1, y0, y1, world coordinates)
const file_opened = [
  [pressed_gray, -250, -150, 200, 250],  // FILE, pressed gray by the override
  [white, -250, -150, 150, 200],         // NEW >
  [white, -250, -150, 100, 150],         // OPEN
  [white, -250, -150, 50, 100],          // SAVE
  [white, -250, -150, 0, 50],            // EXIT
  [background_gray, -150, -50, 150, 200],  // print_exit erases the submenu's top cell
];
const file_lines = ['glColor3f(0, 0, 0)', 'glBegin(GL_LINES)', 'glVertex2i(-250, 150)', 'glVertex2i(-150, 150)',
                    'glVertex2i(-250, 100)', 'glVertex2i(-150, 100)', 'glVertex2i(-250, 50)', 'glVertex2i(-150, 50)',
                    'glVertex2i(-150, 250)', 'glVertex2i(-150, 200)', 'glEnd()', 'glFlush()'];

// The fills of a list of calls: a colour and the box of a polygon's vertices, with the index of its glEnd.
function fills(calls) {
  const out = [];
  let colour = '';
  for (let i = 0; i < calls.length; i++) {
    const c = /^glColor3f\((.*)\)$/.exec(calls[i]);
    if (c) colour = c[1];
    if (calls[i] !== 'glBegin(GL_POLYGON)') continue;
    const xs = [], ys = [];
    for (i++; i < calls.length && calls[i] !== 'glEnd()'; i++) {
      const v = /^glVertex2i\((-?\d+), (-?\d+)\)$/.exec(calls[i]);
      if (v) xs.push(+v[1]), ys.push(+v[2]);
    }
    out.push({fill: [colour, Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)], end: i});
  }
  return out;
}

export async function show_the_calls(engine, open_page, tour, docs, until) {
  const page = await open_page(engine);
  try {
    const panel = () => page.evaluate(() => {
      const box = document.getElementById('calls-on'), list = document.getElementById('calls-list');
      return {
        box: box ? box.checked : null, label: box ? box.parentNode.textContent.trim() : '',
        shown: !!list && list.getClientRects().length > 0,
        routine: (document.getElementById('calls-routine') || {}).textContent,
        branch: (document.getElementById('calls-branch') || {}).textContent,
        calls: list ? [...list.querySelectorAll('button')].map((b) => b.textContent) : [],
        groups: list ? list.querySelectorAll('li.flush').length : 0,
      };
    });
    // a real click at an element's centre, in CSS pixels of the viewport
    const click = async (selector) => {
      const [x, y] = await page.evaluate((s) => {
        const e = document.querySelector(s);
        e.scrollIntoView({block: 'nearest'});
        const r = e.getBoundingClientRect();
        return [r.left + r.width / 2, r.top + r.height / 2];
      }, selector);
      await page.viewport_move(x, y);
      await page.down();
      await page.up();
    };
    const onto = tour.steps.find((s) => s.name === 'onto FILE'), press = tour.steps.find((s) => s.name === 'press FILE');
    const off = await panel();
    if (off.box !== false || off.label !== 'Show the calls')
      throw new Error(`as the page starts, its box "Show the calls" is ${off.box === null ? 'missing' : `${off.box ? 'ticked' : 'not ticked'}, named "${off.label}"`}`);
    if (off.shown) throw new Error('as the page starts, the list of calls is shown');
    await page.move(onto.x, onto.y);  // while off: nothing recorded
    await click('#calls-on');
    let on = await panel();
    await until(async () => (on = await panel()).shown ? '' : 'not yet');
    if (!on.box || !on.shown) throw new Error('ticking "Show the calls" shows no list of calls');
    if (on.calls.length !== 0 || !/^No event yet/.test(on.routine))
      throw new Error(`the motion onto FILE, made while the box was not ticked, was recorded: "${on.routine}", ${on.calls.length} calls`);

    await page.press(press.x, press.y);
    const routine = `mouse_func(GLUT_LEFT_BUTTON, GLUT_DOWN, ${press.x}, ${press.y})`;
    await until(async () => (on = await panel()).routine === routine ? '' : 'not yet');
    if (on.routine !== routine) throw new Error(`after a press on FILE the panel names "${on.routine}", not "${routine}"`);
    if (on.branch !== 'branch "open the File menu"')
      throw new Error(`after a press on FILE the panel names the branch as "${on.branch}", not 'branch "open the File menu"'`);
    const calls = on.calls;
    if (calls[0] !== 'glGetIntegerv(GL_VIEWPORT)') throw new Error(`mouse_func's first call is listed as ${calls[0]}`);
    const seen = fills(calls);
    const fills_text = (list) => list.map((f) => `${f[0]} at ${f.slice(1).join(' ')}`).join('; ');
    if (fills_text(seen.map((f) => f.fill)) !== fills_text(file_opened))
      throw new Error(`the fills listed are ${fills_text(seen.map((f) => f.fill))}; opening the File menu fills ${fills_text(file_opened)}`);
    const last = calls.slice(-file_lines.length);
    if (last.join('; ') !== file_lines.join('; '))
      throw new Error(`the last calls listed are ${last.join('; ')}, not the File separators and the flush: ${file_lines.join('; ')}`);
    if (calls.filter((c) => c === 'glFlush()').length !== 1 || on.groups !== 1)
      throw new Error(`mouse_func flushes once, the panel shows ${on.groups} groups ended by a flush`);

    // the first fill chosen: the window the press found, FILE's cell pressed gray
    await click(`#calls-list button[data-call="${seen[0].end}"]`);
    const want = docs(onto.picture), gray = docs(press.picture);
    const g = [...gray.data.subarray((5 * 500 + 3) * 4, (5 * 500 + 3) * 4 + 4)];  // inside FILE, off its label
    for (let row = 0; row < 50; row++) for (let col = 0; col < 100; col++) want.data.set(g, (row * 500 + col) * 4);
    const copy = async () => from_data_url(await page.evaluate(() => document.getElementById('calls-window').src));
    const difference = await until(async () => {
      const chosen = await page.evaluate(() => document.getElementById('calls-window').dataset.shown);
      return chosen === String(seen[0].end) ? first_difference(want, await copy(), 'it must be', 'the copy shows') : 'not yet chosen';
    });
    if (difference)
      throw new Error(`the window just after the first fill (call ${seen[0].end + 1}) is not the window on FILE with FILE's cell pressed gray: ${difference}`);
  } finally {
    await page.close();
  }
}

// The tour played in a page opened with its calls shown from the load (?calls): every event's calls, as
// the panel lists them, are the native program's over the same tour, as Debian's apitrace recorded
// them, from the first frame on, event for event and call for call; and the branch the panel names for
// each is the one the native call test's table gives the same event (`native`: trace_calls's text
// given the tour's steps, a line "event ROUTINE: BRANCH" or "event display" before each event's calls,
// "event again ROUTINE: BRANCH" for a motion to where the pointer already was).
export async function calls_over_the_tour(engine, open_page, tour, docs, until, native) {
  const want = [];
  // A motion to where the pointer already is reaches the native program as one more hover there
  // (Xvfb passes it on), and the page's toolkit gives none: such events are passed over.
  let kept = true, all = 0;
  for (const line of native.split('\n').slice(0, -1)) {
    const e = /^event (again )?(.*)$/.exec(line);
    if (e) {
      ++all;
      kept = !e[1];
      if (kept) want.push({branch: e[2], calls: [], number: all});
    } else if (kept && want.length > 0) {
      want[want.length - 1].calls.push(line);
    }
  }
  const page = await open_page(engine, {search: '?calls'});
  try {
    const check = async (picture, step) => {
      const difference = await until(async () => first_difference(docs(picture), await page.buffer()));
      if (difference) throw new Error(`step "${step}": the drawing buffer differs from docs/${picture}: ${difference}`);
    };
    // The first frame is drawn in the browser's first frame after the program's main returns: once the
    // drawing buffer shows it, the panel lists it, and the events after it are heard as they come.
    await check(tour.start, 'start');
    const first = await page.evaluate(() => {
      const panel = document.getElementById('calls'), list = document.getElementById('calls-list');
      window.menuCalls = [];
      document.addEventListener('menucalls', (e) => window.menuCalls.push(e.detail));
      return {
        on: !!panel && panel.dataset.on === 'true', number: panel ? Number(panel.dataset.event) : 0,
        box: (document.getElementById('calls-on') || {}).checked,
        routine: (document.getElementById('calls-routine') || {}).textContent,
        branch: (document.getElementById('calls-branch') || {}).textContent,
        calls: list ? [...list.querySelectorAll('button')].map((b) => b.textContent) : [],
      };
    });
    if (!first.on || first.box !== true) throw new Error('the page opened with ?calls does not show the calls from the load');
    if (first.number !== 1 || first.routine !== 'display()')
      throw new Error(`the page opened with ?calls lists "${first.routine}" as its event ${first.number} once the first frame shows, not display() as its first`);
    const steps = [];  // where each step's events begin
    for (const step of tour.steps) {
      steps.push({name: step.name, from: await page.evaluate(() => window.menuCalls.length) + 1});
      await play_step(page, step);
      if (step.picture) await check(step.picture, step.name);
    }
    const ended = await until(async () => (await page.ended()) === null ? 'not ended' : '');
    if (ended) throw new Error('after EXIT the page does not say that the program ended');
    const seen = [{number: 1, routine: first.routine, branch: first.branch.replace(/^branch "(.*)"$/, '$1'), calls: first.calls}]
      .concat(await page.evaluate(() => window.menuCalls));
    seen.forEach((e, k) => {
      if (e.number !== k + 1) throw new Error(`the page's events are numbered ${seen.map((s) => s.number).join(' ')}: one was not heard`);
    });
    const step_of = (j) => (steps.filter((s) => s.from <= j).pop() || {name: 'start'}).name;
    const named = (e) => {  // "hover: NEW >", "mouse_func: open the File menu", "display"
      const routine = e.routine.replace(/\(.*$/, '');
      return e.branch ? `${routine}: ${e.branch}` : routine;
    };
    let i = 0, j = 0;
    for (; i < want.length && j < seen.length; i++, j++) {
      const got = seen[j].calls, w = want[i].calls;
      const event = `the page's event ${j + 1} (step "${step_of(j)}"), ${seen[j].routine}, against the native program's event ${want[i].number} of ${all}`;
      for (let k = 0; k < Math.max(got.length, w.length); k++) {
        if (got[k] !== w[k])
          throw new Error(`${event}: call ${k + 1}: the page made ${got[k] || 'no more calls'}, the native program ${w[k] || 'no more calls'} ` +
                          `(${got.length} calls against ${w.length})`);
      }
      if (named(seen[j]) !== want[i].branch)
        throw new Error(`${event}: the page names its branch "${named(seen[j])}", the native call table "${want[i].branch}"`);
    }
    if (i < want.length) throw new Error(`the page made ${seen.length} events; the native program's event ${want[i].number} of ${all} was ${want[i].branch}: ${want[i].calls.slice(0, 3).join('; ')} ...`);
    if (j < seen.length) throw new Error(`the page made ${seen.length} events, more than the native program's ${want.length} (less the motions that did not move): the first of them is ${seen[j].routine}`);
  } finally {
    await page.close();
  }
}
