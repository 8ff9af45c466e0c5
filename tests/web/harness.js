// What the browser test and the web benchmark share: a static server for the built
// page (and tests/e2e under /e2e/) on the loopback address, headless chromium with a
// phone-shaped page, reading a PNG screenshot, waiting for a script in the page.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '../..');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.ttf': 'font/ttf', '.woff2': 'font/woff2', '.svg': 'image/svg+xml', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json', '.script': 'text/plain; charset=utf-8',
};

// Serves `dist` at / and tests/e2e at /e2e/, nothing outside them, plus `extra` (path ->
// text); `gzip` compresses what it sends (as a static host would). Resolves to
// {url(path), close(), bytesSent}.
function serve(dist, {gzip = false, extra = {}} = {}) {
  const folders = [['/e2e/', path.join(root, 'tests/e2e')], ['/', dist]];
  const stats = {bytesSent: 0};
  const server = http.createServer((req, res) => {
    let pathname;
    try {
      pathname = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    if (pathname.endsWith('/')) pathname += 'index.html';
    if (Object.hasOwn(extra, pathname)) {
      res.writeHead(200, {'content-type': TYPES['.script']}).end(extra[pathname]);
      return;
    }
    const [prefix, base] = folders.find(([p]) => pathname.startsWith(p));
    const file = path.resolve(base, '.' + pathname.slice(prefix.length - 1));
    if (!file.startsWith(base + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, body) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      const headers = {'content-type': TYPES[path.extname(file)] || 'application/octet-stream', 'cache-control': 'no-cache'};
      if (gzip && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        body = zlib.gzipSync(body, {level: 9});
        headers['content-encoding'] = 'gzip';
      }
      stats.bytesSent += body.length;
      res.writeHead(200, headers).end(body);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      const port = server.address().port;
      resolve(Object.assign(stats, {
        url: (p) => `http://127.0.0.1:${port}${p}`,
        close: () => {
          server.close();
          server.closeAllConnections();
        },
      }));
    });
  });
}

function launchBrowser() {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-dev-shm-usage', '--autoplay-policy=no-user-gesture-required'],
  });
}

const PHONE = {
  viewport: {width: 412, height: 915, deviceScaleFactor: 1, isMobile: true, hasTouch: true},
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36',
};

// A page in `context` shaped like a phone, at `url`; `log` gathers its console lines.
async function openPhonePage(context, url, {viewport} = {}) {
  const page = await context.newPage();
  await page.emulate(viewport ? {...PHONE, viewport: {...PHONE.viewport, ...viewport}} : PHONE);
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('page error: ' + e.message));
  if (url) await page.goto(url);
  return {page, log};
}

// Waits until the page's script has ended; its state ("passed" or "failed: ...").
async function waitForScript(page, timeout) {
  await page.waitForFunction(() => window.Gridhaven && window.Module && Module.calledRun &&
                                   !['none', 'running'].includes(Gridhaven.scriptState()),
                             {timeout, polling: 250});
  return page.evaluate(() => Gridhaven.scriptState());
}

// An 8-bit RGB or RGBA, non-interlaced PNG (what chromium's screenshots are) as RGBA.
function decodePng(buf) {
  let pos = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), kind = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (kind === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      type = data[9];
      if (data[8] !== 8 || (type !== 2 && type !== 6) || data[12] !== 0) throw new Error('unexpected PNG form');
    } else if (kind === 'IDAT') {
      idat.push(data);
    }
    pos += 12 + len;
  }
  const ch = type === 6 ? 4 : 3, stride = width * ch;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const out = Buffer.alloc(width * height * 4);
  const prev = Buffer.alloc(stride), cur = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const f = raw[y * (stride + 1)];
    for (let i = 0; i < stride; ++i) {
      const x = raw[y * (stride + 1) + 1 + i];
      const a = i >= ch ? cur[i - ch] : 0, b = prev[i], c = i >= ch ? prev[i - ch] : 0;
      let p = 0;
      if (f === 1) p = a;
      else if (f === 2) p = b;
      else if (f === 3) p = (a + b) >> 1;
      else if (f === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      cur[i] = (x + p) & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      out[(y * width + x) * 4] = cur[x * ch];
      out[(y * width + x) * 4 + 1] = cur[x * ch + 1];
      out[(y * width + x) * 4 + 2] = cur[x * ch + 2];
      out[(y * width + x) * 4 + 3] = ch === 4 ? cur[x * ch + 3] : 255;
    }
    cur.copy(prev);
  }
  return {width, height, pixels: out};
}

// For one test file: the built page (GRIDHAVEN_DIST, default build-web/dist) served and a
// browser launched before its tests, both closed after them. The returned object's `server`
// and `browser` are set once the tests run.
function useWebBuild() {
  const test = require('node:test');
  const assert = require('node:assert/strict');
  const web = {dist: path.resolve(root, process.env.GRIDHAVEN_DIST || 'build-web/dist'), server: null, browser: null};
  test.before(async () => {
    assert.ok(fs.existsSync(path.join(web.dist, 'index.html')), `no web build in ${web.dist} (make web)`);
    web.server = await serve(web.dist);
    web.browser = await launchBrowser();
  });
  test.after(async () => {
    if (web.browser) await web.browser.close();
    if (web.server) web.server.close();
  });
  return web;
}

module.exports = {root, serve, launchBrowser, openPhonePage, waitForScript, decodePng, useWebBuild};
