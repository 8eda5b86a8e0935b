// What every engine's run of the page shares: the page served on this machine alone, a virtual X
// server of the test's own for engines that draw in a window, pictures read from the page's drawing
// buffer, and the comparisons with docs/ and with the screen model, each naming its first pixel.
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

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

/* a virtual X server of the test's own: Xvfb picks a free display and says which; `scale` times as
   many pixels each way for a browser that draws its window at that scale */

export async function xvfb(scale = 1) {
  const size = `${1600 * scale}x${1400 * scale}x24`;
  const child = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', size, '-nolisten', 'tcp', '-noreset'],
                      {stdio: ['ignore', 'ignore', 'pipe', 'pipe']});
  let errors = '';
  child.stderr.on('data', (d) => { errors += d; });
  const display = await new Promise((resolve, reject) => {
    let text = '';
    child.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) resolve(':' + text.trim());
    });
    child.on('exit', (code) => reject(new Error(`Xvfb ended with status ${code} before it had a display: ${errors}`)));
  });
  return {display, close: () => child.kill()};
}

/* pictures */

export const read_png = (file) => PNG.sync.read(fs.readFileSync(file));
export const from_data_url = (url) => PNG.sync.read(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));

const hex = (img, i) => '#' + [0, 1, 2].map((k) => img.data[i + k].toString(16).padStart(2, '0')).join('');

// The first pixel, top row first, where two pictures differ; '' if none does.
export function first_difference(want, got, wanted = 'docs/ has', seen = 'the page shows') {
  if (want.width !== got.width || want.height !== got.height)
    return `it is ${got.width} x ${got.height}, not ${want.width} x ${want.height}`;
  for (let row = 0; row < want.height; row++) {
    for (let col = 0; col < want.width; col++) {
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

/* the screen model (tools/model_frames): its frames, and a picture held to one as the native tests
   hold the window to it: every pixel of its areas within one step of each channel, a label's black
   ink allowed inside a cell that holds a label, and each cell's ink (its box and count) the model's */

export function model_frame(model, index) {
  const frame = model.frames[index];
  if (!frame.colours) {
    frame.colours = frame.rows.map((runs) => {
      const row = new Uint8Array(500 * 3);
      let col = 0;
      for (let k = 0; k < runs.length; k += 2) {
        const c = parseInt(runs[k], 16);
        for (let n = 0; n < runs[k + 1]; n++, col++) row.set([c >> 16, (c >> 8) & 255, c & 255], col * 3);
      }
      return row;
    });
  }
  return frame;
}

const near = (a, b) => Math.abs(a - b) <= 1;
const inside = (b, c, r) => b[0] <= c && c <= b[1] && b[2] <= r && r <= b[3];
const interior = (b, c, r) => b[0] < c && c < b[1] && b[2] < r && r < b[3];
const colour_name = {'4c4c4c': 'gray', 'b2b2b2': 'pressed gray', '4c4cb2': 'blue', 'ffffff': 'white', '000000': 'black'};
const name_of = (rgb) => {
  const h = rgb.map((v) => v.toString(16).padStart(2, '0')).join('');
  return colour_name[h] ? `${colour_name[h]} #${h}` : `#${h}`;
};

function place_of(model, c, r) {
  for (const s of model.slots) if (inside(s.box, c, r)) return 'the ' + s.name;
  return r <= model.areas[0][3] ? 'the bar filler' : c < 100 ? 'the File column' : 'the column under EDIT';
}

function ink_in(img, box) {
  const ink = {c0: 9999, c1: -1, r0: 9999, r1: -1, count: 0};
  for (let r = box[2] + 1; r < box[3]; r++)
    for (let c = box[0] + 1; c < box[1]; c++) {
      const i = (r * img.width + c) * 4;
      if (!(img.data[i] <= 1 && img.data[i + 1] <= 1 && img.data[i + 2] <= 1)) continue;
      ink.count++;
      ink.c0 = Math.min(ink.c0, c - box[0]), ink.c1 = Math.max(ink.c1, c - box[0]);
      ink.r0 = Math.min(ink.r0, r - box[2]), ink.r1 = Math.max(ink.r1, r - box[2]);
    }
  return ink;
}

// '' if the picture shows the model's frame; else each place that differs, its first pixel and count.
export function model_difference(model, index, img) {
  if (img.width !== 500 || img.height !== 500) return `the drawing buffer is ${img.width} x ${img.height}, not 500 x 500`;
  const frame = model_frame(model, index);
  const found = new Map();
  for (const area of model.areas)
    for (let r = area[2]; r <= area[3]; r++)
      for (let c = area[0]; c <= area[1]; c++) {
        const i = (r * 500 + c) * 4, want = frame.colours[r].subarray(c * 3, c * 3 + 3);
        const got = [img.data[i], img.data[i + 1], img.data[i + 2]];
        if (near(got[0], want[0]) && near(got[1], want[1]) && near(got[2], want[2])) continue;
        if (got.every((v) => v <= 1) &&
            model.slots.some((s, k) => frame.labels[k] && interior(s.box, c, r))) continue;  // a label's ink
        const place = place_of(model, c, r);
        const d = found.get(place);
        if (d) d.count++;
        else found.set(place, {c, r, want: [...want], got, count: 1});
      }
  const text = [];
  for (const [place, d] of found)
    text.push(`${place}: ${d.count} pixels differ from the model, the first at (${d.c}, ${d.r}): expected ` +
              `${name_of(d.want)}, observed ${name_of(d.got)}`);
  model.slots.forEach((s, k) => {
    const want = frame.labels[k];
    const got = ink_in(img, s.box);
    const same = want ? got.count === want.count && got.c0 === want.box[0] && got.c1 === want.box[1] &&
                            got.r0 === want.box[2] && got.r1 === want.box[3]
                      : got.count === 0;
    if (!same)
      text.push(`the ${s.name}: expected ${want ? want.text : 'no label'}, observed ` +
                (got.count ? `ink ${got.count} px in columns ${got.c0}..${got.c1}, rows ${got.r0}..${got.r1}` : 'no ink'));
  });
  return text.join('; ');
}
