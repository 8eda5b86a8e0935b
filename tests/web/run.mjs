// The page played in every browser engine this machine has, from Debian's packages, with each
// driver's real input, the drawing buffer read back through the page after every event:
// - the tour (tour --steps): every picture equals docs/ pixel for pixel, every message the native
//   tour's, and EXIT ends the program;
// - the scripted sessions and a seeded walk (judge): after every event the screen model's own judge
//   holds the drawing buffer to the model, in the native tests' words, and the console shows the
//   model's message;
// - screens: at a devicePixelRatio of 2, 1.5 and 3 the drawing buffer equals docs/, and a screenshot
//   of the canvas is docs/ scaled by the ratio's whole part with nearest neighbours; at 2 the sessions
//   and the walk again, and after the last event of each a screenshot is the drawing buffer scaled
//   by 2 (WebKitGTK: 2 only, GTK's own scale);
// - touch (Chromium): on a phone-sized screen with touch emulation, taps through FILE, NEW >, PROJECT
//   and EXIT, held to the model; the page says the window is scaled and neither scrolls nor zooms;
//   the same taps with a finger in Firefox; with a pen in Chromium, the taps, the sessions and the
//   walk (a pen hovering is motion);
// - phones (phone.mjs, Chromium and Firefox): at 360 x 740 and ratio 2 and at 390 x 844 and ratio 3,
//   the narrow screen's margins, the note, and the window's pixels as blocks of whole device pixels;
// - OPEN (Chromium through ANGLE, open.mjs): one more window each press; a browser without WebGL
//   (no_webgl.mjs) told so plainly, and so is a page whose menu.wasm cannot be had;
// - "Show the calls" (calls.mjs): off at first; on, a press on FILE named by its branch, its calls
//   listed, the first fill chosen; opened with ?calls, the tour's calls and branches from the first
//   frame on held to the native trace's.
// Each failure names the engine, the run, the step, the picture and the first differing pixel. An
// engine that cannot run here is named with the reason; MENU_TEST_STRICT=1 makes that a failure.
//   node run.mjs --page DIR --steps STEPS.json --judge JUDGE --docs DIR --messages NATIVE.txt --calls CALLS.txt
//                [--engines chromium-angle,chromium-default,firefox,webkit]
import fs from 'node:fs';
import path from 'node:path';

import {chromium_angle, chromium_default, chromium_no_webgl, firefox, webkit} from './engines.mjs';
import {crop, first_difference, from_data_url, patience, play_step, read_png, scaled, serve, start_judge} from './harness.mjs';
import {calls_over_the_tour, show_the_calls} from './calls.mjs';
import {no_code, no_webgl} from './no_webgl.mjs';
import {open_windows} from './open.mjs';
import {phone, phones} from './phone.mjs';

const options = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const need of ['page', 'steps', 'judge', 'docs', 'messages', 'calls']) {
  if (!options[need]) {
    console.error('usage: node run.mjs --page DIR --steps STEPS.json --judge JUDGE --docs DIR --messages NATIVE.txt --calls CALLS.txt [--engines LIST]');
    process.exit(2);
  }
}
const tour = JSON.parse(fs.readFileSync(options.steps, 'utf8'));
const judge = await start_judge(options.judge);
console.log(`web: the screen model's judge measured its lines on ${judge.renderer}`);
const native = fs.readFileSync(options.messages, 'utf8');
const native_calls = fs.readFileSync(options.calls, 'utf8');  // the native tour's calls (trace_calls)
const docs = (name) => read_png(path.join(options.docs, name));
const which = (options.engines || 'chromium-angle,chromium-default,firefox,webkit').split(',');

// WebKitGTK's MiniBrowser, in the library folder of this machine's architecture
const minibrowser = ((dirs) => dirs.map((d) => `/usr/lib/${d}/webkit2gtk-4.1/MiniBrowser`).find((f) => fs.existsSync(f)))(
  fs.readdirSync('/usr/lib')) || '/usr/lib/webkit2gtk-4.1/MiniBrowser (not found)';
