// The page's hold on its storage, in headless chromium shaped like a phone:
//   - two tabs of the game on one save: the second offers to play here, the first then
//     writes one last time, stops writing and says so, and nothing it does later reaches
//     the storage;
//   - writes the browser refuses (its quota spent) show the save-failed notice and are
//     tried again; with the database deleted or the site data cleared while the page is
//     open, the next write opens the database afresh; either way the whole data folder is
//     in IndexedDB once writing works, and the next start reads it.
// Screenshots of both notices go to build-web/test-shots/ (next to GRIDHAVEN_DIST).
//
// Environment: GRIDHAVEN_DIST (default build-web/dist), CHROMIUM (default /usr/bin/chromium).
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const {isDeepStrictEqual} = require('util');
const {launchBrowser, openPhonePage, serve, waitForScript, root} = require('./harness');

const dist = path.resolve(root, process.env.GRIDHAVEN_DIST || 'build-web/dist');
const shots = path.join(path.dirname(dist), 'test-shots');
const ADDRESS = '/?no-offline&language=English';
const MUTE_MUSIC = 'press SettingsButton\nwait 1\npress SettingsMusic\nwait 0.5\npress SettingsClose\nwait 1';

let server, browser;

test.before(async () => {
  assert.ok(fs.existsSync(path.join(dist, 'index.html')), `no web build in ${dist} (make web)`);
  fs.mkdirSync(shots, {recursive: true});
  server = await serve(dist);
  browser = await launchBrowser();
});

test.after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

async function gameStarted(page, log) {
  await page.waitForFunction(() => window.Gridhaven && Gridhaven.log.some((l) => l.includes('rewarded videos')),
                             {timeout: 30000, polling: 100})
    .catch(() => assert.fail(`the game did not start:\n${log.join('\n')}`));
}

async function play(page, log, script) {
  assert.ok(await page.evaluate((s) => Gridhaven.runScript(s), script), log.join('\n'));
  assert.equal(await waitForScript(page, 30000), 'passed', log.join('\n'));
}

// Every file IndexedDB holds for the data folder: path -> bytes as an array (folders left out).
function storedFiles(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/data');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve({}); return; }
      const files = {};
      const cursor = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) { db.close(); resolve(files); return; }
        const b = c.value.contents;  // a typed array of any kind (MEMFS may keep signed bytes)
        if (b) files[c.key] = Array.from(new Uint8Array(b.buffer, b.byteOffset, b.byteLength));
        c.continue();
      };
      cursor.onerror = () => reject(cursor.error);
    };
  }));
}

// The files of the page's data folder as the game has them.
function folderFiles(page) {
  return page.evaluate(() => {
    const files = {};
    for (const name of Gridhaven.listFiles('/data')) {
      const p = '/data/' + name;
      if (FS.isFile(FS.stat(p).mode)) files[p] = Array.from(Gridhaven.readFile(p));
    }
    return files;
  });
}

// The music's mute choice in a preferences file's text (1 muted, 0 not, undefined: none).
function musicMuted(prefs) {
  const entry = JSON.parse(prefs).entries.find((e) => e.key === 'bgm_mute');
  return entry && entry.int;
}

function readPrefs(page) {
  return page.evaluate(() => new TextDecoder().decode(Gridhaven.readFile('/data/preferences.json')));
}

function noticeText(page) {
  return page.evaluate(() => {
    const box = document.getElementById('tab-notice');
    if (!box) return null;
    const button = box.querySelector('button');
    return {line: box.querySelector('p').textContent, button: button.hidden ? null : button.textContent};
  });
}

test('a second tab offers to play here; the first then stops writing and says so', async () => {
  const context = await browser.createBrowserContext();
  const {page: first, log: firstLog} = await openPhonePage(context, server.url(ADDRESS));
  await gameStarted(first, firstLog);
  await play(first, firstLog, MUTE_MUSIC);  // a change of the first tab, written
  await first.waitForFunction(() => Gridhaven.saves > 0, {timeout: 10000});

  const {page: second, log: secondLog} = await openPhonePage(context, server.url(ADDRESS));
  await second.waitForSelector('#tab-notice button:not([hidden])', {timeout: 20000})
    .catch(() => assert.fail(`no notice in the second tab:\n${secondLog.join('\n')}`));
  assert.deepEqual(await noticeText(second), {line: 'The game is open in another tab.', button: 'Play here'});
  assert.equal(await second.evaluate(() => !!(window.Module && Module.calledRun)), false, 'the second tab started a game');
  await second.screenshot({path: path.join(shots, 'two-tabs-second.png')});

  await second.click('#tab-notice button');
  await gameStarted(second, secondLog);
  assert.equal(await second.evaluate(() => document.getElementById('tab-notice')), null);
  // The second tab goes on from what the first one wrote last.
  assert.equal(musicMuted(await readPrefs(second)), 1);

  // The first tab says where the game went, holds still and writes nothing more.
  await first.waitForFunction(() => Gridhaven.stopped(), {timeout: 10000});
  const moved = await noticeText(first);
  assert.equal(moved.line, 'The game is now open in another tab. This tab no longer saves your progress.');
  assert.equal(moved.button, 'Play here');
  await first.screenshot({path: path.join(shots, 'two-tabs-first.png')});
  const saves = await first.evaluate(() => Gridhaven.saves);
  await play(first, firstLog, MUTE_MUSIC);  // unmutes, in the first tab's memory only
  assert.equal(musicMuted(await readPrefs(first)), 0);
  await first.evaluate(() => Gridhaven.persist());
  await new Promise((r) => setTimeout(r, 1000));
  assert.equal(await first.evaluate(() => Gridhaven.saves), saves, 'the stopped tab wrote');
  const stored = await storedFiles(second);
  assert.equal(musicMuted(Buffer.from(stored['/data/preferences.json']).toString()), 1,
               'the stopped tab\'s change reached the storage');

  // Its button takes the game back the same way.
  await first.click('#tab-notice button');
  await gameStarted(first, firstLog);
  await second.waitForFunction(() => Gridhaven.stopped(), {timeout: 10000});
  await context.close();
});

