// Prints every character the page's font must have, for the font subset of the web
// build (scripts/build-web): the texts of assets/Language.xml, every character outside
// ASCII in the string literals of the game's code (numbers and ASCII are kept whole),
// and whole blocks kept for languages and names still to come.
//
//   node platform/web/page/font-text.js ROOT > chars.txt
'use strict';

const fs = require('fs');
const path = require('path');

const root = path.resolve(process.argv[2] || path.join(__dirname, '../../..'));

// Blocks kept whole: printable ASCII, Latin-1 Supplement and Latin Extended-A (the
// Latin languages), the Cyrillic letters of Russian, Ukrainian and Belarusian (a
// planet's name is typed in the player's own letters), and the common punctuation.
const BLOCKS = [[0x20, 0x7e], [0xa0, 0x17f], [0x400, 0x45f], [0x2010, 0x2027], [0x2030, 0x203a]];

// The folders of the game that the web build compiles (platform/web/CMakeLists.txt).
const CODE_DIRS = ['platform', 'board', 'progress', 'menus', 'dialogs', 'localization', 'audio', 'services', 'flow',
                   'scenes', 'art', 'app'];

const ENTITIES = {amp: '&', lt: '<', gt: '>', quot: '"', apos: "'"};

// The characters of an XML file's text and attribute values, entities decoded.
function xmlText(xml) {
  const plain = xml.replace(/<!--[\s\S]*?-->/g, ' ').replace(/<\?[\s\S]*?\?>/g, ' ');
  const parts = [];
  plain.replace(/>([^<]*)</g, (_, text) => parts.push(text));
  plain.replace(/"([^"]*)"/g, (_, value) => parts.push(value));
  return parts.join(' ').replace(/&(#x[0-9a-f]+|#[0-9]+|[a-z]+);/gi, (m, e) => {
    if (e[0] !== '#') return ENTITIES[e] ?? m;
    return String.fromCodePoint(e[1] === 'x' || e[1] === 'X' ? parseInt(e.slice(2), 16) : parseInt(e.slice(1), 10));
  });
}

// Characters outside ASCII in the string literals of C++ code: written as they are or
// as \u / \U escapes.
function literalText(code) {
  const out = [];
  const literal = /(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"/g;
  for (const m of code.matchAll(literal)) {
    const body = m[1].replace(/\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})/g,
                              (_, a, b) => String.fromCodePoint(parseInt(a || b, 16)));
    for (const ch of body) if (ch.codePointAt(0) > 0x7e) out.push(ch);
  }
  return out.join('');
}

function codeFiles(dir) {
  const files = [];
  if (!fs.existsSync(dir)) return files;
  for (const e of fs.readdirSync(dir, {withFileTypes: true})) {
    const p = path.join(dir, e.name);
    if (e.isDirectory()) files.push(...codeFiles(p));
    else if (/\.(cpp|h)$/.test(e.name)) files.push(p);
  }
  return files;
}

function fontText(rootDir) {
  const chars = new Set();
  for (const [from, to] of BLOCKS)
    for (let c = from; c <= to; ++c) chars.add(String.fromCodePoint(c));
  for (const ch of xmlText(fs.readFileSync(path.join(rootDir, 'assets/Language.xml'), 'utf8'))) chars.add(ch);
  for (const dir of CODE_DIRS)
    for (const file of codeFiles(path.join(rootDir, dir)))
      for (const ch of literalText(fs.readFileSync(file, 'utf8'))) chars.add(ch);
  // Line breaks and tabs are laid out, not drawn.
  return [...chars].filter((ch) => ch.codePointAt(0) >= 0x20 && ch !== '\u007f').sort().join('');
}

if (require.main === module) process.stdout.write(fontText(root) + '\n');

module.exports = {fontText, xmlText, literalText};
