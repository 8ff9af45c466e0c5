// What a phone's page is expected to do, in headless chromium shaped like a phone:
//   - its own keys reach the game (Tab and Enter in a menu, the arrows and Space on a board),
//   - it asks for no permission (notifications, location, camera) while a player plays,
//   - it reads prefers-reduced-motion (emulated through DevTools) into the game,
//   - it buzzes through navigator.vibrate on a turn and a win, and not once vibration is off,
//   - it holds the screen wake lock while a level is played and lets it go after,
//   - its manifest opens it like an app: full screen, portrait, the theme colour, which
//     follows the screen in view (the level's section, the menu).
//
// Environment: as browser_test.js (GRIDHAVEN_DIST, CHROMIUM).
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const {openPhonePage, waitForScript, useWebBuild} = require('./harness');

const web = useWebBuild();

// Records the calls of the page's device interfaces before the page's own code runs.
async function recordDeviceCalls(page) {
  await page.evaluateOnNewDocument(() => {
    const calls = {vibrate: [], wakeLock: [], released: 0, permissions: []};
    window.__calls = calls;
    Object.defineProperty(Navigator.prototype, 'vibrate', {
      configurable: true, value: function (ms) { calls.vibrate.push(ms); return true; }});
    const lock = () => {
      const l = new EventTarget();
      l.released = false;
      l.release = () => { l.released = true; calls.released++; l.dispatchEvent(new Event('release')); return Promise.resolve(); };
      return l;
    };
    Object.defineProperty(Navigator.prototype, 'wakeLock', {
      configurable: true, get: () => ({request: (kind) => { calls.wakeLock.push(kind); return Promise.resolve(lock()); }})});
    if (window.Notification)
      Notification.requestPermission = () => { calls.permissions.push('notifications'); return Promise.resolve('denied'); };
    if (navigator.geolocation)
      navigator.geolocation.getCurrentPosition = () => calls.permissions.push('location');
    if (navigator.mediaDevices)
      navigator.mediaDevices.getUserMedia = () => { calls.permissions.push('camera'); return Promise.reject(new Error('no')); };
  });
}

async function runScript(page, text, timeout = 60000) {
  await page.waitForFunction(() => window.Gridhaven && window.Module && Module.calledRun, {timeout: 30000});
  await page.evaluate((t) => Gridhaven.runScript(t), text);
  return waitForScript(page, timeout);
}

test('a level by keyboard buzzes on its turns and its win, holds the screen awake, and asks for no permission', async () => {
  const context = await web.browser.createBrowserContext();
  const {page, log} = await openPhonePage(context, null);
  await recordDeviceCalls(page);
  await page.goto(web.server.url('/?script=/e2e/keyboard_level.script'));
  assert.equal(await waitForScript(page, 120000), 'passed', log.join('\n'));
  const calls = await page.evaluate(() => window.__calls);
  assert.ok(calls.vibrate.filter((ms) => ms === 12).length >= 5, `turn buzzes: ${calls.vibrate}`);
  assert.ok(calls.vibrate.includes(60), `no win buzz: ${calls.vibrate}`);
  assert.ok(calls.wakeLock.includes('screen'), 'the screen was not held awake in the level');
  assert.deepEqual(calls.permissions, []);

  // The status bar takes the colour of the screen in view: the level's section, then the menu's.
  const themeColor = () => page.evaluate(() => document.querySelector('meta[name="theme-color"]').content);
  const inLevel = await themeColor();
  assert.match(inLevel, /^#[0-9a-f]{6}$/);
  // Back on the start screen the lock goes; with vibration off a turn is silent.
  assert.equal(await runScript(page, 'load-scene StartScene\nwait 1\nexpect-scene StartScene\n'), 'passed');
  assert.notEqual(await themeColor(), inLevel, 'the theme colour stayed the level\'s on the start screen');
  assert.ok((await page.evaluate(() => window.__calls.released)) >= 1, 'the wake lock was kept off the level');
  const before = (await page.evaluate(() => window.__calls.vibrate)).length;
  assert.equal(await runScript(page, 'press SettingsButton\nwait 1.5\npress SettingsVibration\npress SettingsClose\n' +
                                     'wait 1\nload-scene Building1\nwait 2\ntap-tile 1 2\nwait 1\n'), 'passed', log.join('\n'));
  assert.equal((await page.evaluate(() => window.__calls.vibrate)).length, before, 'a turn buzzed with vibration off');
  await context.close();
});

test('the page\'s own keys play: Tab and Enter in the menu, the arrows and Space on the board', async () => {
  const context = await web.browser.createBrowserContext();
  const {page, log} = await openPhonePage(context, null);
  await recordDeviceCalls(page);
  await page.goto(web.server.url('/?language=English'));
  await page.waitForFunction(() => Gridhaven.log.some((l) => l.includes('rewarded videos')), {timeout: 30000});
  await new Promise((r) => setTimeout(r, 1500));
  await page.keyboard.press('Tab');
  await new Promise((r) => setTimeout(r, 300));
  assert.equal(await runScript(page, 'expect-focus SettingsButton\n'), 'passed', log.join('\n'));
  await page.keyboard.press('Enter');
  await new Promise((r) => setTimeout(r, 1500));
  assert.equal(await runScript(page, 'expect-shown SettingCanvas\nkey escape\nwait 1\nload-scene Building1\nwait 2\n'),
               'passed', log.join('\n'));
  const before = (await page.evaluate(() => window.__calls.vibrate)).length;
  await page.keyboard.press('ArrowDown');  // shows the cursor on the first tile
  await page.keyboard.press(' ');           // turns it
  await new Promise((r) => setTimeout(r, 500));
  assert.equal((await page.evaluate(() => window.__calls.vibrate)).length, before + 1, 'Space turned no tile');
  await context.close();
});

test('prefers-reduced-motion reaches the game, and changes while it runs', async () => {
  const context = await web.browser.createBrowserContext();
  const {page, log} = await openPhonePage(context, null);
  await page.emulateMediaFeatures([{name: 'prefers-reduced-motion', value: 'reduce'}]);
  await page.goto(web.server.url('/?script=/e2e/reduced_motion.script'));
  assert.equal(await waitForScript(page, 120000), 'passed', log.join('\n'));
  assert.ok(log.some((l) => l.includes('reduced motion on')), log.join('\n'));
  await page.emulateMediaFeatures([{name: 'prefers-reduced-motion', value: 'no-preference'}]);
  await page.waitForFunction(() => Gridhaven.log.some((l) => l.includes('reduced motion off')), {timeout: 10000});
  await context.close();
});

test('the manifest opens the page like an app', async () => {
  const manifest = JSON.parse(fs.readFileSync(path.join(web.dist, 'manifest.webmanifest'), 'utf8'));
  assert.equal(manifest.display, 'fullscreen');
  assert.equal(manifest.orientation, 'portrait');
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/i);
  assert.match(manifest.background_color, /^#[0-9a-f]{6}$/i);
  const html = fs.readFileSync(path.join(web.dist, 'index.html'), 'utf8');
  assert.match(html, /<meta name="theme-color" content="#[0-9a-f]{6}">/i);
});
