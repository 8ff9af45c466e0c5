// Puzzle codes in the web page, in headless chromium shaped like a phone:
//   - ?puzzle=CODE opens free play with the board the code names, the same board byte for byte as
//     the native generator makes (`levelgen --puzzle CODE`), for a table of codes of every size
//     free play offers, wrapping and not, and the extremes a code may name;
//   - a bad code is named in the log and the start screen comes up;
//   - ?today=DATE sets the date the day's puzzle is chosen by; one that is no date is left out.
//
// Environment: as browser_test.js (GRIDHAVEN_DIST, CHROMIUM); GRIDHAVEN_LEVELGEN the native
// levelgen (default: beside GRIDHAVEN_NATIVE, else build/levelgen).
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const {execFileSync} = require('child_process');
const {launchBrowser, openPhonePage, serve, waitForScript, root} = require('./harness');

const dist = path.resolve(root, process.env.GRIDHAVEN_DIST || 'build-web/dist');
const levelgen = process.env.GRIDHAVEN_LEVELGEN ||
  (process.env.GRIDHAVEN_NATIVE ? path.join(path.dirname(process.env.GRIDHAVEN_NATIVE), 'levelgen')
                                : path.join(root, 'build/levelgen'));

const CODES = ['5x5-22222V', '7x7w-22EV9U', '9x9-ZZZZZ9', '9x9w-222U44', '8x12-226EV5', '10x14w-25D3TQ',
               '16x4w-22232C', '4x16-34KM4H'];

let server, browser;

test.before(async () => {
  assert.ok(fs.existsSync(path.join(dist, 'index.html')), `no web build in ${dist} (make web)`);
  assert.ok(fs.existsSync(levelgen), `no native levelgen at ${levelgen}`);
  server = await serve(dist);
  browser = await launchBrowser();
});

test.after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// The page's puzzle in play: the generator's line for its code and the board in play, once the
// puzzle scene is up.
async function puzzleBoard(page) {
  await page.waitForFunction(() => window.Module && Module.calledRun &&
                                   Module.ccall('gh_web_puzzle_board', 'string', [], []) !== '',
                             {timeout: 60000, polling: 250});
  return page.evaluate(() => Module.ccall('gh_web_puzzle_board', 'string', [], []));
}

async function runScript(page, text) {
  await page.evaluate((t) => Gridhaven.runScript(t), text);
  return waitForScript(page, 60000);
}

test('a code makes the same board in the page as the native generator', async () => {
  const context = await browser.createBrowserContext();
  for (const code of CODES) {
    const native = execFileSync(levelgen, ['--puzzle', code], {encoding: 'utf8'});
    const {page, log} = await openPhonePage(context, server.url(`/?language=English&puzzle=${code}`));
    const [made, inPlay] = (await puzzleBoard(page)).split('\n');
    assert.equal(made + '\n', native, `${code}: the page's generator made another board\n${log.join('\n')}`);
    // The board in play is that board, its source turned to angle 0 as every level's is.
    const [size, cells, source] = made.split(':');
    const [playSize, playCells, playSource] = inPlay.split(':');
    assert.equal(playSize, size, code);
    assert.equal(playSource, source, code);
    assert.equal(playCells.length, cells.length, code);
    for (let i = 0; i < cells.length; ++i)
      if (i !== Number(source)) assert.equal(playCells[i], cells[i], `${code}: cell ${i}`);
    assert.equal(await runScript(page, `wait 0.5\nexpect-scene Puzzle\nexpect-text PuzzleCodeText Code ${code}\n`), 'passed',
                 log.join('\n'));
    await page.close();
  }
  await context.close();
});

test('a bad code leads to the start screen, and ?today= chooses the day\'s puzzle', async () => {
  const context = await browser.createBrowserContext();
  const {page, log} = await openPhonePage(context, server.url('/?language=English&puzzle=9x9-22222W&today=2027-01-03'));
  await page.waitForFunction(() => window.Module && Module.calledRun, {timeout: 30000});
  assert.equal(await runScript(page, 'wait 3.5\nexpect-scene StartScene\npress DailyButton\nwait 1\n' +
                                     'expect-scene Puzzle\nexpect-text PuzzleTitle Puzzle of the day 2027-01-03\n'),
               'passed', log.join('\n'));
  assert.ok(log.some((l) => l.includes("'9x9-22222W' is not a puzzle code")), log.join('\n'));
  // A Sunday: the day's board wraps, as its code says.
  assert.match(await puzzleBoard(page), /^9x9w:/);
  await context.close();
});

test('a ?today= that is no date is left out, and the game starts', async () => {
  const context = await browser.createBrowserContext();
  const {page, log} = await openPhonePage(context, server.url('/?language=English&today=2027-02-30'));
  await page.waitForFunction(() => window.Module && Module.calledRun, {timeout: 30000});
  assert.equal(await runScript(page, 'wait 3.5\nexpect-scene StartScene\n'), 'passed', log.join('\n'));
  await context.close();
});
