// The web build against the native game, each figure a ratio of two runs made
// in turn in this one run (repetitions alternate, the median is shown):
//   first frame: page asked for (a fresh profile: nothing cached) vs the window started
//   a level's frame: the grinder, frames 1200-1440 of the whole-game road, one step a frame
//   page bytes: html, scripts, wasm and data, as gzip
// Needs a display for the native window (scripts/bench.sh runs it under Xvfb), the release
// build (build/) and the page (build-web/page). Prints `figure | measured | goal | met` and
// writes build-web/bench.json; exits 1 when a goal is missed.
'use strict';
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require(path.join(__dirname, '../tests/web/node_modules/puppeteer-core'));

const root = path.resolve(__dirname, '..');
const pageDir = path.join(root, 'build-web/page');
const game = path.join(root, 'build/recycle-workshop');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'rw-web-bench-'));
const REPS = Number(process.env.RW_WEB_BENCH_REPS || 5);
const LEVEL_FROM = 1200, LEVEL_FRAMES = 240;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const now = () => Number(process.hrtime.bigint()) / 1e6;

// Milliseconds from start to the first frame shown, told on file descriptor 3.
function nativeFirstFrame() {
  return new Promise((resolve, reject) => {
    const t0 = now();
    const p = spawn(game, ['--offline', '--settings', path.join(work, 'n.json'), '--ready-fd', '3',
      '--quit-after-seconds', '0.5'], { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    p.stdio[3].once('data', () => resolve(now() - t0));
    p.once('exit', (code) => reject(new Error('the game ended first: ' + code)));
  }).finally(() => fs.rmSync(path.join(work, 'n.json'), { force: true }));
}

// Wall time of `frames` scripted frames, one step each, without the frame cap.
function nativeRun(frames) {
  const t0 = now();
  execFileSync(game, ['--online', '--input', path.join(work, 'road.json'), '--frames', String(frames), '--language', 'en',
    '--settings', path.join(work, 'n.json')], { stdio: 'ignore' });
  fs.rmSync(path.join(work, 'n.json'), { force: true });
  return now() - t0;
}

async function main() {
  execFileSync(path.join(root, 'build/rw_tests'), ['--gtest_filter=WholeGame.FromLaunch*'],
    { env: { ...process.env, RW_WHOLE_GAME_SCRIPT: path.join(work, 'road.json') }, stdio: 'ignore' });
  const server = spawn('/usr/bin/python3', [path.join(root, 'scripts/web/serve.py'), pageDir, '--port', '0',
    '--extra', work], { stdio: ['ignore', 'pipe', 'inherit'] });
  const base = await new Promise((resolve) => server.stdout.once('data', (d) => resolve(/http:\S+/.exec(String(d))[0])));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--mute-audio', '--user-data-dir=' + path.join(work, 'profile')];
  if (process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args,
    protocolTimeout: 300000 });
  const fresh = async (url, before) => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 723 });
    if (before) await page.evaluateOnNewDocument(before);
    await page.goto(base + url);
    return { context, page };
  };
  const browserFirstFrame = async () => {
    const { context, page } = await fresh('?sw=0&offline');
    const ms = await (await page.waitForFunction(() => window.rwFirstFrameMs, { timeout: 120000 })).jsonValue();
    await context.close();
    return ms;
  };
  // The cost of each frame's work (events, step, drawing), the last LEVEL_FRAMES of the run.
  const browserLevel = async () => {
    const { context, page } = await fresh(`?input=extra/road.json&frames=${LEVEL_FROM + LEVEL_FRAMES}&online&lang=en&sw=0`,
      () => { window.rwFrameCosts = []; });
    await page.waitForFunction(() => window.rwGameOver !== undefined, { timeout: 300000, polling: 1000 });
    const costs = await page.evaluate(() => window.rwFrameCosts);
    await context.close();
    return costs.slice(-LEVEL_FRAMES).reduce((a, b) => a + b, 0) / LEVEL_FRAMES;
  };
  const nativeLevel = () => (nativeRun(LEVEL_FROM + LEVEL_FRAMES) - nativeRun(LEVEL_FROM)) / LEVEL_FRAMES;

  // [browser, native], the one that goes first alternating.
  const inTurn = async (i, inBrowser, natively) => {
    if (i % 2) { const b = await inBrowser(); return [b, await natively()]; }
    const n = await natively();
    return [await inBrowser(), n];
  };
  const start = [], level = [];
  for (let i = 0; i < REPS; i++) start.push(await inTurn(i, browserFirstFrame, nativeFirstFrame));
  for (let i = 0; i < Math.max(3, Math.ceil(REPS / 2)); i++) level.push(await inTurn(i, browserLevel, nativeLevel));
  await browser.close();
  server.kill();
  fs.rmSync(work, { recursive: true, force: true });

  const size = JSON.parse(fs.readFileSync(path.join(root, 'build-web/page-size.json'), 'utf8'));
  const ratio = (pairs) => median(pairs.map(([b, n]) => b / n));
  const rows = [
    // The first visit downloads and compiles what a native start finds installed.
    ['browser first frame vs the native window\'s', ratio(start), 5,
      `${median(start.map((p) => p[0])).toFixed(0)} vs ${median(start.map((p) => p[1])).toFixed(0)} ms`],
    ['a level\'s frame in the browser vs native (grinder)', ratio(level), 3,
      `${median(level.map((p) => p[0])).toFixed(2)} vs ${median(level.map((p) => p[1])).toFixed(2)} ms`],
  ];
  let ok = true;
  console.log('figure | measured | goal | met');
  for (const [name, r, goal, detail] of rows) {
    ok = ok && r <= goal;
    console.log(`${name} | ${r.toFixed(2)}x (${detail}) | <= ${goal}x | ${r <= goal ? 'yes' : 'NO'}`);
  }
  const mb = size.gzipBytes / 1e6;
  ok = ok && mb <= 3;
  console.log(`page as gzip (html, js, wasm, data) | ${mb.toFixed(2)} MB (${(size.bytes / 1e6).toFixed(2)} MB raw) | <= 3 MB | ${mb <= 3 ? 'yes' : 'NO'}`);
  fs.writeFileSync(path.join(root, 'build-web/bench.json'), JSON.stringify({ start, level, size }) + '\n');
  process.exit(ok ? 0 : 1);
}

main().catch((e) => { console.error(e); process.exit(1); });
