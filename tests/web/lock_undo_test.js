// Lock and undo in the web page, by touch and by mouse: a long press locks a tile and taps then
// leave it as it lies, a right click unlocks it, and the undo button takes back a turn.
//
// Environment: GRIDHAVEN_DIST (default build-web/dist), CHROMIUM (default /usr/bin/chromium).
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const {openPhonePage, waitForScript, root, useWebBuild} = require('./harness');

const web = useWebBuild();

// The angle a tile of Building5 starts at, from its level file.
function startAngle(row, column) {
  const level = JSON.parse(fs.readFileSync(path.join(root, 'assets/levels/Building5.json'), 'utf8'));
  return level.tiles.find((t) => t.indexRow === row && t.indexColumn === column).angle;
}

test('a long press locks a tile, a right click unlocks it, and undo takes a turn back', async () => {
  const context = await web.browser.createBrowserContext();
  const {page, log} = await openPhonePage(context, web.server.url('/?language=English'));
  const script = async (text) => {
    assert.ok(await page.evaluate((t) => Gridhaven.runScript(t), text), text);
    assert.equal(await waitForScript(page, 30000), 'passed', `${text}\n${log.join('\n')}`);
  };
  const settle = () => new Promise((r) => setTimeout(r, 900));
  await page.waitForFunction(() => window.Module && Module.calledRun, {timeout: 20000});
  await script('wait 3\nload-scene Building5\nwait 2');
  const tile = await page.evaluate(() => Gridhaven.tilePoint(1, 0));
  assert.ok(tile, 'no tile at row 1, column 0');
  const angle = startAngle(1, 0);

  // A long press by touch locks it; a tap then turns nothing.
  const touch = await page.target().createCDPSession();
  const finger = (type) => touch.send('Input.dispatchTouchEvent', {type, touchPoints: type === 'touchEnd' ? [] : [{x: tile.x, y: tile.y}]});
  await finger('touchStart');
  await new Promise((r) => setTimeout(r, 700));
  await finger('touchEnd');
  await settle();
  await script('expect-tile 1 0 locked');
  await page.touchscreen.tap(tile.x, tile.y);
  await settle();
  await script(`expect-tile 1 0 ${angle}`);

  // A right click unlocks it; a tap by mouse turns it; the undo button turns it back.
  await page.mouse.click(tile.x, tile.y, {button: 'right'});
  await settle();
  await script('expect-tile 1 0 unlocked');
  await page.mouse.click(tile.x, tile.y);
  await settle();
  await script(`expect-tile 1 0 ${(angle + 270) % 360}`);
  const undo = await page.evaluate(() => Gridhaven.buttonPoint('UndoButton'));
  assert.ok(undo, 'no UndoButton on the level bar');
  await page.touchscreen.tap(undo.x, undo.y);
  await settle();
  await script(`expect-tile 1 0 ${angle}`);
  await context.close();
});
