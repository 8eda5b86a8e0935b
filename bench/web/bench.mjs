// The page beside the floor page (floor.html), in one headless Chromium drawing through ANGLE on Mesa's
// llvmpipe, in interleaved rounds: for each page, its start (navigation to the first animation frame
// after its first draw) and the moments it is made of, in loads of their own, several of each page a
// round, taken in turn; the latency of each motion between "FILE" and "EDIT" (Chromium's own
// EventLatency trace events: from the event's creation to the frame that showed its answer), the CPU
// per motion of all of the browser's processes, and every WebGL call that waits for the GPU process
// (getParameter, getError, readPixels) made while the motions are answered; and the page again with an
// Open window on it, whose motions must cost what they cost without one.
//   node bench.mjs --page DIR --floor FILE --chromium PATH [--rounds N] [--starts N] [--motions N] [--ratio R]
import fs from 'node:fs';
import path from 'node:path';

import {chromium_renderers, launch_chromium} from '../../tests/web/engines.mjs';
import {serve} from '../../tests/web/harness.mjs';

const options = {rounds: '5', starts: '5', motions: '150', ratio: '1'};
for (let i = 2; i + 1 < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const need of ['page', 'floor', 'chromium']) {
  if (!options[need]) {
    console.error('usage: node bench.mjs --page DIR --floor FILE --chromium PATH [--rounds N] [--starts N] [--motions N] [--ratio R]');
    process.exit(2);
  }
}
const rounds = Number(options.rounds), starts = Number(options.starts), motions = Number(options.motions);
const ratio = Number(options.ratio);

/* both pages, served on this machine alone */

const page_dir = path.resolve(options.page);
const server = await serve(page_dir, {'/floor.html': options.floor});
const base = server.url;

const chromium = await launch_chromium(options.chromium, chromium_renderers.angle);
const browser = chromium.browser;

// CPU time (ms) of the browser and all of its descendants, from /proc
const tick = 1000 / 100;  // ms per clock tick (USER_HZ)
function cpu() {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const ppid = Number(fields[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push({pid: Number(entry), time: (Number(fields[11]) + Number(fields[12])) * tick});
    } catch (e) { /* ended meanwhile */ }
  }
  let total = 0;
  const walk = (pid) => (children.get(pid) || []).forEach((c) => { total += c.time; walk(c.pid); });
  const own = fs.readFileSync(`/proc/${browser.process().pid}/stat`, 'utf8');
  const f = own.slice(own.lastIndexOf(')') + 2).split(' ');
  total += (Number(f[11]) + Number(f[12])) * tick;
  walk(browser.process().pid);
  return total;
}

// counts, in the page, the WebGL calls that wait for the GPU process, and when the first draw was made;
// and when the first WebGL context was asked for and given
const watch = () => {
  window.menuBench = {waits: 0, firstDraw: 0, firstFrame: 0, contextAsked: 0, contextGiven: 0};
  const get = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function(kind) {
    const first = kind === 'webgl' && !window.menuBench.contextAsked;
    if (first) window.menuBench.contextAsked = performance.now();
    const context = get.apply(this, arguments);
    if (first) window.menuBench.contextGiven = performance.now();
    return context;
  };
  // the program's code compiled and instantiated (made in one step, WebAssembly.Instance, or in a
  // promise), and the page's shaders linked (the first uniform asked for)
  const compiled = () => { if (!window.menuBench.compiled) window.menuBench.compiled = performance.now(); };
  WebAssembly.Instance = new Proxy(WebAssembly.Instance, {
    construct(target, args) { const made = new target(...args); compiled(); return made; }
  });
  for (const name of ['instantiate', 'instantiateStreaming']) {
    const instantiate = WebAssembly[name];
    if (instantiate) WebAssembly[name] = function() { return instantiate.apply(this, arguments).then((r) => { compiled(); return r; }); };
  }
  const uniform = WebGLRenderingContext.prototype.getUniformLocation;
  WebGLRenderingContext.prototype.getUniformLocation = function() {
    const u = uniform.apply(this, arguments);
    if (!window.menuBench.linked) window.menuBench.linked = performance.now();
    return u;
  };
  for (const name of ['getParameter', 'getError', 'readPixels']) {
    const call = WebGLRenderingContext.prototype[name];
    WebGLRenderingContext.prototype[name] = function() {
      window.menuBench.waits++;
      return call.apply(this, arguments);
    };
  }
  for (const name of ['drawArrays', 'clear']) {
    const call = WebGLRenderingContext.prototype[name];
    WebGLRenderingContext.prototype[name] = function() {
      if (!window.menuBench.firstDraw) {
        window.menuBench.firstDraw = performance.now();
        requestAnimationFrame(() => { window.menuBench.firstFrame = performance.now(); });
      }
      return call.apply(this, arguments);
    };
  }
};

