// Headless Chromium for the page's tests and benchmark: Debian's chromium driven by puppeteer-core,
// WebGL through SwiftShader (no GPU), a fresh profile per launch and nothing fetched in the
// background. The page is served from its folder on 127.0.0.1.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { fromReadBack } = require('./pictures');

const chromium = process.env.QUORVEL_CHROMIUM || '/usr/bin/chromium';

async function launch(extraArgs = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvel-chromium-'));
  const args = [
    '--headless=new', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', `--user-data-dir=${profile}`, ...extraArgs,
  ];
  // Chromium's sandbox refuses to run as root; as anyone else it stays on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir: profile });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };

// Serves `dir` on 127.0.0.1 at a free port; resolves to { url, close, bytesSent }.
function serve(dir) {
  let bytesSent = 0;
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(dir, name === '/' ? 'index.html' : path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
    if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const body = fs.readFileSync(file);
    bytesSent += body.length;
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    res.end(body);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        // The browser keeps its connections open; closing waits for none of them.
        close: () => new Promise((r) => {
          server.close(r);
          server.closeAllConnections();
        }),
        bytesSent: () => bytesSent,
      });
    });
  });
}

// Opens the page at `query` in a window of width x height and waits for its first frame (the page
// marks its body when the game's first frame is drawn).
async function openPage(browser, url, query = '', width = 800, height = 600) {
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  page.consoleLines = [];
  page.on('console', (m) => page.consoleLines.push(m.text()));
  page.on('pageerror', (e) => page.consoleLines.push(`page error: ${e.message}`));
  await page.goto(url + query);
  return page;
}

async function waitForFirstFrame(page, timeout = 60000) {
  await page.waitForSelector('body[data-frame="shown"]', { timeout });
}

// Draws a frame and reads it back through the page's test hook: a picture, top row first.
async function readBack(page) {
  const shot = await page.evaluate(() => {
    Module._quorvelShoot();
    const s = Module.quorvelShot;
    let text = '';
    for (let i = 0; i < s.rgba.length; i += 0x8000) text += String.fromCharCode.apply(null, s.rgba.subarray(i, i + 0x8000));
    return { width: s.width, height: s.height, rgba: btoa(text) };
  });
  return fromReadBack({ width: shot.width, height: shot.height, rgba: Buffer.from(shot.rgba, 'base64') });
}

module.exports = { launch, serve, openPage, waitForFirstFrame, readBack };