const engines = {
  'chromium-angle': () => chromium_angle('/usr/bin/chromium'),
  'chromium-default': () => chromium_default('/usr/bin/chromium'),
  firefox: () => firefox('/usr/bin/firefox-esr'),
  webkit: () => webkit('/usr/bin/WebKitWebDriver', minibrowser),
};
const webkit_at = (scale) => webkit('/usr/bin/WebKitWebDriver', minibrowser, scale);
const needs = {
  'chromium-angle': ['/usr/bin/chromium'], 'chromium-default': ['/usr/bin/chromium'], firefox: ['/usr/bin/firefox-esr'],
  webkit: ['/usr/bin/WebKitWebDriver', minibrowser],
};

const server = await serve(options.page);
const failures = [], skipped = [];
let passed = 0;

/* one page, and its program */

async function open_page(engine, view) {
  const page = await engine.open(server.url + ((view && view.search) || ''), view);  // search: '?calls'
  const deadline = Date.now() + patience;
  for (;;) {
    const state = await page.evaluate(() => document.getElementById('status').textContent);
    if (state.includes('running')) break;
    if (Date.now() > deadline) throw new Error(`the page never says the program is running: "${state}"`);
    await new Promise((r) => setTimeout(r, 20));
  }
  const at = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    // CSS pixels a pixel of the window: a whole number of device pixels where they fit
    const across = (r.width - 2 * c.clientLeft) * devicePixelRatio;
    const each = across >= c.width ? Math.floor(across / c.width + 1e-6) : across / c.width;
    return {x: r.left + c.clientLeft, y: r.top + c.clientTop, scale: each / devicePixelRatio};
  });
  // a pixel of the program's window at CSS pixels of the viewport: its centre, or, unscaled, its corner
  const css = (x, y) => at.scale === 1 ? [at.x + x, at.y + y] : [at.x + (x + 0.5) * at.scale, at.y + (y + 0.5) * at.scale];
  return {
    ...page, at,
    buffer: async () => from_data_url(await page.evaluate(() => document.getElementById('canvas').toDataURL('image/png'))),
    png: async () => png_of(await page.evaluate(() => document.getElementById('canvas').toDataURL('image/png'))),
    text: () => page.evaluate(() => document.getElementById('console').textContent),
    ended: () => page.evaluate(() => document.body.dataset.ended === undefined ? null : document.body.dataset.ended),
    move: (x, y) => page.move(...css(x, y)),
    viewport_move: page.move,  // CSS pixels of the viewport, for the page's own controls
    async press(x, y) {
      await page.move(...css(x, y));
      await page.down();
      await page.up();
    },
    tap: (x, y) => page.tap(...css(x, y)),
    pen: (x, y) => page.pen(...css(x, y)),
    hover: (x, y) => page.hover(...css(x, y)),
    // hidden and shown again, as a minimised browser is: the page is told both, in that order
    async hide_and_show() {
      await page.evaluate(() => {
        if (!window.menuVisibility)
          document.addEventListener('visibilitychange', () => window.menuVisibility.push(document.visibilityState));
        window.menuVisibility = [];
      });
      // shown again only once the page was told hidden: shown at once on a loaded machine, WebKitGTK's
      // page read its state as visible in the handlers of both its visibilitychange events
      await page.hide_and_show(() => until(async () => (await page.evaluate(() => window.menuVisibility.length)) > 0 ? '' : 'not yet'));
      let states;
      await until(async () => (states = await page.evaluate(() => window.menuVisibility.join(' '))) === 'hidden visible' ? '' : 'not yet');
      if (states !== 'hidden visible') throw new Error(`hiding and showing the page made it "${states}", not "hidden visible"`);
    },
  };
}

// Waits until `probe` gives ''; its last answer if it never does.
async function until(probe) {
  const deadline = Date.now() + patience;
  for (;;) {
    const answer = await probe();
    if (!answer || Date.now() > deadline) return answer;
  }
}

// Waits until the console holds `text` past `from` characters; what it holds past there.
async function console_after(page, from, text) {
  let now = '';
  await until(async () => (now = (await page.text()).slice(from)).startsWith(text) ? '' : 'not yet');
  return now;
}

/* the tour, against docs/ */

