// The tour played in the page, in Chromium drawing through Mesa's llvmpipe: the native tour's steps
// (tour --steps) with real pointer moves and presses, every picture held to docs/ pixel for pixel,
// every message to the native tour's, in the console panel and in the browser's console alike; EXIT
// ends the program, and nothing it does answers an event after that. Then OPEN, twice, in a page of
// its own: one more "Open Menu" window each time, black at its first repaint and background gray at
// the next, and a press in it does nothing.
//   node tour.mjs --page DIR --steps STEPS.json --docs DIR --messages NATIVE.txt --chromium PATH
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

import {PNG} from 'pngjs';
import puppeteer, {TimeoutError} from 'puppeteer-core';

const options = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const need of ['page', 'steps', 'docs', 'messages', 'chromium']) {
  if (!options[need]) {
    console.error('usage: node tour.mjs --page DIR --steps STEPS.json --docs DIR --messages NATIVE.txt --chromium PATH');
    process.exit(2);
  }
}
const patience = 10000;  // ms: how long a step may take to show what it must
const failures = [];
const fail = (what) => {
  failures.push(what);
  console.error('web: ' + what);
};

/* the page, served on this machine alone */

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};
const server = http.createServer((request, response) => {
  const name = new URL(request.url, 'http://localhost').pathname.replace(/^\/$/, '/index.html');
  const file = path.join(options.page, path.normalize(name));
  fs.readFile(file, (error, data) => {
    if (error || !file.startsWith(path.resolve(options.page))) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    response.end(data);
  });
});
options.page = path.resolve(options.page);
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

/* the browser: Debian's, on Mesa, with a profile of its own that reaches nothing */

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'menu-chromium-'));
const args = [
  '--use-gl=angle', '--use-angle=gl-egl',  // WebGL through Mesa, whose llvmpipe made docs/
  '--ignore-gpu-blocklist',                // which Chromium leaves out otherwise
  '--force-color-profile=srgb',            // the page's colours as they are drawn
  '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
  '--disable-sync',
];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium's sandbox refuses root
const browser = await puppeteer.launch({executablePath: options.chromium, headless: true, userDataDir: profile, args});

// A page with the program running in it; what it writes to the browser's console, and its errors.
async function open_page() {
  const page = await browser.newPage();
  const logged = [];
  page.on('console', (m) => { if (m.type() === 'log') logged.push(m.text()); });
  page.on('pageerror', (e) => fail(`the page threw: ${e.message}`));
  await page.setViewport({width: 1200, height: 1300, deviceScaleFactor: 1});
  await page.goto(url);
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('running'), {timeout: patience});
  return {page, logged};
}

// Where a canvas's pixels start on the page.
async function origin(page, index) {
  return page.evaluate((i) => {
    const c = document.querySelectorAll('canvas')[i];
    const r = c.getBoundingClientRect();
    return {x: r.left + c.clientLeft, y: r.top + c.clientTop, width: c.width, height: c.height};
  }, index);
}

async function shot(page, at) {
  const png = await page.screenshot({clip: {x: at.x, y: at.y, width: at.width, height: at.height}, type: 'png'});
  return PNG.sync.read(Buffer.from(png));
}

const hex = (img, i) => '#' + [0, 1, 2].map((k) => img.data[i + k].toString(16).padStart(2, '0')).join('');

// The first pixel, top row first, where two pictures differ; '' if none does.
function first_difference(want, got) {
  if (want.width !== got.width || want.height !== got.height)
    return `it is ${got.width} x ${got.height}, docs/ has ${want.width} x ${want.height}`;
  for (let row = 0; row < want.height; row++) {
    for (let col = 0; col < want.width; col++) {
      const i = (row * want.width + col) * 4;
      if (want.data[i] !== got.data[i] || want.data[i + 1] !== got.data[i + 1] || want.data[i + 2] !== got.data[i + 2])
        return `the first differing pixel is (${col}, ${row}): docs/ has ${hex(want, i)}, the page shows ${hex(got, i)}`;
    }
  }
  return '';
}

// Waits until the canvas shows the picture; the last difference if it never does.
async function shows(page, at, want) {
  const deadline = Date.now() + patience;
  for (;;) {
    const difference = first_difference(want, await shot(page, at));
    if (!difference || Date.now() > deadline) return difference;
  }
}

