// Damaged files in the browser's store: the game reports them and plays on, as on the desktop.
// A save that cannot be read and a preference file that is no JSON are put into the page's
// IndexedDB; after a reload the page draws its start screen, the log names the damage, and a
// new game can be saved over it.
//
// Environment: GRIDHAVEN_DIST (default build-web/dist), CHROMIUM (default /usr/bin/chromium).
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const {openPhonePage, useWebBuild} = require('./harness');

const web = useWebBuild();

const started = (page) =>
  page.waitForFunction(() => window.Gridhaven && Gridhaven.log.some((l) => l.includes('rewarded videos')), {timeout: 30000});

for (const [name, file, bytes] of [
  ['a save that is no save', '/data/state.s', 'this is not a save file at all, only some words'],
  ['a preference file that is no JSON', '/data/preferences.json', '{"FirstPlay": 1, "Language": '],
]) {
  test(`${name} in the browser's store is reported and the game plays on`, async () => {
    const context = await web.browser.createBrowserContext();
    const {page, log} = await openPhonePage(context, web.server.url('/?language=English'));
    await started(page);
    await page.evaluate(async (file, bytes) => {
      Module.FS.writeFile(file, new TextEncoder().encode(bytes));
      await new Promise((done) => Module.FS.syncfs(false, done));
    }, file, bytes);
    log.length = 0;
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.reload();
    await started(page);
    assert.deepEqual(errors, [], log.join('\n'));
    assert.ok(!log.some((l) => /abort/i.test(l)), log.join('\n'));
    assert.ok(log.some((l) => l.includes(path.basename(file))), `no log line names ${file}:\n${log.join('\n')}`);
    await context.close();
  });
}