async function play_tour(engine) {
  const page = await open_page(engine);
  try {
    const check = async (picture, step) => {
      const want = docs(picture);
      const difference = await until(async () => first_difference(want, await page.buffer()));
      if (difference) throw new Error(`step "${step}": picture ${picture}: the drawing buffer differs from docs/${picture}: ${difference}`);
    };
    await check(tour.start, 'start');
    // what the program writes reaches the browser's console too: each line, as the page logs it
    await page.evaluate(() => {
      window.menuLogged = [];
      const log = console.log;
      console.log = (...line) => { window.menuLogged.push(line.join(' ')); log.apply(console, line); };
    });
    let text = '';
    for (const step of tour.steps) {
      await play_step(page, step);
      if (step.message) {
        const now = await console_after(page, text.length, step.message);
        if (!now.startsWith(step.message))
          throw new Error(`step "${step.name}": the console panel shows ${JSON.stringify(now)}, not ${JSON.stringify(step.message)}`);
        text += step.message;
      }
      if (step.picture) await check(step.picture, step.name);
    }
    const ended = await until(async () => (await page.ended()) === null ? 'not ended' : '');
    if (ended || (await page.ended()) !== '0') throw new Error(`after EXIT the page does not say that the program ended with status 0`);
    const final = await page.text();
    if (final !== native) throw new Error(`the console panel holds ${JSON.stringify(final)}, the native tour wrote ${JSON.stringify(native)}`);
    const lines = native.split('\n').slice(0, -1);
    const logged = await page.evaluate(() => window.menuLogged);
    if (JSON.stringify(logged) !== JSON.stringify(lines))
      throw new Error(`the browser's console has ${JSON.stringify(logged)}, not the lines ${JSON.stringify(lines)}`);
    // after EXIT nothing answers: a press on FILE, a motion, the page hidden and shown leave it as it is
    const before = await page.buffer();
    await page.press(50, 25);
    await page.move(150, 75);
    await page.hide_and_show();
    const after = first_difference(before, await page.buffer(), 'it was', 'it is');
    if (after) throw new Error(`after EXIT the window changed: moving, pressing and showing the page again repainted it: ${after}`);
    if ((await page.text()) !== native) throw new Error('after EXIT the program wrote more');
  } finally {
    await page.close();
  }
}

/* a run of the judge's: the sessions and the walk, against the screen model */

const describe = (e) => `${e.act} at (${e.x}, ${e.y})`;
// by: what taps are (a finger or a pen); pen: every motion a pen hovering and every press a pen's
async function play_run(engine, run, view = {}, touch = false, by = 'tap', pen = false) {
  const page = await open_page(engine, view);
  try {
    if (touch) {
      const note = await page.evaluate(() => ({
        scaled: !document.getElementById('scaled').hidden, action: getComputedStyle(document.getElementById('canvas')).touchAction,
        width: document.documentElement.scrollWidth, viewport: window.innerWidth,
      }));
      if (!note.scaled) throw new Error('on a screen narrower than the window the page does not say that it is scaled');
      if (note.action !== 'none') throw new Error(`the canvas's touch-action is "${note.action}": a finger on it scrolls or zooms the page`);
      if (note.width > note.viewport) throw new Error(`the page is ${note.width} CSS pixels wide on a screen of ${note.viewport}`);
    }
    const seen = await page.evaluate(() => window.devicePixelRatio);
    if (seen !== (view.ratio || 1)) throw new Error(`the page has a devicePixelRatio of ${seen}, not ${view.ratio || 1}`);
    await page.evaluate(() => {  // which kinds of pointer the page is given
      window.menuPointers = [];
      document.addEventListener('pointerdown', (e) => window.menuPointers.push(e.pointerType), true);
    });
    let text = '';
    const index = judge.runs.indexOf(run), player = judge.player();
    const first = await until(async () => judge.judge(player, index, 0, await page.png()));
    if (first) throw new Error(`the first frame, before any event: ${first}`);
    for (let n = 0; n < run.events.length; n++) {
      const e = run.events[n];
      const step = `event ${n} (${pen && e.act !== 'cover' ? 'a pen: ' : ''}${describe(e).replace(/^tap/, by)})`;
      if (e.act === 'move') await (pen ? page.hover(e.x, e.y) : page.move(e.x, e.y));
      else if (e.act === 'press') await (pen ? page.pen(e.x, e.y) : page.press(e.x, e.y));
      else if (e.act === 'tap') await page[by](e.x, e.y);
      else if (e.act === 'cover') {
        await page.move(e.x, e.y);
        await page.hide_and_show();
      }
      if (e.message) {
        const now = await console_after(page, text.length, e.message);
        if (!now.startsWith(e.message)) throw new Error(`${step}: the console shows ${JSON.stringify(now)}, the model ${JSON.stringify(e.message)}`);
        text += e.message;
      }
      if (e.ended) {
        if (await until(async () => (await page.ended()) === '0' ? '' : 'not ended'))
          throw new Error(`${step}: the program did not end with status 0`);
        continue;
      }
      const difference = await until(async () => judge.judge(player, index, n + 1, await page.png()));
      if (difference) throw new Error(`${step}: ${difference}`);
      const now = await page.text();
      if (now !== text) throw new Error(`${step}: the console shows ${JSON.stringify(now.slice(text.length))} more than the model`);
    }
    // on a screen of a whole ratio, what the screen shows after the last event: the drawing buffer,
    // each pixel a block of device pixels
    const ratio = view.ratio || 1;
    if (ratio > 1 && Number.isInteger(ratio) && !touch) {
      const screen = await until(async () => screen_difference(page, await page.buffer(), ratio, 'the drawing buffer'));
      if (screen) throw new Error(`after the last event a screenshot of the canvas is not the drawing buffer scaled by ${ratio}: ${screen}`);
    }
    const kinds = [...new Set(await page.evaluate(() => window.menuPointers))].join(', ');
    const want = pen ? 'pen' : {tap: 'touch', pen: 'pen'}[by];
    if (run.events.some((e) => e.act === 'tap' || (pen && e.act === 'press')) && kinds !== want)
      throw new Error(`the page was given pointers of the kind "${kinds}", not "${want}"`);
  } finally {
    await page.close();
  }
}