// Waits until the console panel holds `text` past `from` characters; what it holds there.
async function panel_after(page, from, text) {
  try {
    await page.waitForFunction((f, t) => document.getElementById('console').textContent.slice(f).startsWith(t),
                               {timeout: patience}, from, text);
  } catch (e) {
    if (!(e instanceof TimeoutError)) throw e;
  }
  return page.evaluate(() => document.getElementById('console').textContent);
}

// The page hidden and shown again, as a minimised browser is: the toolkit repaints its windows.
async function hide_and_show(page) {
  const cdp = await page.createCDPSession();
  const {windowId} = await cdp.send('Browser.getWindowForTarget');
  await page.evaluate(() => {
    window.menuShownAgain = new Promise((resolve) => {
      const states = [];
      const listen = () => {
        states.push(document.visibilityState);
        if (document.visibilityState === 'visible') {
          document.removeEventListener('visibilitychange', listen);
          requestAnimationFrame(() => requestAnimationFrame(() => resolve(states)));  // past the repaint
        }
      };
      document.addEventListener('visibilitychange', listen);
    });
  });
  await cdp.send('Browser.setWindowBounds', {windowId, bounds: {windowState: 'minimized'}});
  await cdp.send('Browser.setWindowBounds', {windowId, bounds: {windowState: 'normal'}});
  const states = await page.evaluate(() => window.menuShownAgain);
  await cdp.detach();
  if (states.join(' ') !== 'hidden visible') fail(`hiding and showing the page made it ${states.join(', then ')}`);
}

const read_png = (name) => PNG.sync.read(fs.readFileSync(path.join(options.docs, name)));

/* the tour */

const tour = JSON.parse(fs.readFileSync(options.steps, 'utf8'));
const native = fs.readFileSync(options.messages, 'utf8');
{
  const {page, logged} = await open_page();
  const renderer = await page.evaluate(() => {
    const gl = document.createElement('canvas').getContext('webgl');
    return gl ? gl.getParameter(gl.getExtension('WEBGL_debug_renderer_info').UNMASKED_RENDERER_WEBGL) : 'no WebGL';
  });
  console.log(`web: drawn by ${renderer}`);
  if (!/llvmpipe/.test(renderer)) fail(`the page is drawn by ${renderer}, not Mesa's llvmpipe, which made docs/`);
  const title = await page.evaluate(() => document.querySelector('figcaption').textContent);
  if (title !== 'Menu') fail(`the window is titled "${title}", not "Menu"`);
  const at = await origin(page, 0);
  if (at.width !== 500 || at.height !== 500) fail(`the window is ${at.width} x ${at.height}, not 500 x 500`);

  let pictures = 0;
  const check = async (name, step) => {
    const difference = await shows(page, at, read_png(name));
    if (difference) throw new Error(`${step}: picture ${name} differs from docs/${name}: ${difference}`);
    pictures++;
  };
  const move = (x, y) => page.mouse.move(at.x + x, at.y + y);
  let text = '';
  try {
    await check(tour.start, 'start');
    for (const step of tour.steps) {
      for (const [x, y] of step.way) await move(x, y);
      await move(step.x, step.y);
      if (step.act === 'press') {
        await page.mouse.down();
        await page.mouse.up();
      } else if (step.act === 'cover') {
        await hide_and_show(page);
      }
      if (step.message) {
        const had = text.length;
        text = await panel_after(page, had, step.message);
        if (!text.slice(had).startsWith(step.message))
          throw new Error(`${step.name}: the console panel shows ${JSON.stringify(text.slice(had))}, not ${JSON.stringify(step.message)}`);
      }
      if (step.picture) await check(step.picture, step.name);
    }
  } catch (e) {
    fail(e.message);
  }
  console.log(`web: ${pictures} pictures of the tour held to docs/`);

  if (failures.length === 0) {
    // EXIT: the page says the program ended, with its status, and nothing answers an event any more
    const ended = await page.waitForFunction(() => document.body.dataset.ended !== undefined, {timeout: patience})
                      .then(() => page.evaluate(() => [document.body.dataset.ended, document.getElementById('status').textContent]))
                      .catch(() => null);
    if (!ended) fail('after EXIT the page does not say that the program ended');
    else if (ended[0] !== '0' || ended[1] !== 'The program ended with status 0.')
      fail(`after EXIT the program ended with status ${ended[0]}, and the page says "${ended[1]}"`);
    const before = await shot(page, at);
    await move(50, 25);
    await page.mouse.down();
    await page.mouse.up();
    await move(150, 75);
    await hide_and_show(page);
    const after = first_difference(before, await shot(page, at));
    if (after) fail(`after EXIT the window changed: moving, pressing and showing the page again repainted it: ${after}`);
    const final = await page.evaluate(() => document.getElementById('console').textContent);
    if (final !== native)
      fail(`the console panel holds ${JSON.stringify(final)}, the native tour wrote ${JSON.stringify(native)}`);
    const lines = native.split('\n').slice(0, -1);
    if (JSON.stringify(logged) !== JSON.stringify(lines))
      fail(`the browser's console has ${JSON.stringify(logged)}, not the lines ${JSON.stringify(lines)}`);
  }
  await page.close();
}

