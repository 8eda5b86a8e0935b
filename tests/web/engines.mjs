// The browser engines the page is played in, each from Debian's packages, each driven with its own
// driver's real input: Chromium through the DevTools protocol (Input), Firefox ESR through WebDriver
// BiDi (input.performActions), WebKitGTK through WebKitWebDriver (WebDriver actions). Each gives a
// page with the same few calls:
//   evaluate(fn, ...args)   runs fn in the page, gives back its JSON value
//   move(x, y), down(), up()  the mouse, at CSS pixels of the viewport
//   tap(x, y)               a finger (Chromium's touch emulation, Firefox's BiDi touch actions)
//   pen(x, y), hover(x, y)  a pen that lands and lifts, one moving without touching (Chromium only)
//   hide_and_show(hidden)   the page hidden and shown again, as a minimised browser is, shown once
//                           `hidden` returns
//   screenshot()            the viewport as PNG, in device pixels
//   close()
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

import puppeteer from 'puppeteer-core';
import {PNG} from 'pngjs';

import {patience, xserver} from './harness.mjs';

const root = process.getuid && process.getuid() === 0;

/* Chromium and Firefox through puppeteer-core */

function puppeteer_page(page, extra = {}) {
  return {
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    move: (x, y) => page.mouse.move(x, y),
    down: () => page.mouse.down(),
    up: () => page.mouse.up(),
    screenshot: async () => Buffer.from(await page.screenshot({type: 'png'})),
    close: () => page.close(),
    page,
    ...extra,
  };
}

// How Chromium draws: through ANGLE on Mesa's GL, or with its default renderer (SwiftShader, where
// it has no GPU).
export const chromium_renderers = {
  angle: ['--use-gl=angle', '--use-angle=gl-egl', '--ignore-gpu-blocklist'],
  default: [],
};

// Chromium, headless, with a profile of its own, drawing with one of chromium_renderers: the one way
// the page's tests and its benchmark start it. close() ends it and removes the profile.
export async function launch_chromium(executable, renderer) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'menu-chromium-'));
  const args = [
    ...renderer,
    '--force-color-profile=srgb',  // the page's colours as they are drawn
    '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync',
  ];
  if (root) args.push('--no-sandbox');  // Chromium's sandbox refuses root
  let browser;
  try {
    browser = await puppeteer.launch({executablePath: executable, headless: true, userDataDir: profile, args});
  } catch (e) {
    fs.rmSync(profile, {recursive: true, force: true});
    throw e;
  }
  return {
    browser,
    async close() {
      await browser.close();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

async function chromium(name, executable, renderer) {
  const launched = await launch_chromium(executable, renderer);
  const browser = launched.browser;
  return {
    name,
    version: await browser.version(),
    async open(url, {width = 1200, height = 1300, ratio = 1, touch = false} = {}) {
      const page = await browser.newPage();
      const cdp = await page.createCDPSession();
      if (touch) {
        await page.setViewport({width, height, deviceScaleFactor: ratio, isMobile: true, hasTouch: true});
        await cdp.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 1});
      } else {
        await page.setViewport({width, height, deviceScaleFactor: ratio});
      }
      const opened = puppeteer_page(page, {
        async tap(x, y) {
          await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y}]});
          await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
        },
        // a pen that comes down and lifts again, with no motion before it
        async pen(x, y) {
          for (const type of ['mousePressed', 'mouseReleased'])
            await cdp.send('Input.dispatchMouseEvent', {type, x, y, button: 'left', buttons: type === 'mousePressed' ? 1 : 0,
                                                        clickCount: 1, pointerType: 'pen'});
        },
        // a pen moving over the screen without touching it
        hover: (x, y) => cdp.send('Input.dispatchMouseEvent', {type: 'mouseMoved', x, y, button: 'none', buttons: 0, pointerType: 'pen'}),
        async hide_and_show(hidden) {
          const {windowId} = await cdp.send('Browser.getWindowForTarget');
          await cdp.send('Browser.setWindowBounds', {windowId, bounds: {windowState: 'minimized'}});
          await hidden();
          await cdp.send('Browser.setWindowBounds', {windowId, bounds: {windowState: 'normal'}});
        },
      });
      await page.goto(url);
      return opened;
    },
    close: () => launched.close(),
  };
}

export const chromium_angle = (exe) => chromium('Chromium through ANGLE on Mesa', exe, chromium_renderers.angle);
export const chromium_default = (exe) => chromium('Chromium with its default renderer', exe, chromium_renderers.default);
export const chromium_no_webgl = (exe) => chromium('Chromium without WebGL', exe, ['--disable-webgl']);

