// The page's GL, in Chromium through ANGLE on Mesa's llvmpipe and in Chromium's own renderer
// (SwiftShader, what it draws with where it has no GPU):
// - the File column's side: with the File menu open, a move off the menus erases the dropdown's
//   right border (print_edit changes the colour inside its one batch of lines), so the column of
//   pixels left of the divider's line shows the background, as in the first picture of docs/;
// - a lost context given back: the tour played up to the step where the window is covered and
//   uncovered, the GL context lost and restored there instead (WEBGL_lose_context); the window
//   repaints through its display routine, as an uncovered window does, and shows that step's picture;
// - an Open window's context lost and given back: it repaints too;
// - more Open windows than the browser keeps WebGL contexts: the main window keeps its own.
//   node context.mjs --page DIR --steps STEPS.json --docs DIR --chromium PATH
import fs from 'node:fs';
import path from 'node:path';

import {PNG} from 'pngjs';

import {chromium_renderers, launch_chromium} from './engines.mjs';
import {first_difference, patience, read_png as read_file, serve} from './harness.mjs';

const options = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const need of ['page', 'steps', 'docs', 'chromium']) {
  if (!options[need]) {
    console.error('usage: node context.mjs --page DIR --steps STEPS.json --docs DIR --chromium PATH');
    process.exit(2);
  }
}
let failures = 0;

/* the page, served on this machine alone */

options.page = path.resolve(options.page);
const server = await serve(options.page);
const url = server.url;

const read_png = (name) => read_file(path.join(options.docs, name));

const renderers = [
  {name: 'Chromium through ANGLE on Mesa', args: chromium_renderers.angle, drawn_by: /llvmpipe/},
  {name: "Chromium's own renderer", args: chromium_renderers.default, drawn_by: /SwiftShader/},
];
const tour = JSON.parse(fs.readFileSync(options.steps, 'utf8'));
const cover = tour.steps.findIndex((s) => s.act === 'cover');
const press_file = tour.steps.find((s) => s.act === 'press' && s.picture);