/* screens of other devicePixelRatios: the drawing buffer docs/ at each, and the screen docs/ scaled
   with nearest neighbours by the whole part of the ratio (the window fits at that many device pixels
   a side for each of its pixels) */

async function screen_at(engine, ratio) {
  const page = await open_page(engine, {ratio});
  try {
    const want = docs(tour.start);
    const buffer = await until(async () => first_difference(want, await page.buffer()));
    if (buffer) throw new Error(`the drawing buffer differs from docs/${tour.start}: ${buffer}`);
    const seen = await page.evaluate(() => window.devicePixelRatio);
    if (seen !== ratio) throw new Error(`the page has a devicePixelRatio of ${seen}, not ${ratio}`);
    const each = Math.floor(ratio);
    const screen = await until(async () => screen_difference(page, want, ratio, `docs/${tour.start}`, each));
    if (screen) throw new Error(`a screenshot of the canvas is not docs/${tour.start} scaled by ${each} with nearest neighbours: ${screen}`);
  } finally {
    await page.close();
  }
}
const png_of = (url) => Buffer.from(url.slice(url.indexOf(',') + 1), 'base64');
const read_shot = (png) => from_data_url('data:image/png;base64,' + png.toString('base64'));
// where a screenshot of the canvas, on a screen of `ratio`, first differs from `want` (named `what`)
// scaled by a whole `each` with nearest neighbours; '' where it does not
async function screen_difference(page, want, ratio, what, each = ratio) {
  const shot = read_shot(await page.screenshot());
  return first_difference(scaled(want, each), crop(shot, Math.round(page.at.x * ratio), Math.round(page.at.y * ratio), 500 * each, 500 * each),
                          `${what} scaled by ${each} has`, 'the screen shows');
}

/* every engine, in parallel */

