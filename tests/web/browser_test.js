// The web build played in Debian's chromium (headless, software WebGL): the
// whole-game road from the same input script as the native game, the menu and
// a level against the native pictures, settings kept over a reload, the second
// visit with the network off, a touch tap, and a browser that refuses storage.
//   node tests/web/browser_test.js   (after bash scripts/web.sh --build and the release build)
// RW_WEB_PAGE: the page folder (build-web/page); RW_NATIVE_BUILD: the release build (build);
// RW_WEB_SHOTS: a folder to keep the compared pictures in, to look at.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '../..');
const pageDir = process.env.RW_WEB_PAGE || path.join(root, 'build-web/page');
const nativeDir = process.env.RW_NATIVE_BUILD || path.join(root, 'build');
const SETTINGS = '/home/web_user/.local/share/recycle-workshop/settings.json';
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'rw-web-'));
// The native game's screen (and so the input scripts' points) is 1280x723.
const GAME_VIEW = { width: 1280, height: 723 };
let server, base, browser, road, roadSettings;

function native(args) {
  return execFileSync(path.join(nativeDir, 'recycle-workshop'), args, { encoding: 'utf8', cwd: work });
}
const lastJson = (text) => JSON.parse(text.trim().split('\n').pop());

before(async () => {
  // The road the native whole-game test walks, as an input script.
  const roadFile = path.join(work, 'road.json');
  execFileSync(path.join(nativeDir, 'rw_tests'), ['--gtest_filter=WholeGame.FromLaunch*'],
    { env: { ...process.env, RW_WHOLE_GAME_SCRIPT: roadFile }, stdio: 'ignore' });
  road = JSON.parse(fs.readFileSync(roadFile, 'utf8'));
  const stored = path.join(work, 'road-settings.json');
  native(['--headless', road.online ? '--online' : '--offline', '--input', roadFile, '--frames', String(road.frames),
    '--settings', stored]);
  roadSettings = JSON.parse(fs.readFileSync(stored, 'utf8'));
  fs.writeFileSync(path.join(work, 'still.json'), '{"events": []}\n');

  server = spawn('/usr/bin/python3', [path.join(root, 'scripts/web/serve.py'), pageDir, '--port', '0', '--extra', work],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  base = await new Promise((resolve, reject) => {
    server.stdout.once('data', (d) => resolve(/http:\S+/.exec(String(d))[0]));
    server.once('exit', (code) => reject(new Error('the server ended: ' + code)));
  });
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--mute-audio', '--user-data-dir=' + path.join(work, 'profile')];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox'); // chromium's sandbox refuses root
  browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args, protocolTimeout: 600000 });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
  fs.rmSync(work, { recursive: true, force: true });
});

// A tab that keeps what the page logs; `context` may be a fresh (empty) profile.
async function open(url, { context = browser, viewport = { width: 1280, height: 720 }, setup } = {}) {
  const page = await context.newPage();
  const log = { lines: [], warnings: [], errors: [] };
  page.on('console', (m) => {
    const t = m.text();
    if (m.type() === 'log') log.lines.push(t);
    if ((m.type() === 'warn' || m.type() === 'warning') && t.startsWith('recycle-workshop:')) log.warnings.push(t);
    if (m.type() === 'error') log.errors.push(t);
  });
  page.on('pageerror', (e) => log.errors.push(e.message));
  await page.setViewport(viewport);
  if (setup) await setup(page);
  await page.goto(base + url);
  return { page, log };
}

const firstFrame = (page) => page.waitForFunction(() => window.rwFirstFrameMs !== undefined, { timeout: 120000 });

// The report a scripted run prints at its end, as the headless game prints it.
async function report(page, log) {
  await page.waitForFunction(() => window.rwGameOver !== undefined, { timeout: 400000, polling: 500 });
  const line = log.lines.find((l) => l.startsWith('{') && l.includes('"scenes"'));
  assert.ok(line, 'the run printed its report');
  return JSON.parse(line);
}

const settingsIn = (page) => page.evaluate((f) => {
  try { return JSON.parse(new TextDecoder().decode(FS.readFile(f))); } catch (e) { return null; }
}, SETTINGS);

// Size and the mean colour of each cell of a 4x4 grid, decoded by the browser.
async function picture(page, pngFile) {
  const data = fs.readFileSync(pngFile).toString('base64');
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width, c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const cells = [];
    for (let cy = 0; cy < 4; cy++) for (let cx = 0; cx < 4; cx++) {
      const sum = [0, 0, 0];
      let n = 0;
      for (let y = Math.floor(cy * c.height / 4); y < Math.floor((cy + 1) * c.height / 4); y += 2)
        for (let x = Math.floor(cx * c.width / 4); x < Math.floor((cx + 1) * c.width / 4); x += 2, n++)
          for (let k = 0; k < 3; k++) sum[k] += px[(y * c.width + x) * 4 + k];
      cells.push(sum.map((s) => s / n));
    }
    return { width: img.width, height: img.height, cells };
  }, data);
}

