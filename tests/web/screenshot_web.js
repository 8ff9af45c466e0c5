// The README's picture of the web page: docs/screenshots.script played in the page in
// headless chromium shaped like a phone, then the page as the browser shows it written
// to docs/screenshots/web-phone.png. Run after make web: node tests/web/screenshot_web.js
'use strict';

const fs = require('fs');
const path = require('path');
const {launchBrowser, openPhonePage, serve, waitForScript, root} = require('./harness');

(async () => {
  const dist = path.resolve(root, process.env.GRIDHAVEN_DIST || 'build-web/dist');
  const script = fs.readFileSync(path.join(root, 'docs/screenshots.script'), 'utf8');
  const server = await serve(dist, {extra: {'/screenshots.script': script}});
  const browser = await launchBrowser();
  try {
    const context = await browser.createBrowserContext();
    const {page, log} = await openPhonePage(context, server.url('/?no-offline&language=English&script=/screenshots.script'));
    const state = await waitForScript(page, 120000);
    if (state !== 'passed') throw new Error(`${state}\n${log.join('\n')}`);
    const out = path.join(root, 'docs/screenshots/web-phone.png');
    await page.screenshot({path: out, type: 'png'});
    console.log(`screenshot: ${path.relative(root, out)}`);
  } finally {
    await browser.close();
    server.close();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
