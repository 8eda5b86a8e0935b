// OPEN, twice, in a page of its own: one more "Open Menu" window each time, black at its first repaint
// and background gray at the next, and a press in it does nothing.
import {PNG} from 'pngjs';

import {first_difference, from_data_url} from './harness.mjs';

export async function open_windows(engine, open_page, tour, docs, until, console_after) {
  const page = await open_page(engine);
  try {
    const background = docs(tour.start);  // a pixel of the background, well below the bar
    const gray = [...background.data.subarray((400 * 500 + 250) * 4, (400 * 500 + 250) * 4 + 3)];
    const file = tour.steps.find((s) => s.act === 'press' && s.x < 100 && s.y < 50);
    const open = tour.steps.find((s) => s.name.startsWith('onto OPEN'));  // the tour's place on OPEN
    const canvas = async (index) => from_data_url(await page.evaluate((i) => document.querySelectorAll('canvas')[i].toDataURL('image/png'), index));
    const all = async (index, rgb, what) => {
      const want = new PNG({width: 500, height: 500});
      for (let i = 0; i < want.data.length; i += 4) want.data.set([...rgb, 255], i);
      const difference = await until(async () => first_difference(want, await canvas(index), 'it must be', 'it is'));
      if (difference) throw new Error(`${what}: ${difference}`);
    };
    let text = '';
    await page.press(file.x, file.y);
    for (let n = 1; n <= 2; n++) {
      await page.press(open.x, open.y);  // OPEN, which leaves the File menu open
      const now = await console_after(page, text.length, '\nOpen \n');
      if (now !== '\nOpen \n') throw new Error(`press OPEN ${n}: the console panel shows ${JSON.stringify(now)}`);
      text += now;
      const windows = await page.evaluate(() => [...document.querySelectorAll('figure')].map((f) => [
        f.querySelector('figcaption').textContent, f.querySelector('canvas').width, f.querySelector('canvas').height]));
      const want = [['Menu', 500, 500]].concat(Array(n).fill(['Open Menu', 500, 500]));
      if (JSON.stringify(windows) !== JSON.stringify(want)) throw new Error(`press OPEN ${n}: the page's windows are ${JSON.stringify(windows)}`);
      await all(n, [0, 0, 0], `press OPEN ${n}: the new window's first repaint is not black`);
    }
    await page.hide_and_show();
    for (const n of [1, 2]) await all(n, gray, `Open window ${n}, shown again: not background gray`);
    const win = await page.evaluate(() => {
      const c = document.querySelectorAll('canvas')[1];
      const r = c.getBoundingClientRect();
      return {x: r.left + c.clientLeft, y: r.top + c.clientTop};
    });
    const before = await canvas(1);
    for (const [x, y] of [[50, 25], [250, 400]]) {  // where FILE is in the main window, and below
      await page.page.mouse.move(win.x + x, win.y + y);
      await page.down();
      await page.up();
    }
    const after = first_difference(before, await canvas(1), 'it was', 'it is');
    if (after) throw new Error(`a press in an Open window repainted it: ${after}`);
    const now = await page.text();
    if (now !== text) throw new Error(`a press in an Open window wrote ${JSON.stringify(now.slice(text.length))}`);
  } finally {
    await page.close();
  }
}
