// The page's benchmark in headless Chromium (SwiftShader, no GPU): the time from the start of the
// page's load to its first frame, the frame rate of the default scene when every animation frame
// draws it, the time the game's draw takes per frame, and what the page costs to download (each
// file and all of them, as they are and gzip-compressed). Prints a table and writes it to
// QUORVEL_WEB_BENCH_OUT.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { launch, serve, openPage, waitForFirstFrame } = require('./browser');

const pageDir = process.env.QUORVEL_PAGE_DIR;
const out = process.env.QUORVEL_WEB_BENCH_OUT;
const loads = Number(process.env.QUORVEL_BENCH_LOADS || 5);
const seconds = Number(process.env.QUORVEL_BENCH_SECONDS || 5);

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kib = (n) => `${(n / 1024).toFixed(1)} KiB`;

(async () => {
  const server = await serve(pageDir);
  const browser = await launch();
  const lines = [];
  try {
    // Load to first frame, each load in a fresh tab.
    const firstFrame = [];
    for (let i = 0; i < loads; i++) {
      const page = await openPage(browser, server.url);
      await waitForFirstFrame(page);
      firstFrame.push(await page.evaluate(() => Module.quorvelFirstFrameMs));
      await page.close();
    }
    // The default scene drawn on every animation frame, after a second to settle; then the same
    // page only clearing every frame, the baseline of what the host gives any page.
    const rate = async (query) => {
      const page = await openPage(browser, server.url, query);
      await waitForFirstFrame(page);
      await new Promise((r) => setTimeout(r, 1000));
      const sample = () => page.evaluate(() => ({ frames: Module.quorvelFrames, draw: Module.quorvelDrawMs, at: performance.now() }));
      const start = await sample();
      await new Promise((r) => setTimeout(r, seconds * 1000));
      const end = await sample();
      await page.close();
      const frames = end.frames - start.frames;
      return { fps: frames / ((end.at - start.at) / 1000), drawMs: (end.draw - start.draw) / frames };
    };
    const scene = await rate('?everyframe');
    const clear = await rate('?everyframe&clearonly');
    const fps = scene.fps, drawMs = scene.drawMs;
    const files = ['index.html', 'mazerun.js', 'mazerun.wasm', 'mazerun.data'];
    let raw = 0, gz = 0;
    const sizes = files.map((f) => {
      const body = fs.readFileSync(path.join(pageDir, f));
      const zipped = zlib.gzipSync(body, { level: 9 }).length;
      raw += body.length;
      gz += zipped;
      return `${f} ${kib(body.length)} (gzip ${kib(zipped)})`;
    });

    lines.push(`host: ${require('os').cpus().length} cores, load average ${require('os').loadavg().map((l) => l.toFixed(1)).join(' ')}`);
    lines.push(`load to first frame: median ${median(firstFrame).toFixed(0)} ms of ${loads} loads ` +
      `(${firstFrame.map((t) => t.toFixed(0)).join(', ')} ms)`);
    lines.push(`default scene, drawn every animation frame: ${fps.toFixed(1)} frames/s over ${seconds} s`);
    lines.push(`baseline, the page only clearing every frame: ${clear.fps.toFixed(1)} frames/s`);
    lines.push(`game's draw per frame (wasm and WebGL calls): ${drawMs.toFixed(2)} ms`);
    lines.push(`download: ${kib(raw)}, gzip ${kib(gz)}: ${sizes.join(', ')}`);
  } finally {
    await browser.close();
    await server.close();
  }
  const text = lines.join('\n') + '\n';
  process.stdout.write(text);
  if (out) fs.writeFileSync(out, text);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