/* OPEN */

if (failures.length === 0) {
  const {page} = await open_page();
  const at = await origin(page, 0);
  const background = read_png(tour.start);  // a pixel of the background, well below the bar
  const gray = [...background.data.subarray((400 * 500 + 250) * 4, (400 * 500 + 250) * 4 + 3)];
  const file = tour.steps.find((s) => s.act === 'press' && s.x < 100 && s.y < 50);
  const open = tour.steps.find((s) => s.name.startsWith('onto OPEN'));  // the tour's place on OPEN
  const press = async (x, y) => {
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.up();
  };
  // every pixel of the canvas in one colour, waited for
  const all = async (index, rgb, what) => {
    const win = await origin(page, index);
    const want = new PNG({width: win.width, height: win.height});
    for (let i = 0; i < want.data.length; i += 4) want.data.set([...rgb, 255], i);
    const difference = await shows(page, win, want);
    if (difference) fail(`${what}: ${difference.replace('docs/ has', 'it must be')}`);
  };
  let text = '';
  await press(at.x + file.x, at.y + file.y);
  for (let n = 1; n <= 2 && failures.length === 0; n++) {
    await press(at.x + open.x, at.y + open.y);  // OPEN, which leaves the File menu open
    const had = text.length;
    text = await panel_after(page, had, '\nOpen \n');
    if (text.slice(had) !== '\nOpen \n') fail(`press OPEN ${n}: the console panel shows ${JSON.stringify(text.slice(had))}`);
    const windows = await page.evaluate(() => [...document.querySelectorAll('figure')].map((f) => [
      f.querySelector('figcaption').textContent, f.querySelector('canvas').width, f.querySelector('canvas').height]));
    const want = [['Menu', 500, 500]].concat(Array(n).fill(['Open Menu', 500, 500]));
    if (JSON.stringify(windows) !== JSON.stringify(want)) fail(`press OPEN ${n}: the page's windows are ${JSON.stringify(windows)}`);
    else await all(n, [0, 0, 0], `press OPEN ${n}: the new window's first repaint is not black`);
  }
  if (failures.length === 0) {
    await hide_and_show(page);
    for (const n of [1, 2]) await all(n, gray, `Open window ${n}, shown again: not background gray`);
    const win = await origin(page, 1);
    const before = await shot(page, win);
    await press(win.x + 50, win.y + 25);  // where FILE is in the main window
    await press(win.x + 250, win.y + 400);
    const after = first_difference(before, await shot(page, win));
    if (after) fail(`a press in an Open window repainted it: ${after}`);
    const now = await page.evaluate(() => document.getElementById('console').textContent);
    if (now !== text) fail(`a press in an Open window wrote ${JSON.stringify(now.slice(text.length))}`);
  }
  if (failures.length === 0) console.log('web: OPEN opened two Open windows, black and then background gray, deaf to presses');
  await page.close();
}

await browser.close();
server.close();
fs.rmSync(profile, {recursive: true, force: true});
console.log(failures.length === 0 ? 'web: the tour in the page equals docs/ and the native messages'
                                  : `web: ${failures.length} failures above`);
process.exit(failures.length === 0 ? 0 : 1);
