// A browser that gives the page no WebGL (Chromium started with --disable-webgl): the page says so in
// the program's own words, the console panel stays empty, and the browser's console has nothing of
// the toolchain's (no abort, no uncaught error, no word of its build options).
const said_plainly = 'The program stopped: this browser gives the page no WebGL, which the program draws with.';

export async function no_webgl(engine, url, until) {
  const page = await engine.open(url);
  try {
    const heard = [];
    page.page.on('console', (m) => heard.push(m.text()));
    page.page.on('pageerror', (e) => heard.push(`uncaught: ${e.message}`));
    await page.page.reload();
    let status = '';
    await until(async () => (status = await page.evaluate(() => document.getElementById('status').textContent)) === said_plainly ? '' : 'not yet');
    if (status !== said_plainly) throw new Error(`without WebGL the page says ${JSON.stringify(status)}, not ${JSON.stringify(said_plainly)}`);
    // all the browser's console had by now is heard once this line is: its messages come in order
    await page.evaluate(() => console.log('menu-test: heard all'));
    await until(async () => heard.includes('menu-test: heard all') ? '' : 'not yet');
    const other = heard.filter((line) => line !== 'menu-test: heard all');
    if (other.length) throw new Error(`without WebGL the browser's console has ${JSON.stringify(other)}`);
    const panel = await page.evaluate(() => document.getElementById('console').textContent);
    if (panel !== '') throw new Error(`without WebGL the console panel shows ${JSON.stringify(panel)}`);
  } finally {
    await page.close();
  }
}
