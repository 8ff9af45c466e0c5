// Writes the page's icons (icon.svg, icon-192.png, icon-512.png) into the folder given:
// a tile of the game with a closed circuit on it. Run by scripts/build-web with node.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const out = process.argv[2];
if (!out) throw new Error('usage: node make-icons.js FOLDER');

const BG = [16, 24, 32], TILE = [34, 52, 70], WIRE = [255, 196, 64];

// Coverage of the icon's shapes at (x, y) in a unit square, with a soft edge of `e`.
function shade(x, y, e) {
  const inBox = (cx, cy, hw, hh, r) => {
    const qx = Math.abs(x - cx) - hw + r, qy = Math.abs(y - cy) - hh + r;
    const d = Math.hypot(Math.max(qx, 0), Math.max(qy, 0)) + Math.min(Math.max(qx, qy), 0) - r;
    return Math.min(1, Math.max(0, 0.5 - d / e));
  };
  const ring = Math.min(1, Math.max(0, 0.5 - (Math.abs(Math.hypot(x - 0.5, y - 0.5) - 0.2) - 0.045) / e));
  const bars = Math.max(inBox(0.5, 0.16, 0.045, 0.16, 0.02), inBox(0.5, 0.84, 0.045, 0.16, 0.02),
                        inBox(0.16, 0.5, 0.16, 0.045, 0.02), inBox(0.84, 0.5, 0.16, 0.045, 0.02));
  const tile = inBox(0.5, 0.5, 0.44, 0.44, 0.1);
  return {tile, wire: Math.max(ring, bars) * tile};
}

// An opaque RGB picture, packed hard: the page sends the icons on a fresh load.
function png(size) {
  // The picture has a few hundred colours at most: indexed by a palette when they fit in
  // one (a byte a pixel, the same pixels), as RGB otherwise.
  const rgb = [];
  for (let y = 0; y < size; ++y)
    for (let x = 0; x < size; ++x) {
      const {tile, wire} = shade((x + 0.5) / size, (y + 0.5) / size, 1.5 / size);
      for (let c = 0; c < 3; ++c) {
        const base = BG[c] + (TILE[c] - BG[c]) * tile;
        rgb.push(Math.round(base + (WIRE[c] - base) * wire));
      }
    }
  const colours = new Map();
  for (let i = 0; i < rgb.length && colours.size <= 256; i += 3) {
    const key = (rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2];
    if (!colours.has(key)) colours.set(key, colours.size);
  }
  const indexed = colours.size <= 256;
  const bytesPerPixel = indexed ? 1 : 3;
  const stride = size * bytesPerPixel + 1;  // each row: its filter byte (none), then the pixels
  const raw = Buffer.alloc(stride * size);
  for (let p = 0; p < size * size; ++p) {
    const at = Math.floor(p / size) * stride + 1 + (p % size) * bytesPerPixel;
    if (indexed) raw[at] = colours.get((rgb[3 * p] << 16) | (rgb[3 * p + 1] << 8) | rgb[3 * p + 2]);
    else raw.set(rgb.slice(3 * p, 3 * p + 3), at);
  }
  const palette = Buffer.alloc(colours.size * 3);
  for (const [key, index] of colours) palette.set([key >> 16, (key >> 8) & 0xff, key & 0xff], index * 3);
  const crcTable = Array.from({length: 256}, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (buf) => {
    let c = 0xffffffff;
    for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const len = Buffer.alloc(4);
    len.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc(body));
    return Buffer.concat([len, body, sum]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(size, 0);
  ihdr.writeUInt32BE(size, 4);
  ihdr.set([8, indexed ? 3 : 2, 0, 0, 0], 8);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr),
                        ...(indexed ? [chunk('PLTE', palette)] : []),
                        chunk('IDAT', zlib.deflateSync(raw, {level: 9})), chunk('IEND', Buffer.alloc(0))]);
}

const hex = (c) => '#' + c.map((v) => v.toString(16).padStart(2, '0')).join('');
const svg = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
<rect width="100" height="100" fill="${hex(BG)}"/>
<rect x="6" y="6" width="88" height="88" rx="10" fill="${hex(TILE)}"/>
<g fill="${hex(WIRE)}"><rect x="45.5" y="6" width="9" height="32" rx="2"/><rect x="45.5" y="62" width="9" height="32" rx="2"/>
<rect x="6" y="45.5" width="32" height="9" rx="2"/><rect x="62" y="45.5" width="32" height="9" rx="2"/></g>
<circle cx="50" cy="50" r="20" fill="none" stroke="${hex(WIRE)}" stroke-width="9"/>
</svg>
`;
fs.mkdirSync(out, {recursive: true});
fs.writeFileSync(path.join(out, 'icon.svg'), svg);
for (const size of [192, 512]) fs.writeFileSync(path.join(out, `icon-${size}.png`), png(size));
