// Figures of the web page, measured in headless chromium (run on purpose: make bench-web).
//
//   download      every file of build-web/dist gzipped (level 9), as a static host sends them
//   first frame   navigation start to the first frame drawn on the canvas, fresh profile
//                 each time (nothing cached, no offline copy), median of 7 loads
//   frame time    the largest shipped board on a 1080 x 1920 canvas (a 360 x 640 page at
//                 3 device pixels per CSS pixel): drawing the frame again until the canvas
//                 has its pixels, and a whole game frame (step, draw list, compare)
//   a tap         a touch on a tile of that board (the game at rest before it) to the end
//                 of the first frame that shows the tile turned: the touch event's time
//                 to the frame's last canvas call, median of 7 taps
//   CPU at rest   that level untouched for 10 s (its clock counting down): the page's main
//                 thread (the browser's own task time) and every process of the browser
//                 together, in % of one core
//
// All of it once as the machine is, then with chromium's CPU slowed down 4 times (the
// DevTools protocol's Emulation.setCPUThrottlingRate, as web tools stand in for a
// mid-range phone).
//
// GRIDHAVEN_PEER_URL (an address of another web puzzle, e.g. a 10 x 10 board of a peer
// served on this machine) measures that page too, interleaved with this one in the same
// browser: its first tiles in the document (the first `g.tile` element; GRIDHAVEN_PEER_TILE
// names another selector) and its page thread at rest. GRIDHAVEN_BENCH_ROUNDS sets the
// rounds of the rest measure (default 1, each 10 s per page).
//
// Goals: download under 400 KB, first frame under 1 s with the CPU slowed 4x, a frame of
// the board under 16 ms and a tap drawn within 50 ms with the CPU slowed 4x.
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {launchBrowser, openPhonePage, serve, waitForScript, root} = require('./harness');

const dist = path.resolve(root, process.env.GRIDHAVEN_DIST || 'build-web/dist');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// The level every benchmark and measurement script plays, named in bench/largest_level.
function largestLevel() {
  const scene = fs.readFileSync(path.join(root, 'bench/largest_level'), 'utf8').trim();
  const d = JSON.parse(fs.readFileSync(path.join(root, 'assets/levels', scene + '.json'), 'utf8'));
  return {scene, cells: (d.maxRow + 1) * (d.maxColumn + 1), rows: d.maxRow + 1, columns: d.maxColumn + 1};
}