// The browser's picture after `frames` scripted frames against the native game's at the same frame.
async function compareWithNative(script, frames, name) {
  const flag = road.online ? '--online' : '--offline';
  const shots = path.join(work, 'shots-' + name);
  const out = lastJson(native(['--headless', flag, '--language', 'en', '--input', path.join(work, script),
    '--frames', String(frames), '--settings', path.join(work, name + '-settings.json'),
    '--screenshot-dir', shots, '--screenshot-every', String(frames)]));
  const context = await browser.createBrowserContext();
  try {
    const { page, log } = await open(`?input=extra/${script}&frames=${frames}&${flag.slice(2)}&lang=en&speed=8&sw=0`,
      { context, viewport: GAME_VIEW });
    const seen = await report(page, log);
    assert.deepEqual(seen.scenes, out.scenes, 'the same scenes as the native run');
    const browserShot = path.join(work, name + '-browser.png');
    await page.screenshot({ path: browserShot });
    const nativeShot = path.join(shots, fs.readdirSync(shots).sort()[0]);
    if (process.env.RW_WEB_SHOTS) {
      fs.mkdirSync(process.env.RW_WEB_SHOTS, { recursive: true });
      fs.copyFileSync(nativeShot, path.join(process.env.RW_WEB_SHOTS, name + '-native.png'));
      fs.copyFileSync(browserShot, path.join(process.env.RW_WEB_SHOTS, name + '-browser.png'));
    }
    const [a, b] = [await picture(page, nativeShot), await picture(page, browserShot)];
    assert.deepEqual([b.width, b.height], [a.width, a.height], 'the same size');
    a.cells.forEach((cell, i) => cell.forEach((v, k) =>
      assert.ok(Math.abs(v - b.cells[i][k]) < 12, `${name}: cell ${i} channel ${k}: native ${v.toFixed(1)}, browser ${b.cells[i][k].toFixed(1)}`)));
    return out;
  } finally {
    await context.close();
  }
}

test('the whole-game road plays in the browser and enters the scenes the native game enters', async () => {
  const flag = road.online ? 'online' : 'offline';
  const { page, log } = await open(`?input=extra/road.json&frames=${road.frames}&${flag}&speed=8&sw=0`,
    { viewport: GAME_VIEW });
  const seen = await report(page, log);
  assert.deepEqual(seen.scenes, road.scenes);
  assert.equal(seen.end, 'frames');
  assert.equal(seen.frames, road.frames);
  assert.deepEqual(seen.log.filter((l) => l.level === 'error'), []);
  assert.deepEqual(log.errors, []);
  // What the road stored (the grown-ups' yes among it), as the native game stores it.
  assert.deepEqual(await settingsIn(page), roadSettings);
  await page.close();
});

test('a reload keeps the settings the road stored', async () => {
  const { page, log } = await open('?sw=0');
  await firstFrame(page);
  const kept = await settingsIn(page);
  assert.ok(kept, 'the settings file is there again');
  assert.equal(kept.ConsentSet, 1);
  assert.deepEqual(kept, roadSettings);
  assert.deepEqual(log.warnings, []);
  await page.close();
});

test('the menu and a level look as they do natively', async () => {
  await compareWithNative('still.json', 300, 'menu');
  const frames = Math.round(road.frames * 0.66);
  const out = await compareWithNative('road.json', frames, 'level');
  assert.ok(out.finalScene >= 3, 'the picture is of a level: scene ' + out.finalScene);
});

test('the second visit plays with the network off', async () => {
  const context = await browser.createBrowserContext();
  try {
    const first = await open('', { context });
    await firstFrame(first.page);
    await first.page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      // Installed once every file is in the cache.
      for (let i = 0; i < 600 && !(await caches.keys()).length; i++) await new Promise((r) => setTimeout(r, 100));
      while ((await navigator.serviceWorker.getRegistration()).installing) await new Promise((r) => setTimeout(r, 100));
    });
    await first.page.close();
    const { page, log } = await open('', { context, setup: (p) => p.setOfflineMode(true) });
    await firstFrame(page);
    assert.deepEqual(log.errors, []);
    await page.close();
  } finally {
    await context.close();
  }
});

test('a finger tap on the grown-ups\' OK is taken', async () => {
  const context = await browser.createBrowserContext();
  try {
    const viewport = { width: 1280, height: 720, hasTouch: true, isMobile: true };
    const { page } = await open('?sw=0', { context, viewport });
    await firstFrame(page);
    assert.equal((await settingsIn(page) || {}).ConsentSet, undefined);
    // Until the card has slid in a tap there lands on the loading screen, which takes none.
    let taken = false;
    for (let i = 0; i < 30 && !taken; i++) {
      await page.touchscreen.tap(820, 540);
      await new Promise((r) => setTimeout(r, 1000));
      taken = ((await settingsIn(page)) || {}).ConsentSet === 1;
    }
    assert.ok(taken, 'the tap answered the grown-ups\' card');
    await page.close();
  } finally {
    await context.close();
  }
});

test('a browser that keeps nothing still plays, with one warning', async () => {
  const context = await browser.createBrowserContext();
  try {
    const setup = (p) => p.evaluateOnNewDocument(() => Object.defineProperty(window, 'indexedDB', { value: undefined }));
    const { page, log } = await open('?sw=0', { context, setup });
    await firstFrame(page);
    await new Promise((r) => setTimeout(r, 1000));
    assert.equal(log.warnings.length, 1, log.warnings.join('\n'));
    assert.match(log.warnings[0], /kept for this visit only/);
    assert.deepEqual(log.errors, []);
    await page.close();
  } finally {
    await context.close();
  }
});

test('a phone held upright is asked to turn', async () => {
  const context = await browser.createBrowserContext();
  try {
    const { page } = await open('?sw=0', { context, viewport: { width: 390, height: 844, hasTouch: true, isMobile: true } });
    const shown = await page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display);
    assert.equal(shown, 'flex');
    await page.close();
  } finally {
    await context.close();
  }
});