// Firefox gives the page WebGL only with an X display: headless, with DISPLAY at an X server of its own.
export async function firefox(executable) {
  const x = await xserver();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'menu-firefox-'));
  let browser;
  try {
    browser = await puppeteer.launch({
      browser: 'firefox', protocol: 'webDriverBiDi', executablePath: executable, headless: true, userDataDir: profile,
      env: {...process.env, DISPLAY: x.display, MOZ_CRASHREPORTER_DISABLE: '1'},
      extraPrefsFirefox: {'browser.shell.checkDefaultBrowser': false, 'app.update.enabled': false},
    });
  } catch (e) {
    x.close();
    throw e;
  }
  return {
    name: 'Firefox ESR',
    version: await browser.version(),
    async open(url, {width = 1200, height = 1300, ratio = 1} = {}) {
      const page = await browser.newPage();
      await page.setViewport({width, height, deviceScaleFactor: ratio});
      const opened = puppeteer_page(page, {
        async tap(x, y) {  // a finger, through BiDi's touch pointer actions
          await page.touchscreen.touchStart(x, y);
          await page.touchscreen.touchEnd();
        },
        // another tab in front, then this one again
        async hide_and_show(hidden) {
          const other = await browser.newPage();
          await other.bringToFront();
          await hidden();
          await page.bringToFront();
          await other.close();
        },
      });
      await page.goto(url);
      return opened;
    },
    async close() {
      await browser.close();
      fs.rmSync(profile, {recursive: true, force: true});
      x.close();
    },
  };
}

/* WebKitGTK through WebKitWebDriver, which starts MiniBrowser --automation in a window on an X server
   of the test's own; plain WebDriver calls over HTTP. WebDriver has no devicePixelRatio to set, so a
   screen of ratio `scale` is GTK's own: GDK_SCALE in the driver's environment, which the MiniBrowser
   it starts inherits, draws its window at `scale` device pixels a CSS pixel (whole numbers only) */

const free_port = () => new Promise((resolve) => {
  const s = net.createServer();
  s.listen(0, '127.0.0.1', () => {
    const {port} = s.address();
    s.close(() => resolve(port));
  });
});

export async function webkit(driver, minibrowser, scale = 1) {
  const x = await xserver(scale);
  const port = await free_port();
  const env = {...process.env, DISPLAY: x.display, GDK_SCALE: String(scale)};
  delete env.GDK_DPI_SCALE;
  const child = spawn(driver, [`--port=${port}`], {env, stdio: ['ignore', 'ignore', 'pipe']});
  let errors = '';
  child.stderr.on('data', (d) => { errors += d; });
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, where, body) => {
    const response = await fetch(base + where, {
      method, headers: {'Content-Type': 'application/json'}, body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await response.json();
    if (answer.value && answer.value.error) throw new Error(`WebDriver ${method} ${where}: ${answer.value.error}: ${answer.value.message}`);
    return answer.value;
  };
  const close_all = () => { child.kill(); x.close(); };
  let session;
  try {
    for (const deadline = Date.now() + patience; ;) {  // until the driver listens
      try {
        await fetch(base + '/status');
        break;
      } catch (e) {
        if (Date.now() > deadline) throw new Error(`WebKitWebDriver does not answer: ${errors}`);
        await new Promise((r) => setTimeout(r, 50));
      }
    }
    session = await call('POST', '/session', {capabilities: {alwaysMatch: {
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': {binary: minibrowser, args: ['--automation']},
    }}});
  } catch (e) {
    close_all();
    throw e;
  }
  const s = `/session/${session.sessionId}`;
  const pointer = (actions, type = 'mouse') =>
    call('POST', `${s}/actions`, {actions: [{type: 'pointer', id: type, parameters: {pointerType: type}, actions}]});
  const version = session.capabilities.browserVersion;
  return {
    name: scale === 1 ? 'WebKitGTK' : `WebKitGTK (GDK_SCALE=${scale})`,
    version: `WebKitGTK ${version}`,
    async open(url, {width = 1200, height = 1300} = {}) {
      await call('POST', `${s}/window/rect`, {width, height});
      await call('POST', `${s}/url`, {url});
      return {
        evaluate: (fn, ...args) => call('POST', `${s}/execute/sync`, {script: `return (${fn}).apply(null, arguments)`, args}),
        move: (mx, my) => pointer([{type: 'pointerMove', x: Math.round(mx), y: Math.round(my), origin: 'viewport', duration: 0}]),
        down: () => pointer([{type: 'pointerDown', button: 0}]),
        up: () => pointer([{type: 'pointerUp', button: 0}]),
        // minimised, then given its size again (a new tab in front leaves the page visible)
        async hide_and_show(hidden) {
          await call('POST', `${s}/window/minimize`, {});
          await hidden();
          await call('POST', `${s}/window/rect`, {width, height});
        },
        // the viewport: WebKit's element screenshot is wrong
        screenshot: async () => Buffer.from(await call('GET', `${s}/screenshot`), 'base64'),
        close: async () => {},
      };
    },
    async close() {
      try {
        await call('DELETE', s);
      } finally {
        close_all();
      }
    },
  };
}

export {PNG};
