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

// The program's code not to be had (menu.wasm answered with 404): the page says so in its own words,
// and nothing of the toolchain's reaches either console (no abort text, no word of its build options).
const no_code_said = 'The program stopped: its code, menu.wasm, could not be loaded.';
const toolchain = /ASSERTIONS|Aborted|RuntimeError|wasm streaming/;

export async function no_code(engine, url, until) {
  const page = await engine.open(url);
  try {
    const heard = [];
    page.page.on('console', (m) => heard.push(m.text()));
    page.page.on('pageerror', (e) => heard.push(`uncaught: ${e.message}`));
    await page.page.setRequestInterception(true);
    page.page.on('request', (r) => {
      if (new URL(r.url()).pathname.endsWith('/menu.wasm')) r.respond({status: 404, contentType: 'text/plain', body: 'not here'});
      else r.continue();
    });
    await page.page.reload();
    let status = '';
    await until(async () => (status = await page.evaluate(() => document.getElementById('status').textContent)) === no_code_said ? '' : 'not yet');
    if (status !== no_code_said) throw new Error(`without menu.wasm the page says ${JSON.stringify(status)}, not ${JSON.stringify(no_code_said)}`);
    await page.evaluate(() => console.log('menu-test: heard all'));
    await until(async () => heard.includes('menu-test: heard all') ? '' : 'not yet');
    const inner = heard.filter((line) => toolchain.test(line));
    if (inner.length) throw new Error(`without menu.wasm the browser's console has ${JSON.stringify(inner)}`);
    const panel = await page.evaluate(() => document.getElementById('console').textContent);
    if (toolchain.test(panel)) throw new Error(`without menu.wasm the console panel shows ${JSON.stringify(panel)}`);
  } finally {
    await page.close();
  }
}