test('the notices speak the language the game was played in', async () => {
  const context = await browser.createBrowserContext();
  const {page: first, log} = await openPhonePage(context, server.url('/?no-offline&language=Turkish'));
  await gameStarted(first, log);
  await play(first, log, MUTE_MUSIC);
  await first.waitForFunction(() => Gridhaven.saves > 0, {timeout: 10000});
  const {page: second} = await openPhonePage(context, server.url('/?no-offline'));
  await second.waitForSelector('#tab-notice button:not([hidden])', {timeout: 20000});
  assert.deepEqual(await noticeText(second), {line: 'Oyun başka bir sekmede açık.', button: 'Burada oyna'});
  await context.close();
});

// The quota spent, the database deleted, the site data cleared: each while the game runs.
// (This chromium's DevTools quota override does not reach IndexedDB, so a spent quota is the
// error a full storage gives, QuotaExceededError, thrown by every write of the page.)
const refusals = [
  {
    name: 'the quota spent',
    refuse: (page) => page.evaluate(() => {
      const put = IDBObjectStore.prototype.put;
      window.refusedPut = put;
      IDBObjectStore.prototype.put = function () {
        throw new DOMException('the quota of this site is spent', 'QuotaExceededError');
      };
    }),
    allow: (page) => page.evaluate(() => { IDBObjectStore.prototype.put = window.refusedPut; }),
  },
  {
    name: 'the database deleted',
    refuse: (page, cdp, origin) => cdp.send('IndexedDB.deleteDatabase', {securityOrigin: origin, databaseName: '/data'}),
  },
  {
    name: 'the site data cleared',
    refuse: (page, cdp, origin) => cdp.send('Storage.clearDataForOrigin', {origin, storageTypes: 'all'}),
  },
];

for (const r of refusals) {
  test(`with ${r.name} while playing, the whole data folder is stored again`, async () => {
    const context = await browser.createBrowserContext();
    const {page, log} = await openPhonePage(context, server.url(ADDRESS));
    await gameStarted(page, log);
    await page.waitForFunction(() => Gridhaven.saves > 0, {timeout: 10000});
    const cdp = await page.createCDPSession();
    const origin = new URL(server.url('/')).origin;
    await cdp.send('IndexedDB.enable');
    const saves = await page.evaluate(() => Gridhaven.saves);
    await r.refuse(page, cdp, origin);

    await play(page, log, MUTE_MUSIC);  // a change after the refusal
    if (r.allow) {
      await page.waitForFunction(() => Gridhaven.storeFailing(), {timeout: 20000})
        .catch(() => assert.fail(`the refused write was not seen:\n${log.join('\n')}`));
      await play(page, log, 'wait 0.5\nexpect-shown SaveNotice\nexpect-text SaveNoticeText Your progress could not be saved. The device may be full or not allow writing.');
      await page.screenshot({path: path.join(shots, 'save-failed.png')});
      await r.allow(page);
    }
    // Tried again until it is written, then the storage holds the folder as the game has it.
    await page.waitForFunction((n) => !Gridhaven.storeFailing() && Gridhaven.saves > n, {timeout: 40000}, saves)
      .catch(() => assert.fail(`not written again:\n${log.join('\n')}`));
    // (The game may write again meanwhile: compared until both agree, for a few seconds.)
    let want, stored;
    for (let i = 0; i < 20; ++i) {
      want = await folderFiles(page);
      stored = await storedFiles(page);
      if (isDeepStrictEqual(want, stored)) break;
      await new Promise((res) => setTimeout(res, 500));
    }
    assert.ok(Object.keys(want).includes('/data/state.s'), Object.keys(want).join(' '));
    assert.deepEqual(Object.keys(stored).sort(), Object.keys(want).sort());
    for (const p of Object.keys(want)) assert.ok(isDeepStrictEqual(stored[p], want[p]), `${p} differs from the page's`);

    // And the next start reads it.
    await page.reload();
    await gameStarted(page, log);
    assert.equal(musicMuted(await readPrefs(page)), 1);
    await context.close();
  });
}