const median = (a) => { const s = [...a].sort((x, y) => x - y); return s[Math.floor((s.length - 1) / 2)]; };
const p95 = (a) => { const s = [...a].sort((x, y) => x - y); return s[Math.min(s.length - 1, Math.ceil(0.95 * s.length) - 1)]; };

// a page loaded, up to the first frame after its first draw
async function load(which) {
  const page = await browser.newPage();
  await page.setViewport({width: 1200, height: 1300, deviceScaleFactor: ratio});
  await page.evaluateOnNewDocument(watch);
  await page.goto(base + (which === 'floor' ? 'floor.html' : ''));
  await page.waitForFunction(() => window.menuBench.firstFrame > 0, {timeout: 30000});
  return page;
}

// a page's start: from the navigation's start to that frame, and the moments it is made of, each a
// time from the navigation's start: the document received, each file it loads received, the first
// WebGL context asked for and given, the code compiled, the shaders linked, the first draw
async function start(which) {
  const page = await load(which);
  const parts = await page.evaluate(() => {
    const at = {document: performance.getEntriesByType('navigation')[0].responseEnd};
    for (const r of performance.getEntriesByType('resource')) at[r.name.replace(/.*\//, '')] = r.responseEnd;
    return {...at, 'context asked': window.menuBench.contextAsked, 'context given': window.menuBench.contextGiven,
            'code compiled': window.menuBench.compiled || 0, 'shaders linked': window.menuBench.linked || 0,
            'first draw': window.menuBench.firstDraw, 'first frame': window.menuBench.firstFrame};
  });
  await page.close();
  return parts;
}

async function measure(which, count = motions) {
  const page = await load(which);
  const at = await page.evaluate(() => {
    const c = document.querySelector('canvas');
    const r = c.getBoundingClientRect();
    return {x: r.left + c.clientLeft, y: r.top + c.clientTop};
  });
  const frame = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  if (which === 'open') {
    // an Open window on the page, the File menu closed again: FILE, OPEN, the background
    for (const [x, y] of [[50, 25], [50, 125], [250, 400]]) {
      await page.mouse.move(at.x + x, at.y + y);
      await page.mouse.down();
      await page.mouse.up();
      await frame();
    }
    if (await page.evaluate(() => document.querySelectorAll('figure.window').length) !== 2) throw new Error('OPEN opened no window');
  }
  await page.mouse.move(at.x + 150, at.y + 25);
  await frame();
  const waits = await page.evaluate(() => window.menuBench.waits);
  await page.tracing.start({categories: ['cc', 'benchmark', 'input', 'latencyInfo']});
  const before = cpu();
  for (let i = 0; i < count; i++) {
    await page.mouse.move(at.x + (i % 2 === 0 ? 50 : 150), at.y + 25);  // onto FILE, onto EDIT
    await frame();
  }
  const spent = cpu() - before;
  const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString());
  const waited = (await page.evaluate(() => window.menuBench.waits)) - waits;
  await page.close();
  // EventLatency: an async slice per input event, begun at its creation and ended at its frame's
  const begun = new Map(), latency = [];
  for (const e of trace.traceEvents) {
    if (e.name !== 'EventLatency') continue;
    const key = e.id2 ? JSON.stringify(e.id2) : e.id;
    if (e.ph === 'b') begun.set(key, e);
    else if (e.ph === 'e' && begun.has(key)) {
      const b = begun.get(key);
      const type = b.args && b.args.data && b.args.data.event_latency ? b.args.data.event_latency.event_type : '';
      if (/MOUSE_MOVED/.test(type) || (b.args && JSON.stringify(b.args).includes('MOUSE_MOVED'))) latency.push((e.ts - b.ts) / 1000);
    }
  }
  return {cpu: spent / count, latency, waited};
}

const results = {page: [], floor: [], open: []};
const started = {page: [], floor: []};  // each round's starts of each page
// the browser's first page starts its GPU process, which no page's start should carry: one load of
// each page first, not counted
for (const which of ['floor', 'page']) await start(which);
for (let round = 0; round < rounds; round++) {
  // the starts: each page loaded in turn, so that what the machine does meanwhile falls on both alike;
  // a round's ratio is that of the medians of its loads of each
  const turn = round % 2 === 0 ? ['page', 'floor'] : ['floor', 'page'];
  const these = {page: [], floor: []};
  for (let k = 0; k < 2 * starts; k++) these[turn[k % 2]].push(await start(turn[k % 2]));
  for (const which of turn) started[which].push(these[which]);
  for (const which of round % 2 === 0 ? ['page', 'floor', 'open'] : ['open', 'floor', 'page']) results[which].push(await measure(which));
}
await chromium.close();
server.close();

const sum = (which) => {
  const all = results[which];
  const latency = all.flatMap((r) => r.latency);
  return {
    median: median(latency), p95: p95(latency), counted: latency.length,
    cpu: median(all.map((r) => r.cpu)), waited: all.reduce((n, r) => n + r.waited, 0)
  };
};
const page = sum('page'), floor = sum('floor'), open = sum('open');
const row = (what, a, b, unit, goal) => {
  const ratio = a / b;
  console.log(`  ${what.padEnd(34)} ${a.toFixed(2).padStart(8)} ${unit}  ${b.toFixed(2).padStart(8)} ${unit}  ${ratio.toFixed(2).padStart(5)}x` +
              (goal ? `  (goal ${goal}x: ${ratio <= goal ? 'met' : 'NOT met'})` : ''));
};
console.log(`web: ${rounds} interleaved rounds of ${motions} motions between FILE and EDIT at a devicePixelRatio of ${ratio}; page, floor page, ratio`);
row('latency per motion, median', page.median, floor.median, 'ms', 1.3);
row('latency per motion, p95', page.p95, floor.p95, 'ms');
row("CPU per motion, browser's processes", page.cpu, floor.cpu, 'ms', 1.5);
const loads = (which) => started[which].flat();
const first = (which) => loads(which).map((r) => r['first frame']);
console.log(`the start, in ${rounds} rounds of ${starts} loads of each page in turn (no motions); page, floor page, ratio`);
row('start, navigation to first frame', median(first('page')), median(first('floor')), 'ms', 1.5);
const each = started.page.map((r, k) => median(r.map((p) => p['first frame'])) / median(started.floor[k].map((p) => p['first frame'])));
console.log(`  start, each round, median page / median floor: ${each.map((x) => x.toFixed(2)).join(', ')}` +
            `  (goal 1.5x in every round: ${each.every((x) => x <= 1.5) ? 'met' : 'NOT met'})`);
const quantile = (which, q) => { const s = [...first(which)].sort((x, y) => x - y); return s[Math.round(q * (s.length - 1))]; };
const spread = (which) => [0, 0.25, 0.5, 0.75, 1].map((q) => quantile(which, q).toFixed(1)).join(' / ');
console.log(`  start of every load, least / quartiles / most (ms): page ${spread('page')}; floor ${spread('floor')}`);
// the medians would let a slowness of fewer than half of the page's loads by: their upper quartiles too
const upper = quantile('page', 0.75) / quantile('floor', 0.75);
console.log(`  start, upper quartile of every load, page / floor: ${upper.toFixed(2)}x  (goal 1.5x: ${upper <= 1.5 ? 'met' : 'NOT met'})`);
// the start's parts: the median of each moment (ms from the navigation's start), and how long after
// the one before it
const parts = (which) => {
  const all = loads(which);
  const names = Object.keys(all[0]).filter((n) => all.every((r) => r[n] > 0));
  const moments = names.map((n) => [n, median(all.map((r) => r[n]))]).sort((a, b) => a[1] - b[1]);
  return moments.map(([n, t], k) => `${n} ${t.toFixed(1)}${k ? ` (+${(t - moments[k - 1][1]).toFixed(1)})` : ''}`).join(', ');
};
console.log(`  the page's start, ms from the navigation: ${parts('page')}`);
console.log(`  the floor's start, ms from the navigation: ${parts('floor')}`);
console.log('with an Open window on the page; beside the page without one');
row('latency per motion, median', open.median, page.median, 'ms');
row("CPU per motion, browser's processes", open.cpu, page.cpu, 'ms');
console.log(`  motions traced: ${page.counted} / ${floor.counted} / ${open.counted}; WebGL calls that wait for the GPU` +
            ` process while answering them: ${page.waited} / ${floor.waited} / ${open.waited} (page / floor / with an Open window)`);
if (page.counted === 0 || floor.counted === 0 || open.counted === 0) {
  console.error('web: the trace held no EventLatency of a mouse motion');
  process.exit(1);
}