const strict = process.env.MENU_TEST_STRICT === '1';
async function play_engine(key) {
  const missing = needs[key].filter((f) => !fs.existsSync(f));
  if (missing.length) {
    skipped.push(`${key}: ${missing.join(', ')} missing here`);
    return;
  }
  let engine;
  try {
    engine = await engines[key]();
  } catch (e) {
    skipped.push(`${key}: the engine does not start here: ${e.message.split('\n')[0]}`);
    return;
  }
  console.log(`web: ${engine.name}: ${engine.version}`);
  const test = async (what, body) => {
    try {
      await body();
      passed++;
      console.log(`web: ${engine.name}: ${what}: passed`);
    } catch (e) {
      failures.push(`${engine.name}: ${what}: ${e.message}`);
      console.error(`web: ${engine.name}: ${what}: FAILED: ${e.message}`);
    }
  };
  try {
    await test('the tour', () => play_tour(engine));
    const sessions = judge.runs.filter((r) => !r.name.startsWith('taps'));
    for (const run of sessions) await test(run.name, () => play_run(engine, run));
    if (key !== 'webkit') {
      for (const ratio of [2, 1.5, 3]) await test(`a screen of ratio ${ratio}`, () => screen_at(engine, ratio));
      for (const run of sessions) await test(`a screen of ratio 2: ${run.name}`, () => play_run(engine, run, {ratio: 2}));
    } else {
      // WebKitWebDriver sets no devicePixelRatio: the screen of ratio 2 is GTK's, in a browser of its own,
      // where the drawing buffer is held to docs/, a screenshot to docs/ scaled by 2, and the sessions
      // and the walk to the model (the pointer mapped to the program's pixels at that ratio)
      const big = await webkit_at(2).catch((e) => { skipped.push(`${engine.name}: GDK_SCALE=2: ${e.message}`); });
      if (big) {
        try {
          await test('a screen of ratio 2 (GDK_SCALE=2)', () => screen_at(big, 2));
          for (const run of sessions) await test(`a screen of ratio 2 (GDK_SCALE=2): ${run.name}`, () => play_run(big, run, {ratio: 2}));
        } finally {
          await big.close();
        }
      }
      skipped.push(`${engine.name}: screens of ratio 1.5 and 3: WebKitWebDriver sets no devicePixelRatio; GDK_SCALE ` +
                   'takes whole numbers only, and of those 2 is played');
    }
    const taps = judge.runs.find((r) => r.name.startsWith('taps'));
    if (key.startsWith('chromium'))
      await test(`a phone (390 x 844, ratio 3) with touch: ${taps.name}`,
                 () => play_run(engine, taps, {width: 390, height: 844, ratio: 3, touch: true}, true));
    else if (key === 'firefox')
      await test(`a finger: ${taps.name}`, () => play_run(engine, taps, {}, false, 'tap'));
    else
      skipped.push(`${engine.name}: a finger: WebKitWebDriver (2.50.6 and 2.54.5) gives touch actions to the page as a ` +
                   'mouse (pointerType "mouse", no touchstart)');
    if (key !== 'webkit') {
      const with_page = {open_page, until, screen_difference, want: docs(tour.start), start: tour.start};
      for (const p of phones) await test(p.name, () => phone(engine, p, with_page));
    }
    if (key.startsWith('chromium'))
      await test(`a pen: ${taps.name.replace('taps', 'the same with a pen')}`, () => play_run(engine, taps, {}, false, 'pen'));
    else if (key === 'firefox')
      skipped.push(`${engine.name}: a pen: its WebDriver BiDi takes pointerType "pen" in input.performActions but has no ` +
                   'pen to move, press or lift (Firefox ESR 153.9: "Unimplemented pointerMove for pointerType pen")');
    else
      skipped.push(`${engine.name}: a pen: WebKitWebDriver's pen actions do not press where they land (NEW > not lit at the second)`);
    if (key.startsWith('chromium')) {  // a pen hovering is motion: the sessions and the walk by pen
      for (const run of sessions) await test(`a pen: ${run.name}`, () => play_run(engine, run, {}, false, 'pen', true));
    }
    await test('Show the calls', () => show_the_calls(engine, open_page, tour, docs, until));
    await test("the tour's calls, the native trace's", () => calls_over_the_tour(engine, open_page, tour, docs, until, native_calls));
    if (key === 'chromium-angle') await test('OPEN', () => open_windows(engine, open_page, tour, docs, until, console_after));
    if (key === 'chromium-default') {
      await test('without its code', () => no_code(engine, server.url, until));
      const without = await chromium_no_webgl('/usr/bin/chromium');
      try {
        await test('without WebGL', () => no_webgl(without, server.url, until));
      } finally {
        await without.close();
      }
    }
  } finally {
    await engine.close();
  }
}

await Promise.all(which.map(play_engine));
server.close();
judge.close();
for (const s of skipped) console.log(`web: not played: ${s}`);
if (strict && skipped.some((s) => s.includes('missing here') || s.includes('does not start')))
  failures.push('MENU_TEST_STRICT=1 asks for every engine: ' + skipped.join('; '));
for (const f of failures) console.error(`web: FAILED: ${f}`);
console.log(`web: ${passed} passed, ${failures.length} failed`);
process.exit(failures.length === 0 ? 0 : 1);