for (const renderer of renderers) {
  const fail = (what) => {
    failures++;
    console.error(`web: ${renderer.name}: ${what}`);
  };
  const chromium = await launch_chromium(options.chromium, renderer.args);
  const browser = chromium.browser;

  const open_page = async () => {
    const page = await browser.newPage();
    page.on('pageerror', (e) => fail(`the page threw: ${e.message}`));
    await page.setViewport({width: 1200, height: 1300, deviceScaleFactor: 1});
    await page.evaluateOnNewDocument(() => {  // every WebGL context the page makes, kept for the test
      window.menuContexts = [];
      const make = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function(type, attributes) {
        const context = make.call(this, type, attributes);
        if (type === 'webgl' && context && !window.menuContexts.includes(context)) window.menuContexts.push(context);
        return context;
      };
    });
    await page.goto(url);
    await page.waitForFunction(() => document.getElementById('status').textContent.includes('running'), {timeout: patience});
    const at = await page.evaluate(() => {
      const c = document.querySelector('canvas');
      const r = c.getBoundingClientRect();
      return {x: r.left + c.clientLeft, y: r.top + c.clientTop, width: c.width, height: c.height};
    });
    const shot = async () => PNG.sync.read(Buffer.from(
        await page.screenshot({clip: {x: at.x, y: at.y, width: at.width, height: at.height}, type: 'png'})));
    // waits until the canvas shows the picture where asked; the last difference if it never does
    const shows = async (want, cols, rows) => {
      const deadline = Date.now() + patience;
      for (;;) {
        const difference = first_difference(want, await shot(), 'docs/ has', 'the page shows', cols, rows);
        if (!difference || Date.now() > deadline) return difference;
      }
    };
    const move = (x, y) => page.mouse.move(at.x + x, at.y + y);
    const press = async () => {
      await page.mouse.down();
      await page.mouse.up();
    };
    return {page, shows, move, press};
  };

  try {
    const {page, shows, move, press} = await open_page();
    const drawn_by = await page.evaluate(() => {
      const gl = document.createElement('canvas').getContext('webgl');
      return gl ? gl.getParameter(gl.getExtension('WEBGL_debug_renderer_info').UNMASKED_RENDERER_WEBGL) : 'no WebGL';
    });
    console.log(`web: ${renderer.name}: drawn by ${drawn_by}`);
    if (!renderer.drawn_by.test(drawn_by)) fail(`the page is drawn by ${drawn_by}`);

    // the File column's side
    let step = `${press_file.name}, then off the menus`;
    await move(press_file.x, press_file.y);
    await press();
    let difference = await shows(read_png(press_file.picture));
    if (difference) throw new Error(`${press_file.name}: picture ${press_file.picture} differs from docs/: ${difference}`);
    await move(250, 400);
    // the border's column, from below the bar to the dropdown's foot, is the background again
    difference = await shows(read_png(tour.start), [99, 100], [50, 250]);
    if (difference) throw new Error(`${step}: the File column's right border is left: ${difference}`);
    console.log(`web: ${renderer.name}: off the open File menu, its right border is erased`);
    await page.close();

    // the tour up to its cover step, the context lost and restored there
    {
      const {page, shows, move, press} = await open_page();
      for (const s of tour.steps.slice(0, cover)) {
        for (const [x, y] of s.way) await move(x, y);
        await move(s.x, s.y);
        if (s.act === 'press') await press();
        if (s.picture) {
          const d = await shows(read_png(s.picture));
          if (d) throw new Error(`${s.name}: picture ${s.picture} differs from docs/: ${d}`);
        }
      }
      const s = tour.steps[cover];
      step = `${s.name}, the context lost and restored instead`;
      for (const [x, y] of s.way) await move(x, y);
      await move(s.x, s.y);
      const events = await page.evaluate(() => new Promise((resolve) => {
        const canvas = document.querySelector('canvas');
        const lose = canvas.getContext('webgl').getExtension('WEBGL_lose_context');
        if (!lose) {
          resolve('no WEBGL_lose_context');
          return;
        }
        const seen = [];
        canvas.addEventListener('webglcontextlost', () => {
          seen.push('lost');
          setTimeout(() => lose.restoreContext(), 0);
        }, {once: true});
        canvas.addEventListener('webglcontextrestored', () => {
          seen.push('restored');
          resolve(seen.join(' '));
        }, {once: true});
        lose.loseContext();
      }));
      if (events !== 'lost restored') throw new Error(`${step}: the context was not lost and given back: ${events}`);
      difference = await shows(read_png(s.picture));
      if (difference) throw new Error(`${step}: picture ${s.picture} differs from docs/: ${difference}`);
      console.log(`web: ${renderer.name}: a context lost and given back repaints the window (${s.picture})`);
      await page.close();
    }

    // an Open window's context lost and given back: the window repaints, background gray at its
    // second repaint where its first was black
    {
      const {page, shows, move, press} = await open_page();
      const open = tour.steps.find((s) => s.name.startsWith('onto OPEN'));
      step = 'press OPEN, then the Open window\'s context lost and restored';
      await move(press_file.x, press_file.y);
      await press();
      await move(open.x, open.y);
      await press();
      await page.waitForFunction(() => document.querySelectorAll('canvas').length === 2, {timeout: patience});
      const colour = async (rgb) => {  // waits until the Open window is all one colour
        const deadline = Date.now() + patience;
        for (;;) {
          const got = await page.evaluate(() => {
            const c = document.querySelectorAll('canvas')[1];
            const r = c.getBoundingClientRect();
            return {x: r.left + c.clientLeft, y: r.top + c.clientTop, width: c.width, height: c.height};
          }).then((at) => page.screenshot({clip: at, type: 'png'})).then((png) => PNG.sync.read(Buffer.from(png)));
          const want = new PNG({width: got.width, height: got.height});
          for (let i = 0; i < want.data.length; i += 4) want.data.set([...rgb, 255], i);
          const difference = first_difference(want, got, 'it must be');
          if (!difference || Date.now() > deadline) return difference;
        }
      };
      difference = await colour([0, 0, 0]);
      if (difference) throw new Error(`press OPEN: the Open window's first repaint is not black: ${difference}`);
      // the contexts the page made, in the order it made them; the Open windows draw in the one
      // whose canvas is not on the page
      const events = await page.evaluate(() => new Promise((resolve) => {
        const shared = window.menuContexts.find((gl) => !gl.canvas.isConnected);
        const lose = shared && shared.getExtension('WEBGL_lose_context');
        if (!lose) {
          resolve(shared ? 'no WEBGL_lose_context' : 'no context off the page');
          return;
        }
        const seen = [];
        shared.canvas.addEventListener('webglcontextlost', () => {
          seen.push('lost');
          setTimeout(() => lose.restoreContext(), 0);
        }, {once: true});
        shared.canvas.addEventListener('webglcontextrestored', () => {
          seen.push('restored');
          resolve(seen.join(' '));
        }, {once: true});
        lose.loseContext();
      }));
      if (events !== 'lost restored') throw new Error(`${step}: the context was not lost and given back: ${events}`);
      const background = read_png(tour.start);
      difference = await colour([...background.data.subarray((400 * 500 + 250) * 4, (400 * 500 + 250) * 4 + 3)]);
      if (difference) throw new Error(`${step}: the Open window is not background gray: ${difference}`);
      console.log(`web: ${renderer.name}: an Open window's context lost and given back repaints it`);
      await page.close();
    }

    // more Open windows than the browser keeps WebGL contexts (16 in Chromium): the main window keeps
    // its own, and still answers the pointer
    {
      const {page, shows, move, press} = await open_page();
      const warnings = [];
      page.on('console', (m) => { if (/WebGL context/.test(m.text())) warnings.push(m.text()); });
      const open = tour.steps.find((s) => s.name.startsWith('onto OPEN'));
      const opens = 17;
      step = `${opens} presses on OPEN`;
      await move(press_file.x, press_file.y);
      await press();
      await move(open.x, open.y);
      for (let n = 0; n < opens; n++) await press();
      await page.waitForFunction((n) => document.querySelectorAll('canvas').length === n + 1, {timeout: patience}, opens);
      const lost = await page.evaluate(() => document.querySelector('canvas').getContext('webgl').isContextLost());
      if (lost) throw new Error(`${step}: the main window's GL context was taken away: ${warnings.join('; ')}`);
      // then back onto FILE's press picture: FILE pressed again closes the menu, a press opens it
      await move(press_file.x, press_file.y);
      await press();
      await press();
      difference = await shows(read_png(press_file.picture));
      if (difference) throw new Error(`${step}, then FILE twice: picture ${press_file.picture} differs from docs/: ${difference}`);
      console.log(`web: ${renderer.name}: with ${opens} Open windows the main window keeps its context and answers`);
      await page.close();
    }
  } catch (e) {
    fail(e.message);
  }
  await chromium.close();
}

server.close();
console.log(failures === 0 ? "web: the page's GL draws the File column's side and gives a lost context back"
                           : `web: ${failures} failures above`);
process.exit(failures === 0 ? 0 : 1);
