// The page on phones: on a narrow screen the note, the console panel and the status line keep 8 CSS
// pixels from each side; the note says how the window is shown; and the window's pixels are shown as
// blocks of whole device pixels, as many a side as fit the screen's width (a screenshot of the canvas
// is docs/ scaled by that many with nearest neighbours, the border around it). Played in the two
// Chromiums (mobile emulation and touch) and in Firefox (a viewport of that size and ratio).
import {first_difference} from './harness.mjs';

const note = (what) => `The screen is narrower than the window: it is shown scaled, ${what} for each of its pixels.`;
// each: the device pixels a side of each of the window's pixels there: the most whole ones whose 500
// fit the screen's width less the window's 1 CSS pixel border on either side
export const phones = [
  {name: 'a phone of 360 x 740, ratio 2', view: {width: 360, height: 740, ratio: 2, touch: true}, each: 1,
   note: note('one device pixel')},
  {name: 'a phone of 390 x 844, ratio 3', view: {width: 390, height: 844, ratio: 3, touch: true}, each: 2,
   note: note('2 x 2 device pixels')},
];

// open_page, until and screen_difference are run.mjs's; want: docs/ START, its picture at start
export async function phone(engine, {view, each, note}, {open_page, until, screen_difference, want, start}) {
  const page = await open_page(engine, view);
  try {
    const laid = await page.evaluate(() => ({
      boxes: ['scaled', 'console', 'status'].map((id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return {id, left: r.left, right: document.documentElement.clientWidth - r.right};
      }),
      note: document.getElementById('scaled').textContent, hidden: document.getElementById('scaled').hidden,
      width: document.documentElement.scrollWidth, viewport: window.innerWidth,
    }));
    for (const b of laid.boxes)
      if (b.left !== 8 || b.right !== 8)
        throw new Error(`#${b.id} is ${b.left} CSS pixels in from the screen's left and ${b.right} from its right, not 8 and 8`);
    if (laid.hidden || laid.note !== note) throw new Error(`the note says ${JSON.stringify(laid.hidden ? '' : laid.note)}, not ${JSON.stringify(note)}`);
    if (laid.width > laid.viewport) throw new Error(`the page is ${laid.width} CSS pixels wide on a screen of ${laid.viewport}`);
    const buffer = await until(async () => first_difference(want, await page.buffer()));
    if (buffer) throw new Error(`the drawing buffer differs from docs/${start}: ${buffer}`);
    const screen = await until(async () => screen_difference(page, want, view.ratio, `docs/${start}`, each));
    if (screen) throw new Error(`a screenshot of the canvas is not docs/${start} with each pixel ${each} x ${each} device pixels: ${screen}`);
  } finally {
    await page.close();
  }
}
