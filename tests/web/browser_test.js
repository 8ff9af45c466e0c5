// The web build in a real browser: headless chromium shaped like a phone (412 x 915,
// touch) loads build-web/dist from a server on the loopback address and
//   - draws the start screen (a screenshot of the page has its colours, not a blank canvas),
//   - plays the new player's road of tests/e2e by script, tutorial won,
//   - keeps the progress in IndexedDB across a reload (the next launch's script passes
//     on it, and the save reads back with the desktop game's --show-save),
//   - turns the browser's back navigation into the game's back key.
//
// Environment: GRIDHAVEN_DIST (default build-web/dist), CHROMIUM (default
// /usr/bin/chromium), GRIDHAVEN_NATIVE (the desktop game, for the --show-save check).
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {execFileSync} = require('child_process');
const {openPhonePage, serve, decodePng, waitForScript, useWebBuild} = require('./harness');

const web = useWebBuild();

test('the start screen is drawn in a phone-shaped page', async () => {
  const context = await web.browser.createBrowserContext();
  const {page} = await openPhonePage(context, web.server.url('/?language=English'));
  await page.waitForFunction(() => window.Gridhaven && Gridhaven.firstFrameMs !== null, {timeout: 20000});
  // The logo scene hands over to the start screen after its load.
  await page.waitForFunction(() => Gridhaven.log.some((l) => l.includes('rewarded videos')), {timeout: 20000});
  await new Promise((r) => setTimeout(r, 1500));
  const shot = decodePng(await page.screenshot({type: 'png'}));
  assert.equal(shot.width, 412);
  assert.equal(shot.height, 915);
  let blue = 0, orange = 0;
  const colours = new Set();
  for (let i = 0; i < shot.pixels.length; i += 4) {
    const [r, g, b] = [shot.pixels[i], shot.pixels[i + 1], shot.pixels[i + 2]];
    colours.add((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
    if (b > r + 40 && b > 80) blue++;              // the night-blue sky of the start screen
    if (r > 200 && g > 120 && g < 210 && b < 110) orange++;  // the Play button
  }
  const n = shot.width * shot.height;
  assert.ok(blue / n > 0.6, `the sky covers ${(100 * blue / n).toFixed(1)} % of the page`);
  assert.ok(orange > 2000, `the Play button has ${orange} pixels`);
  assert.ok(colours.size > 200, `only ${colours.size} colours: a blank or flat canvas`);
  await context.close();
});

test('the new player road plays by script, and the progress survives a reload', async () => {
  const context = await web.browser.createBrowserContext();
  const {page, log} = await openPhonePage(context, web.server.url('/?script=/e2e/new_player.script'));
  assert.equal(await waitForScript(page, 180000), 'passed', log.join('\n'));
  assert.ok(log.some((l) => l.includes('analytics: level end "Building 1" (won)')), 'the tutorial was not won');
  // The script's screenshots are PNG files in the page, read like any other.
  const png = decodePng(Buffer.from(await page.evaluate(() => Array.from(Gridhaven.readFile('/shots/level-select.png')))));
  assert.deepEqual([png.width, png.height], [412, 915]);
  assert.ok(new Set(Array.from({length: 500}, (_, i) => png.pixels.readUInt32BE(4 * Math.floor(i * png.width * png.height / 500)))).size > 20,
            'the level select screenshot is flat');
  // Every save was stored in IndexedDB; what was stored last is what the page holds.
  await page.waitForFunction(() => Gridhaven.saves > 0, {timeout: 10000});
  const saved = Buffer.from(await page.evaluate(() => Array.from(Gridhaven.readFile('/data/state.s'))));
  assert.ok(saved.length > 100);

  // The next launch in the same browser: the page starts from IndexedDB.
  log.length = 0;
  await page.goto(web.server.url('/?script=/e2e/second_launch.script'));
  assert.equal(await waitForScript(page, 60000), 'passed', log.join('\n'));
  const reloaded = Buffer.from(await page.evaluate(() => Array.from(Gridhaven.readFile('/data/state.s'))));
  assert.ok(reloaded.length > 100);
  const prefs = await page.evaluate(() => new TextDecoder().decode(Gridhaven.readFile('/data/preferences.json')));
  assert.doesNotThrow(() => JSON.parse(prefs), prefs);

  // The same bytes as on the desktop: the desktop game reads the browser's save.
  if (process.env.GRIDHAVEN_NATIVE) {
    const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'gridhaven-web-')), 'state.s');
    fs.writeFileSync(file, reloaded);
    const dump = JSON.parse(execFileSync(process.env.GRIDHAVEN_NATIVE, ['--show-save', file], {encoding: 'utf8'}));
    assert.equal(dump.tutorial, true, 'the desktop game does not see the tutorial done');
    assert.ok(dump.maxLevelOpen.Building >= 1, JSON.stringify(dump.maxLevelOpen));
  }
  await context.close();
});

