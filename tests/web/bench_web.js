// Figures of the web page, measured in headless chromium (run on purpose: make bench-web).
//
//   download      every file of build-web/dist gzipped (level 9), as a static host sends them
//   first frame   navigation start to the first frame drawn on the canvas, fresh profile
//                 each time (nothing cached, no offline copy), median of 7 loads
//   frame time    the largest shipped board on a 1080 x 1920 canvas (a 360 x 640 page at
//                 3 device pixels per CSS pixel): drawing the frame again until the canvas
//                 has its pixels, and a whole game frame (step, draw list, compare)
//   CPU at rest   that level untouched for 10 s (its clock counting down): the page's main thread (the browser's own
//                 task time) and every process of the browser together, in % of one core
//
// Goals: download under 4 MB, first frame under 1.5 s, frame under 8 ms, rest under 5 %.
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
  const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
  console.log(`download: ${mb(gz)} gzipped (${mb(raw)} as files), goal under 4 MB`);
  for (const [name, size, packed] of rows.slice(0, 6)) console.log(`  ${name}: ${mb(packed)} (${mb(size)})`);

  const level = largestLevel();
  const scene = level.scene;
  const server = await serve(dist, {gzip: true, extra: {
    // The level's first visit shows the card that explains its counter: put away first.
    '/bench.script': `wait 3\nload-scene ${scene}\nwait 3\nexpect-scene ${scene}\npress CounterCardOk\nwait 2\n`,
  }});
  const browser = await launchBrowser();
  try {
    const firsts = [];
    for (let i = 0; i < 7; ++i) {
      const context = await browser.createBrowserContext();
      const {page} = await openPhonePage(context, server.url('/?no-offline'));
      await page.waitForFunction(() => window.Gridhaven && Gridhaven.firstFrameMs !== null, {timeout: 30000});
      firsts.push(await page.evaluate(() => Gridhaven.firstFrameMs));
      await context.close();
    }
    console.log(`first frame: median ${median(firsts).toFixed(0)} ms (min ${Math.min(...firsts).toFixed(0)}, ` +
                `max ${Math.max(...firsts).toFixed(0)}) after navigation start, goal under 1500 ms`);

    const context = await browser.createBrowserContext();
    const {page, log} = await openPhonePage(context, null, {viewport: {width: 360, height: 640, deviceScaleFactor: 3}});
    await page.goto(server.url('/?no-offline&language=English&script=/bench.script'));
    const state = await waitForScript(page, 60000);
    if (state !== 'passed') throw new Error(`${state}\n${log.join('\n')}`);
    const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    await page.evaluate(() => Gridhaven.bench(30, true));  // warm up: every texture made
    const draws = [], frames = [];
    for (let i = 0; i < 5; ++i) draws.push(await page.evaluate(() => Gridhaven.bench(60, true)));
    for (let i = 0; i < 5; ++i) frames.push(await page.evaluate(() => Gridhaven.bench(60, false)));
    console.log(`frame time, ${scene} (${level.rows} x ${level.columns}, the largest board) on ${size[0]} x ${size[1]}:`);
    console.log(`  drawing the frame: median ${median(draws).toFixed(2)} ms, goal under 8 ms`);
    console.log(`  a whole frame of the untouched level: median ${median(frames).toFixed(3)} ms`);

    const client = await page.createCDPSession();
    await client.send('Performance.enable');
    const task = async () => (await client.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    await sleep(2000);
    const pid = browser.process().pid;
    const t0 = await task(), c0 = treeCpuSeconds(pid), w0 = Date.now();
    await sleep(10000);
    const t1 = await task(), c1 = treeCpuSeconds(pid), w1 = Date.now();
    const wall = (w1 - w0) / 1000;
    console.log(`CPU at rest (the level untouched for ${wall.toFixed(0)} s): page main thread ` +
                `${(100 * (t1 - t0) / wall).toFixed(1)} % of a core, the whole browser ${(100 * (c1 - c0) / wall).toFixed(1)} %, ` +
                'goal under 5 %');
    await context.close();
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
