// Pictures of the page's tests: PPM files (the desktop run's frames, top row first), the page's
// read-back turned the same way, PNG output for looking at them, and the measure the tests bound:
// the share of pixels whose largest channel difference exceeds a threshold.
'use strict';
const fs = require('fs');
const zlib = require('zlib');

function readPpm(path) {
  const data = fs.readFileSync(path);
  // Header: P6, width, height, 255, each followed by one whitespace byte.
  const fields = [];
  let at = 0;
  while (fields.length < 4) {
    while (/\s/.test(String.fromCharCode(data[at]))) at++;
    let start = at;
    while (!/\s/.test(String.fromCharCode(data[at]))) at++;
    fields.push(data.toString('latin1', start, at));
  }
  at++;
  if (fields[0] !== 'P6' || fields[3] !== '255') throw new Error(`${path}: not a binary 8-bit PPM`);
  const width = Number(fields[1]), height = Number(fields[2]);
  const rgb = data.subarray(at, at + width * height * 3);
  if (rgb.length !== width * height * 3) throw new Error(`${path}: short pixel data`);
  return { width, height, rgb };
}

// The page's read-back: RGBA, bottom row first.
function fromReadBack(shot) {
  const { width, height } = shot;
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; y++) {
    const src = (height - 1 - y) * width * 4;
    for (let x = 0; x < width; x++) {
      rgb[(y * width + x) * 3] = shot.rgba[src + x * 4];
      rgb[(y * width + x) * 3 + 1] = shot.rgba[src + x * 4 + 1];
      rgb[(y * width + x) * 3 + 2] = shot.rgba[src + x * 4 + 2];
    }
  }
  return { width, height, rgb };
}

// Share of pixels (0..1) where some channel differs by more than `threshold`, and the map of them.
function differingShare(a, b, threshold) {
  if (a.width !== b.width || a.height !== b.height)
    throw new Error(`sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  const n = a.width * a.height;
  const map = Buffer.alloc(n * 3);
  let count = 0;
  for (let i = 0; i < n; i++) {
    let d = 0;
    for (let k = 0; k < 3; k++) d = Math.max(d, Math.abs(a.rgb[i * 3 + k] - b.rgb[i * 3 + k]));
    if (d > threshold) {
      count++;
      map[i * 3] = 255;
    } else {
      map[i * 3 + 1] = a.rgb[i * 3 + 1] >> 2;
    }
  }
  return { share: count / n, map: { width: a.width, height: a.height, rgb: map } };
}

function writePpm(path, picture) {
  fs.writeFileSync(path, Buffer.concat([Buffer.from(`P6\n${picture.width} ${picture.height}\n255\n`), picture.rgb]));
}

// A plain RGB PNG (for the README and for looking at differences).
function writePng(path, picture) {
  const { width, height, rgb } = picture;
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; y++) rgb.copy(raw, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (buf) => {
    let c = 0xffffffff;
    for (const byte of buf) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, body) => {
    const len = Buffer.alloc(4);
    len.writeUInt32BE(body.length);
    const tb = Buffer.concat([Buffer.from(type), body]);
    const c = Buffer.alloc(4);
    c.writeUInt32BE(crc(tb));
    return Buffer.concat([len, tb, c]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 2;
  fs.writeFileSync(path, Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header), chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0)),
  ]));
}

module.exports = { readPpm, fromReadBack, differingShare, writePpm, writePng };

// The RGB pixels of an 8-bit, non-interlaced RGB or RGBA PNG (what the browser's screenshots are).
function readPng(buffer) {
  let at = 8;
  let width = 0, height = 0, channels = 0;
  const idat = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('latin1', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0 || (body[9] !== 2 && body[9] !== 6))
        throw new Error('only 8-bit, non-interlaced RGB or RGBA PNG');
      channels = body[9] === 2 ? 3 : 4;
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let i = 0; i < stride; i++) {
      const x = raw[y * (stride + 1) + 1 + i];
      const a = i >= channels ? pixels[y * stride + i - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const c = y > 0 && i >= channels ? pixels[(y - 1) * stride + i - channels] : 0;
      let v;
      if (filter === 0) v = x;
      else if (filter === 1) v = x + a;
      else if (filter === 2) v = x + b;
      else if (filter === 3) v = x + ((a + b) >> 1);
      else {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v = x + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
      }
      pixels[y * stride + i] = v & 0xff;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; i++) pixels.copy(rgb, i * 3, i * channels, i * channels + 3);
  return { width, height, rgb };
}

// Share of pixels brighter than black (any channel above `level`).
function litShare(picture, level = 16) {
  let lit = 0;
  const n = picture.width * picture.height;
  for (let i = 0; i < n; i++)
    if (Math.max(picture.rgb[i * 3], picture.rgb[i * 3 + 1], picture.rgb[i * 3 + 2]) > level) lit++;
  return lit / n;
}

module.exports.readPng = readPng;
module.exports.litShare = litShare;