test('the road into the game is played by touch, the planet named on the keyboard', async () => {
  const context = await web.browser.createBrowserContext();
  const {page, log} = await openPhonePage(context, web.server.url('/?language=English'));
  const tap = async (button) => {
    const at = await page.waitForFunction((b) => window.Module && Module.calledRun && Gridhaven.buttonPoint(b),
                                          {timeout: 10000, polling: 100}, button)
      .then((h) => h.jsonValue())
      .catch(() => assert.fail(`no button ${button} to tap:\n${log.join('\n')}`));
    await page.touchscreen.tap(at.x, at.y);
    await new Promise((r) => setTimeout(r, 150));
  };
  // Untouched for a while the game steps slowly; the first touch must still land.
  await page.waitForFunction(() => Gridhaven.log.some((l) => l.includes('rewarded videos')), {timeout: 20000});
  await new Promise((r) => setTimeout(r, 2500));
  await tap('PlayButton');
  for (let i = 0; i < 4; ++i) await tap('IntroNext');
  await tap('PlanetNameField');
  await page.keyboard.type('Aurora');
  await tap('IntroNext');
  await page.waitForFunction(() => Gridhaven.log.some((l) => l.includes('Building 1')), {timeout: 10000})
    .catch(() => assert.fail(log.join('\n')));
  assert.ok(await page.evaluate(() => Gridhaven.runScript('expect-scene Building0')));
  assert.equal(await waitForScript(page, 10000), 'passed');
  const prefs = await page.evaluate(() => new TextDecoder().decode(Gridhaven.readFile('/data/preferences.json')));
  assert.match(prefs, /"Aurora"/, 'the planet name typed on the keyboard was not kept');
  await context.close();
});

test('a hidden page is a loss of focus and a pause, and the services keep their files', async () => {
  const context = await web.browser.createBrowserContext();
  const {page, log} = await openPhonePage(context, web.server.url('/?language=English'));
  await page.waitForFunction(() => Gridhaven.log.some((l) => l.includes('rewarded videos')), {timeout: 20000});
  const reminders = () => log.filter((l) => l.includes('reminder scheduled')).length;
  // The start schedules one; losing the focus schedules the next.
  await page.waitForFunction(() => Gridhaven.log.some((l) => l.includes('reminder scheduled')), {timeout: 10000});
  const before = reminders();
  const other = await context.newPage();  // in front: the game's page is hidden
  await other.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'hidden', {timeout: 5000});
  await new Promise((r) => setTimeout(r, 500));
  assert.ok(log.some((l) => l.includes('application paused')), log.join('\n'));
  assert.equal(reminders(), before + 1, 'no reminder was scheduled when the page lost the focus');
  await page.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'visible', {timeout: 5000});
  await new Promise((r) => setTimeout(r, 500));
  assert.ok(log.some((l) => l.includes('application resumed')), log.join('\n'));
  const files = await page.evaluate(() => Gridhaven.listFiles('/data'));
  for (const f of ['analytics.jsonl', 'notifications.json', 'preferences.json']) assert.ok(files.includes(f), files.join(' '));
  await context.close();
});

test('hearts come back for the time the page was hidden', async () => {
  const context = await web.browser.createBrowserContext();
  const {page, log} = await openPhonePage(context, web.server.url('/?language=English'));
  await page.waitForFunction(() => window.Module && Module.calledRun, {timeout: 20000});
  // A restart costs a heart: 4 of 5, the next in 30 minutes.
  assert.ok(await page.evaluate(() => Gridhaven.runScript(
      'wait 3\nload-scene Building7\nwait 1\npress RestartButton\nwait 0.5\npress DialogCenter\nwait 1\n' +
      'expect-text HeartCount 4')));
  assert.equal(await waitForScript(page, 30000), 'passed', log.join('\n'));
  const other = await context.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'hidden', {timeout: 5000});
  // Out of sight, the page's clock moves on by 31 minutes; its frames have stopped.
  await page.evaluate(() => {
    const now = Date.now.bind(Date);
    Date.now = () => now() + 31 * 60 * 1000;
  });
  await page.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'visible', {timeout: 5000});
  await new Promise((r) => setTimeout(r, 500));
  assert.ok(await page.evaluate(() => Gridhaven.runScript('expect-text HeartCount 5')));
  assert.equal(await waitForScript(page, 10000), 'passed', log.join('\n'));
  await context.close();
});

test('once opened, the page starts without a network', async () => {
  const own = await serve(web.dist);  // a server of its own, to be taken away
  const context = await web.browser.createBrowserContext();
  const {page, log} = await openPhonePage(context, own.url('/'));
  // The offline copy is complete once the service worker is active.
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  own.close();
  await page.reload();
  await page.waitForFunction(() => window.Gridhaven && Gridhaven.firstFrameMs !== null, {timeout: 20000})
    .catch(() => assert.fail(log.join('\n')));
  assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null));
  await context.close();
});