// CPU seconds (user + system) of a process and all its descendants, from /proc.
function treeCpuSeconds(pid) {
  const children = new Map();
  for (const p of fs.readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const stat = fs.readFileSync(`/proc/${p}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const parent = +fields[1];
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push({pid: +p, ticks: +fields[11] + +fields[12]});
    } catch (e) { /* gone meanwhile */ }
  }
  let ticks = 0;
  const walk = (p) => {
    for (const c of children.get(p) || []) {
      ticks += c.ticks;
      walk(c.pid);
    }
  };
  try {
    const own = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    const f = own.slice(own.lastIndexOf(')') + 2).split(' ');
    ticks += +f[11] + +f[12];
  } catch (e) { /* no such process */ }
  walk(pid);
  return ticks / 100;  // USER_HZ
}

const PEER_URL = process.env.GRIDHAVEN_PEER_URL || '';
const PEER_TILE = process.env.GRIDHAVEN_PEER_TILE || 'g.tile';
const ROUNDS = Math.max(1, +(process.env.GRIDHAVEN_BENCH_ROUNDS || 1));
const LOADS = 7, TAPS = 7;

// A fresh page of `context` with the CPU slowed `rate` times, shaped like a phone.
async function slowedPage(context, rate, options) {
  const {page, log} = await openPhonePage(context, null, options);
  const client = await page.createCDPSession();
  await client.send('Emulation.setCPUThrottlingRate', {rate});
  return {page, log, client};
}

// Milliseconds from navigation start to the game's first frame, in a fresh profile.
async function gameFirstFrame(browser, url, rate) {
  const context = await browser.createBrowserContext();
  try {
    const {page} = await slowedPage(context, rate);
    await page.goto(url);
    await page.waitForFunction(() => window.Gridhaven && Gridhaven.firstFrameMs !== null, {timeout: 30000});
    return await page.evaluate(() => Gridhaven.firstFrameMs);
  } finally {
    await context.close();
  }
}

// Milliseconds from navigation start to the peer's first tile in the document.
async function peerFirstTiles(browser, rate) {
  const context = await browser.createBrowserContext();
  try {
    const {page} = await slowedPage(context, rate);
    await page.evaluateOnNewDocument((selector) => {
      window.__firstTile = null;
      new MutationObserver((_, observer) => {
        if (window.__firstTile === null && document.querySelector(selector)) {
          window.__firstTile = performance.now();
          observer.disconnect();
        }
      }).observe(document, {subtree: true, childList: true});
    }, PEER_TILE);
    await page.goto(PEER_URL);
    await page.waitForFunction(() => window.__firstTile !== null, {timeout: 30000});
    return await page.evaluate(() => window.__firstTile);
  } finally {
    await context.close();
  }
}

// % of a core the page's main thread spends over `seconds` (the browser's task time),
// and every process of the browser together.
async function restingCpu(browser, client, seconds) {
  await client.send('Performance.enable');
  const task = async () => (await client.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  await sleep(2000);
  const pid = browser.process().pid;
  const t0 = await task(), c0 = treeCpuSeconds(pid), w0 = Date.now();
  await sleep(seconds * 1000);
  const t1 = await task(), c1 = treeCpuSeconds(pid), w1 = Date.now();
  const wall = (w1 - w0) / 1000;
  return {page: 100 * (t1 - t0) / wall, browser: 100 * (c1 - c0) / wall};
}

// Watches the canvas for the next touch and the first frame after it that changes the
// pixels of `rect` (x, y, w, h in canvas pixels).
async function installTapProbe(page) {
  await page.evaluate(() => {
    const canvas = Module.canvas;
    const probe = window.TapProbe = {touch: null, drawn: null, rect: null, before: null};
    probe.read = () => canvas.getContext('2d').getImageData(...probe.rect).data;
    canvas.addEventListener('touchstart', (e) => { if (probe.touch === null) probe.touch = e.timeStamp; }, {capture: true});
    const drawn = Module.onFrameDrawn;
    Module.onFrameDrawn = function () {
      if (drawn) drawn();
      if (probe.touch === null || probe.drawn !== null) return;
      const at = performance.now();
      const now = probe.read();
      for (let i = 0; i < now.length; ++i)
        if (now[i] !== probe.before[i]) {
          probe.drawn = at;
          return;
        }
    };
  });
}

// The first tile of the board with a neighbour to its right: its centre (CSS pixels) and
// the part of the canvas it covers.
async function tileToTap(page, rows, columns) {
  return page.evaluate((rows, columns) => {
    if (typeof Gridhaven.tilePoint !== 'function') return null;  // a build from before tilePoint
    const scale = Module.canvas.width / Module.canvas.clientWidth;
    for (let r = 0; r < rows; ++r)
      for (let c = 0; c + 1 < columns; ++c) {
        const at = Gridhaven.tilePoint(r, c), next = Gridhaven.tilePoint(r, c + 1);
        if (!at || !next) continue;
        const side = Math.floor(0.9 * (next.x - at.x) * scale);
        const rect = [Math.round(at.x * scale - side / 2), Math.round(at.y * scale - side / 2), side, side];
        return {x: at.x, y: at.y, rect};
      }
    return null;
  }, rows, columns);
}

// Milliseconds from the touch to the first frame drawn with the tile turned.
async function tapLatency(page, client, tile) {
  await page.evaluate((rect) => {
    TapProbe.rect = rect;
    TapProbe.before = TapProbe.read();
    TapProbe.touch = TapProbe.drawn = null;
  }, tile.rect);
  await client.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: tile.x, y: tile.y}]});
  await client.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await page.waitForFunction(() => TapProbe.drawn !== null, {timeout: 10000, polling: 50});
  return page.evaluate(() => TapProbe.drawn - TapProbe.touch);
}

const fmt = (xs, digits = 0) =>
  `median ${median(xs).toFixed(digits)} ms (min ${Math.min(...xs).toFixed(digits)}, max ${Math.max(...xs).toFixed(digits)})`;

async function main() {
  const files = [];
  const walk = (d) => {
    for (const e of fs.readdirSync(d, {withFileTypes: true})) {
      const p = path.join(d, e.name);
      if (e.isDirectory()) walk(p);
      else files.push(p);
    }
  };
  walk(dist);
  let raw = 0, gz = 0;
  const rows = [];
  for (const f of files) {
    const body = fs.readFileSync(f);
    const packed = zlib.gzipSync(body, {level: 9}).length;
    raw += body.length;
    gz += packed;
    rows.push([path.relative(dist, f), body.length, packed]);
  }
  rows.sort((a, b) => b[2] - a[2]);
  const kb = (n) => (n / 1e3).toFixed(1) + ' KB';
  console.log(`download: ${kb(gz)} gzipped (${kb(raw)} as files), goal under 400 KB`);
  for (const [name, size, packed] of rows.slice(0, 8)) console.log(`  ${name}: ${kb(packed)} (${kb(size)})`);

  const level = largestLevel();
  const scene = level.scene;
  const server = await serve(dist, {gzip: true, extra: {
    // The level's first visit shows the card that explains its counter: put away first.
    '/bench.script': `wait 3\nload-scene ${scene}\nwait 3\nexpect-scene ${scene}\npress CounterCardOk\nwait 2\n`,
  }});
  const browser = await launchBrowser();
  try {
    for (const rate of [1, 4]) {
      const slowed = rate === 1 ? 'CPU as it is' : `CPU slowed ${rate}x`;
      console.log(`\n${slowed}:`);
      // Fresh loads, the peer's interleaved with the game's.
      const firsts = [], peerFirsts = [];
      for (let i = 0; i < LOADS; ++i) {
        firsts.push(await gameFirstFrame(browser, server.url('/?no-offline'), rate));
        if (PEER_URL) peerFirsts.push(await peerFirstTiles(browser, rate));
      }
      console.log(`  first frame: ${fmt(firsts)} after navigation start` + (rate === 4 ? ', goal under 1000 ms' : ''));
      if (PEER_URL) console.log(`  peer's first tiles in the document: ${fmt(peerFirsts)}`);

      const context = await browser.createBrowserContext();
      const {page, log, client} = await slowedPage(context, rate, {viewport: {width: 360, height: 640, deviceScaleFactor: 3}});
      await page.goto(server.url('/?no-offline&language=English&script=/bench.script'));
      const state = await waitForScript(page, 120000);
      if (state !== 'passed') throw new Error(`${state}\n${log.join('\n')}`);
      const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
      await page.evaluate(() => Gridhaven.bench(30, true));  // warm up: every texture made
      const draws = [], frames = [];
      for (let i = 0; i < 5; ++i) draws.push(await page.evaluate(() => Gridhaven.bench(60, true)));
      for (let i = 0; i < 5; ++i) frames.push(await page.evaluate(() => Gridhaven.bench(60, false)));
      console.log(`  frame time, ${scene} (${level.rows} x ${level.columns}, the largest board) on ${size[0]} x ${size[1]}:`);
      console.log(`    drawing the whole frame: ${fmt(draws, 2)}` + (rate === 4 ? ', goal under 16 ms' : ''));
      console.log(`    a whole game frame of the untouched level: ${fmt(frames, 3)}`);

      if (rate === 1) {
        // The peer's page beside this one, round by round; it is open only while measured.
        const ours = [], theirs = [];
        for (let i = 0; i < ROUNDS; ++i) {
          ours.push(await restingCpu(browser, client, 10));
          if (!PEER_URL) continue;
          const peerContext = await browser.createBrowserContext();
          const peer = await slowedPage(peerContext, rate);
          await peer.page.goto(PEER_URL);
          await peer.page.waitForSelector(PEER_TILE, {timeout: 30000});
          theirs.push(await restingCpu(browser, peer.client, 10));
          await peerContext.close();
        }
        const pct = (xs, k) => `${median(xs.map((x) => x[k])).toFixed(2)} %`;
        console.log(`  CPU at rest (the level untouched, ${ROUNDS} x 10 s): page main thread ${pct(ours, 'page')} of a core, ` +
                    `the whole browser ${pct(ours, 'browser')}`);
        if (PEER_URL) console.log(`  peer at rest (${ROUNDS} x 10 s, interleaved): page main thread ${pct(theirs, 'page')} of a core`);
      }
      const tile = await tileToTap(page, level.rows, level.columns);
      if (tile) {
        await installTapProbe(page);
        const taps = [];
        for (let i = 0; i < TAPS; ++i) {
          await sleep(2000);  // the turn and its glow over, the game at rest again
          taps.push(await tapLatency(page, client, tile));
        }
        console.log(`  a tap to its turn drawn: ${fmt(taps, 1)}` + (rate === 4 ? ', goal within 50 ms' : ''));
      } else {
        console.log('  a tap: this build tells no tile positions');
      }
      if (!(await page.evaluate(() => Gridhaven.scriptState() === 'passed' && Gridhaven.log.every((l) => !l.includes('level end')))))
        throw new Error('the level ended while it was measured');

      await context.close();
    }
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
