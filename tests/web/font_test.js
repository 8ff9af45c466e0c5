// The page ships its fonts cut to the characters the game draws (scripts/build-web). Both
// faces of build-web/dist/fonts must hold
//   - every character of the texts of assets/Language.xml, read with the browser's own XML
//     parser as the game reads it, and
//   - every character the page drew with them while it played through its screens in
//     every language (texts made by the code too: numbers, counters, dashes).
// The fonts' character maps are read with fonttools' ttx.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const {execFileSync} = require('child_process');
const {launchBrowser, openPhonePage, serve, waitForScript, root} = require('./harness');

const dist = path.resolve(root, process.env.GRIDHAVEN_DIST || 'build-web/dist');
const FACES = ['DejaVuSans.woff2', 'DejaVuSans-Bold.woff2'];

// The screens with the most texts: the start screen and settings, the tutorial level and
// its win panel, the level select, a level with its counter card and counters.
const TOUR = `wait 3
press SettingsButton
wait 1.5
press SettingsClose
wait 0.5
load-scene Building0
wait 2
solve
wait 4
press WinMenuButton
wait 2
load-scene Science33
wait 3
press CounterCardOk
wait 1
`;

function cmap(file) {
  const xml = execFileSync('ttx', ['-q', '-t', 'cmap', '-o', '-', file], {encoding: 'utf8', maxBuffer: 64 << 20});
  return new Set([...xml.matchAll(/<map code="0x([0-9a-f]+)"/gi)].map((m) => parseInt(m[1], 16)));
}

// Characters of `text` (blanks and line breaks aside) that `codes` lacks, as "ä (U+00E4)".
function missing(text, codes) {
  const out = new Set();
  for (const ch of text) {
    const c = ch.codePointAt(0);
    if (c > 0x20 && !codes.has(c)) out.add(`${ch} (U+${c.toString(16).toUpperCase().padStart(4, '0')})`);
  }
  return [...out];
}

let server, browser, faces;

test.before(async () => {
  assert.ok(fs.existsSync(path.join(dist, 'index.html')), `no web build in ${dist} (make web)`);
  faces = FACES.map((f) => ({name: f, codes: cmap(path.join(dist, 'fonts', f))}));
  server = await serve(dist, {extra: {'/font-tour.script': TOUR}});
  browser = await launchBrowser();
});

test.after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

test('the fonts hold every character of the text resource', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const xml = fs.readFileSync(path.join(root, 'assets/Language.xml'), 'utf8');
  const text = await page.evaluate((source) => {
    const doc = new DOMParser().parseFromString(source, 'application/xml');
    if (doc.querySelector('parsererror')) throw new Error('assets/Language.xml is not well-formed');
    return doc.documentElement.textContent;
  }, xml);
  await context.close();
  // Every language is in it (the check is not run on an empty text).
  for (const word of ['Level', 'Уровень', 'Seviye', 'Züge', 'Niveau', 'Nivel', 'Nível', 'Livello']) assert.ok(text.includes(word), `no "${word}" in the text resource`);
  for (const face of faces) assert.deepEqual(missing(text, face.codes), [], `${face.name} lacks these characters`);
});

test('the fonts hold every character drawn in every language', async () => {
  for (const language of ['English', 'Russian', 'Turkish', 'German', 'French', 'Spanish', 'Portuguese', 'Italian']) {
    const context = await browser.createBrowserContext();
    const {page, log} = await openPhonePage(context, null);
    // Every text the page draws on a canvas, with its font.
    await page.evaluateOnNewDocument(() => {
      window.drawnText = {regular: '', bold: ''};
      const fillText = CanvasRenderingContext2D.prototype.fillText;
      CanvasRenderingContext2D.prototype.fillText = function (text, ...rest) {
        window.drawnText[/^bold /.test(this.font) ? 'bold' : 'regular'] += text;
        return fillText.call(this, text, ...rest);
      };
    });
    await page.goto(server.url(`/?no-offline&language=${language}&script=/font-tour.script`));
    assert.equal(await waitForScript(page, 120000), 'passed', log.join('\n'));
    const drawn = await page.evaluate(() => window.drawnText);
    await context.close();
    assert.ok(drawn.regular.length + drawn.bold.length > 200, `${language}: only "${drawn.regular}${drawn.bold}" drawn`);
    if (language === 'Russian') assert.match(drawn.regular + drawn.bold, /[А-я]/, 'no Cyrillic drawn in Russian');
    for (const [face, text] of [[faces[0], drawn.regular], [faces[1], drawn.bold]])
      assert.deepEqual(missing(text, face.codes), [], `${language}: ${face.name} lacks these characters`);
  }
});