test('a frame that changes a part of the picture draws that part as a whole frame would', async () => {
  const context = await web.browser.createBrowserContext();
  const {page, log} = await openPhonePage(context, web.server.url('/?language=English'));
  await page.waitForFunction(() => window.Module && Module.calledRun, {timeout: 20000});
  // A level against the clock: its countdown changes once a second, nothing else.
  assert.ok(await page.evaluate(() => Gridhaven.runScript('wait 3\nload-scene Garden12\nwait 2')));
  assert.equal(await waitForScript(page, 30000), 'passed', log.join('\n'));
  await new Promise((r) => setTimeout(r, 2500));
  const canvasPixels = () => page.evaluate(() => {
    const c = Module.canvas;
    return Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data.filter((_, i) => i % 4 !== 3));
  });
  // Held still (as when hidden), so both pictures are of the same frame.
  await page.evaluate(() => Module.ccall('gh_web_visibility', null, ['number'], [1]));
  const partial = await page.evaluate(() => Gridhaven.lastDrawnPixels() < Module.canvas.width * Module.canvas.height);
  assert.ok(partial, 'the countdown redrew the whole canvas');
  const kept = await canvasPixels();
  await page.evaluate(() => Gridhaven.bench(1, true));  // the same frame drawn whole
  const whole = await canvasPixels();
  let differ = 0;
  for (let i = 0; i < kept.length; ++i) differ += kept[i] !== whole[i];
  assert.equal(differ, 0, `${differ} channel values differ from a whole redraw`);
  await context.close();
});

test('a level left untouched counts its clock on timers alone, asking for no animation frame', async () => {
  const context = await web.browser.createBrowserContext();
  const {page, log} = await openPhonePage(context, null);
  await page.evaluateOnNewDocument(() => {
    window.frameAsks = 0;
    const ask = window.requestAnimationFrame;
    window.requestAnimationFrame = function (f) {
      ++window.frameAsks;
      return ask.call(this, f);
    };
  });
  await page.goto(web.server.url('/?language=English'));
  await page.waitForFunction(() => window.Module && Module.calledRun, {timeout: 20000});
  // The card that explains the level's counter is put away: the clock runs.
  assert.ok(await page.evaluate(() => Gridhaven.runScript('wait 3\nload-scene Garden12\nwait 3\npress CounterCardOk\nwait 2')));
  assert.equal(await waitForScript(page, 30000), 'passed', log.join('\n'));
  // At rest once a second and a half pass without an animation frame (the music is made
  // between frames first, longer on a busy machine).
  for (let tries = 0, asks = -1; tries < 20; ++tries) {
    const now = await page.evaluate(() => window.frameAsks);
    if (now === asks) break;
    asks = now;
    await new Promise((r) => setTimeout(r, 1500));
  }
  await page.evaluate(() => {
    window.drawn = 0;
    const drawn = Module.onFrameDrawn;
    Module.onFrameDrawn = function () {
      ++window.drawn;
      if (drawn) drawn();
    };
  });
  // Three and a half seconds of the clock counting, drawn on its timer alone. A busy machine
  // may slip in one frame for something else (the music made late): a second look then
  // decides, since a page that asks for frames as its clock counts asks in every one.
  let window3s;
  for (let look = 0; look < 2; ++look) {
    const before = await page.evaluate(() => ({asks: window.frameAsks, drawn: window.drawn}));
    await new Promise((r) => setTimeout(r, 3500));
    const after = await page.evaluate(() => ({asks: window.frameAsks, drawn: window.drawn}));
    window3s = {asks: after.asks - before.asks, drawn: after.drawn - before.drawn};
    if (window3s.asks === 0) break;
  }
  assert.ok(window3s.drawn >= 3, `the clock drew ${window3s.drawn} times in 3.5 s`);
  assert.equal(window3s.asks, 0, 'animation frames asked for while only the clock counted');
  await context.close();
});

test('the browser back navigation is the back key', async () => {
  const context = await web.browser.createBrowserContext();
  const {page, log} = await openPhonePage(context, web.server.url('/?language=English'));
  await page.waitForFunction(() => Gridhaven.log.some((l) => l.includes('rewarded videos')), {timeout: 20000});
  const press = async (button) => {
    assert.ok(await page.evaluate((b) => Gridhaven.runScript('press ' + b + '\nwait 0.5'), button));
    return waitForScript(page, 10000);
  };
  // On the start screen the back key opens the question whether to leave the game.
  assert.match(await press('ExitNo'), /^failed/, 'the exit question was up before the back key');
  const before = page.url();
  await page.goBack();
  await new Promise((r) => setTimeout(r, 500));
  assert.equal(page.url(), before, 'the browser left the game');
  assert.equal(await press('ExitNo'), 'passed', log.join('\n'));
  // And once more: the history entry the page keeps in hand was put back.
  await page.goBack();
  await new Promise((r) => setTimeout(r, 500));
  assert.equal(await press('ExitNo'), 'passed', log.join('\n'));
  await context.close();
});
