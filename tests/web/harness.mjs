// What every engine's run of the page shares: the page served on this machine alone, a virtual X
// server of the test's own for engines that draw in a window, pictures read from the page's drawing
// buffer, the comparisons with docs/, each naming its first pixel, and the screen model's own judge.
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';

import {PNG} from 'pngjs';

export const patience = 10000;  // ms: how long a step may take to show what it must

/* the page */

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};
// The folder on 127.0.0.1, on a port of its own; `extra` serves more files by name ({'/floor.html': FILE}).
export async function serve(dir, extra = {}) {
  const root = path.resolve(dir);
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://localhost').pathname.replace(/^\/$/, '/index.html');
    const file = extra[name] ? path.resolve(extra[name]) : path.join(root, path.normalize(name));
    fs.readFile(file, (error, data) => {
      if (error || !(extra[name] || file.startsWith(root + path.sep))) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
      response.end(data);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close()};
}

/* a virtual X server of the test's own: the kit's (testkit/xserver_command.cpp, at MENU_XSERVER), the
   one the native tests run on, found and checked as they find theirs; `scale` times as many pixels
   each way for a browser that draws its window at that scale. It ends when this process does. */

export async function xserver(scale = 1) {
  const command = process.env.MENU_XSERVER;
  if (!command) throw new Error("MENU_XSERVER names no command: the kit's xserver (script/test --web builds it)");
  const child = spawn(command, ['--size', `${1600 * scale}x${1400 * scale}`], {stdio: ['pipe', 'pipe', 'pipe']});
  let errors = '';
  child.stderr.on('data', (d) => { errors += d; });
  const display = await new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (d) => {
      text += d;
      if (text.includes('\n')) resolve(text.trim());
    });
    child.on('error', (e) => reject(new Error(`the kit's xserver did not start: ${e.message}`)));
    child.on('exit', (code) => reject(new Error(`the kit's xserver ended with status ${code} before it had a display: ${errors}`)));
  });
  return {display, close: () => child.kill()};
}

/* pictures */

export const read_png = (file) => PNG.sync.read(fs.readFileSync(file));
export const from_data_url = (url) => PNG.sync.read(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));

const hex = (img, i) => '#' + [0, 1, 2].map((k) => img.data[i + k].toString(16).padStart(2, '0')).join('');

// The first pixel, top row first, where two pictures differ, within the columns and rows asked
// ([first, past the last]; all by default); '' if none does.
export function first_difference(want, got, wanted = 'docs/ has', seen = 'the page shows', cols = [0, want.width],
                                 rows = [0, want.height]) {
  if (want.width !== got.width || want.height !== got.height)
    return `it is ${got.width} x ${got.height}, not ${want.width} x ${want.height}`;
  for (let row = rows[0]; row < rows[1]; row++) {
    for (let col = cols[0]; col < cols[1]; col++) {
      const i = (row * want.width + col) * 4;
      if (want.data[i] !== got.data[i] || want.data[i + 1] !== got.data[i + 1] || want.data[i + 2] !== got.data[i + 2])
        return `the first differing pixel is (${col}, ${row}): ${wanted} ${hex(want, i)}, ${seen} ${hex(got, i)}`;
    }
  }
  return '';
}

// A picture scaled up by a whole factor with nearest neighbours.
export function scaled(img, k) {
  const out = new PNG({width: img.width * k, height: img.height * k});
  for (let row = 0; row < out.height; row++)
    for (let col = 0; col < out.width; col++) {
      const from = (Math.floor(row / k) * img.width + Math.floor(col / k)) * 4;
      img.data.copy(out.data, (row * out.width + col) * 4, from, from + 4);
    }
  return out;
}

export function crop(img, x, y, width, height) {
  const out = new PNG({width, height});
  for (let row = 0; row < height; row++)
    img.data.copy(out.data, row * width * 4, ((y + row) * img.width + x) * 4, ((y + row) * img.width + x + width) * 4);
  return out;
}

/* the screen model's judge (judge.cpp, built natively), the very one the native tests hold the window
   to: it gives the runs to play, and holds each picture of the page to the model after the events
   played so far, answering in the native tests' words */

export async function start_judge(executable) {
  const child = spawn(executable, [], {stdio: ['pipe', 'pipe', 'pipe']});
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'menu-judge-'));
  let errors = '', ended = '';
  child.stderr.on('data', (d) => { errors += d; });
  const waiting = [];  // the requests not yet answered, in order: the judge answers them in turn
  const asked = () => new Promise((resolve, reject) => waiting.push({resolve, reject}));
  readline.createInterface({input: child.stdout}).on('line', (line) => {
    const w = waiting.shift();
    if (w) w.resolve(JSON.parse(line));
  });
  child.on('exit', (code, signal) => {
    ended = `the judge ended (${signal || `status ${code}`}): ${errors.trim()}`;
    for (const w of waiting.splice(0)) w.reject(new Error(ended));
  });
  child.on('error', (e) => {
    ended = `the judge did not start: ${e.message}`;
    for (const w of waiting.splice(0)) w.reject(new Error(ended));
  });
  let players = 0, pictures = 0;
  const {renderer, runs} = await asked();
  return {
    renderer, runs,
    player: () => ++players,  // a number of its own for each page that plays a run
    // '' if the picture (PNG bytes) shows the model after the first `events` events of run `run`
    // (its place in `runs`), else the judge's words for where it does not
    async judge(player, run, events, png) {
      if (ended) throw new Error(ended);
      const file = path.join(dir, `${++pictures}.png`);
      fs.writeFileSync(file, png);
      const answer = asked();
      child.stdin.write(`${player} ${run} ${events} ${file}\n`);
      try {
        const {held, message} = await answer;
        return held ? '' : message;
      } finally {
        fs.rmSync(file, {force: true});
      }
    },
    close() {
      child.stdin.end();
      fs.rmSync(dir, {recursive: true, force: true});
    },
  };
}

// One step of the tour (tour --steps) played on a page: along its way inside the open menus, onto its
// place, then its press or its cover.
export async function play_step(page, step) {
  for (const [x, y] of step.way) await page.move(x, y);
  await page.move(step.x, step.y);
  if (step.act === 'press') {
    await page.down();
    await page.up();
  } else if (step.act === 'cover') {
    await page.hide_and_show();
  }
}
