// The web page's tests (scripts/test-web.sh runs them with `node --test`): the page starts and shows
// its first frame, keys and a right-button drag change its picture, its pictures at the states of
// states.js match the desktop's mazerun (Mesa on Xvfb, driven through the same steps by
// fixed_clock.c) within the bound, ESC ends the game, and without WebGL the page says so.
'use strict';
const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { after, before, describe, test } = require('node:test');

const { launch, serve, openPage, waitForFirstFrame, readBack } = require('./browser');
const pictures = require('./pictures');
const { states, twinStates, twinPerspectiveOrigin, desktopScript, playInPage } = require('./states');

const env = (name) => {
  const v = process.env[name];
  if (!v) throw new Error(`${name} is not set (scripts/test-web.sh sets it)`);
  return v;
};
const pageDir = env('QUORVEL_PAGE_DIR');
const outDir = env('QUORVEL_WEB_TEST_OUT');

// The bound of the pictures: at most 2% of the pixels may differ by more than 48 of 255 in a channel.
const threshold = 48;
const bound = 0.02;

let server, browser;
before(async () => {
  server = await serve(pageDir);
  browser = await launch();
});
after(async () => {
  await browser.close();
  await server.close();
});

// Screenshot of what the browser shows (not a frame drawn for the test).
async function screenshot(page) {
  return pictures.readPng(Buffer.from(await page.screenshot({ type: 'png' })));
}

async function framesShown(page) {
  return page.evaluate(() => Module.quorvelFrames || 0);
}

async function waitForFramesAfter(page, count, more = 2) {
  await page.waitForFunction((n) => (Module.quorvelFrames || 0) >= n, { timeout: 20000 }, count + more);
}

describe('the page on the browser clock', () => {
  test('starts and shows its first frame: the maze, lit, on a black sky', async () => {
    const page = await openPage(browser, server.url);
    await waitForFirstFrame(page);
    const shown = await screenshot(page);
    pictures.writePng(path.join(outDir, 'first-frame.png'), shown);
    // The floor and walls fill the lower two thirds; the sky above them is black.
    const lower = { ...shown, height: 300, rgb: shown.rgb.subarray(300 * 800 * 3) };
    const sky = { ...shown, height: 40, rgb: shown.rgb.subarray(0, 40 * 800 * 3) };
    assert.ok(pictures.litShare(lower) > 0.9, `lower half lit: ${pictures.litShare(lower)}`);
    assert.ok(pictures.litShare(sky) < 0.05, `sky lit: ${pictures.litShare(sky)}`);
    assert.strictEqual(await page.$eval('#line', (e) => getComputedStyle(e).display), 'none');
    await page.close();
  });

  test('keys and a right-button drag change the picture as the game goes on', async () => {
    const page = await openPage(browser, server.url);
    await waitForFirstFrame(page);
    const changedBy = async (act) => {
      const before = await screenshot(page);
      const frames = await framesShown(page);
      await act();
      await waitForFramesAfter(page, await framesShown(page));
      assert.ok((await framesShown(page)) > frames);
      return pictures.differingShare(before, await screenshot(page), threshold).share;
    };
    // Walking forward for a moment moves the whole view.
    const walked = await changedBy(async () => {
      await page.keyboard.down('ArrowUp');
      await new Promise((r) => setTimeout(r, 700));
      await page.keyboard.up('ArrowUp');
    });
    assert.ok(walked > 0.1, `walking changed ${walked}`);
    // A drag to the right turns the view (one degree a pixel).
    const dragged = await changedBy(async () => {
      await page.mouse.move(400, 300);
      await page.mouse.down({ button: 'right' });
      await page.mouse.move(460, 300, { steps: 3 });
      await page.mouse.up({ button: 'right' });
    });
    assert.ok(dragged > 0.1, `dragging changed ${dragged}`);
    // W draws the scene as wires on black.
    await changedBy(() => page.keyboard.press('w'));
    const wires = await screenshot(page);
    assert.ok(pictures.litShare(wires) < 0.3, `wireframe lit share ${pictures.litShare(wires)}`);
    await page.close();
  });

  test("follows the browser window's size as the desktop follows its window's", async () => {
    const page = await openPage(browser, server.url);
    await waitForFirstFrame(page);
    await page.setViewport({ width: 640, height: 360 });
    await waitForFramesAfter(page, await framesShown(page));
    const shown = await screenshot(page);
    assert.deepStrictEqual([shown.width, shown.height], [640, 360]);
    // The whole view in the new size: black sky on top, the floor at the bottom. A frame still
    // drawn for 800x600 would show its middle rows at the top instead.
    const rows = (y0, n) => ({ ...shown, height: n, rgb: shown.rgb.subarray(y0 * 640 * 3, (y0 + n) * 640 * 3) });
    assert.ok(pictures.litShare(rows(0, 20)) < 0.05, `top rows lit: ${pictures.litShare(rows(0, 20))}`);
    assert.ok(pictures.litShare(rows(300, 60)) > 0.9, `bottom rows lit: ${pictures.litShare(rows(300, 60))}`);
    await page.close();
  });

  test('ESC ends the game and the page says so in one line', async () => {
    const page = await openPage(browser, server.url);
    await waitForFirstFrame(page);
    await page.keyboard.press('Escape');
    await page.waitForSelector('body[data-ended]', { timeout: 10000 });
    assert.strictEqual(await page.$eval('body', (b) => b.dataset.ended), '1');
    assert.strictEqual(await page.$eval('#line', (e) => e.textContent),
      'The game has ended. Reload the page to play again.');
    // The game is over: no more frames, whatever is pressed.
    const frames = await framesShown(page);
    await page.keyboard.press('w');
    await new Promise((r) => setTimeout(r, 300));
    assert.strictEqual(await framesShown(page), frames);
    await page.close();
  });
});

// The desktop's program through the steps of `list`, its frames read as PPM files by state name.
function desktopPictures(program, list, windows) {
  const shots = fs.mkdtempSync(path.join(outDir, 'desktop-'));
  const script = path.join(shots, 'states.script');
  fs.writeFileSync(script, desktopScript(list));
  execFileSync('xvfb-run', ['-a', '-s', '-screen 0 1280x1024x24', program], {
    cwd: env('QUORVEL_RUN_DIR'),
    env: {
      ...process.env, LD_PRELOAD: env('QUORVEL_FIXED_CLOCK'), QUORVEL_SCRIPT: script,
      QUORVEL_SHOTS: shots, QUORVEL_WINDOWS: String(windows),
    },
    stdio: ['ignore', 'ignore', 'inherit'],
    timeout: 120000,
  });
  const pictures_ = {};
  for (const s of list) pictures_[s.name] = pictures.readPpm(path.join(shots, `${s.name}.ppm`));
  return pictures_;
}

// Plays `list` in the page (at `query`, in a window of `size`) and compares each state with the
// desktop's picture; returns the figures.
async function compareWithDesktop({ list, desktop, query, size, origin, screenshotOf }) {
  const page = await openPage(browser, server.url, query, size[0], size[1]);
  await waitForFirstFrame(page);
  const figures = [];
  let previous = null, previousShot = null;
  for (const s of list) {
    await playInPage(page, s, origin);
    const shot = await readBack(page);
    const d = pictures.differingShare(shot, desktop[s.name], threshold);
    pictures.writePng(path.join(outDir, `${s.name}.png`), shot);
    pictures.writePng(path.join(outDir, `${s.name}-desktop.png`), desktop[s.name]);
    pictures.writePng(path.join(outDir, `${s.name}-differences.png`), d.map);
    figures.push(`${s.name} ${(d.share * 100).toFixed(3)}%`);
    assert.ok(d.share <= bound, `${s.name}: ${(d.share * 100).toFixed(3)}% of the pixels differ`);
    // Every step changes the picture, on the desktop and as much in the page (some, like the
    // local viewer, change too little for the bound above to notice a page that ignored them).
    if (previous) {
      const change = pictures.differingShare(previous, desktop[s.name], 8).share;
      const pageChange = pictures.differingShare(previousShot, shot, 8).share;
      assert.ok(change > 0.0005, `${s.name}: the steps changed only ${change} of the desktop picture`);
      assert.ok(pageChange > change / 2 && pageChange < change * 2,
        `${s.name}: the steps changed ${pageChange} of the page's picture, ${change} of the desktop's`);
    }
    previous = desktop[s.name];
    previousShot = shot;
    // What the browser shows of that frame is the frame itself (no page colour shows through).
    if (s.name === screenshotOf) {
      const shown = await screenshot(page);
      pictures.writePng(path.join(outDir, `${s.name}-screenshot.png`), shown);
      const d = pictures.differingShare(shown, desktop[s.name], threshold).share;
      assert.ok(d <= bound, `the browser's screenshot of ${s.name}: ${(d * 100).toFixed(3)}%`);
    }
  }
  const lines = page.consoleLines;
  await page.close();
  return { figures, lines };
}

describe('the page against the desktop', () => {
  test('each mazerun state matches the desktop picture within 2% of pixels off by more than 48/255', async () => {
    const desktop = desktopPictures(env('QUORVEL_MAZERUN'), states, 1);
    const { figures, lines } = await compareWithDesktop({
      list: states, desktop, query: '?testclock', size: [800, 600], origin: [0, 0], screenshotOf: 'turned',
    });
    console.log(`mazerun, pixels off by more than ${threshold}/255: ${figures.join(', ')}`);
    fs.writeFileSync(path.join(outDir, 'figures.txt'), figures.join('\n') + '\n');
    // The desktop's console lines reach the browser's console.
    assert.ok(lines.includes('Set sequence 3'), 'walking printed "Set sequence 3"');
  });

  test('each mazetwin state matches the desktop picture within the same bound', async () => {
    const desktop = desktopPictures(env('QUORVEL_MAZETWIN'), twinStates, 3);
    const { figures, lines } = await compareWithDesktop({
      list: twinStates, desktop, query: '?mazetwin&testclock', size: [875, 450],
      origin: twinPerspectiveOrigin, screenshotOf: 'twin-walked',
    });
    console.log(`mazetwin, pixels off by more than ${threshold}/255: ${figures.join(', ')}`);
    fs.writeFileSync(path.join(outDir, 'twin-figures.txt'), figures.join('\n') + '\n');
    assert.ok(lines.some((l) => l.startsWith('h,H - Ajuda')), 'the help text went to the console');
  });
});

describe("the page's GL against OpenGL's lighting and texture equations", () => {
  // The same cases on the desktop show that the equations are Mesa's; in the page, that the shader
  // and the state follow them.
  const summary = (lines) => lines.find((l) => l.startsWith('gl checks: '));
  test('on the desktop, Mesa draws what the equations give', () => {
    let output;
    try {
      output = execFileSync('xvfb-run', ['-a', env('QUORVEL_GL_CHECKS')], { encoding: 'utf8', timeout: 60000 });
    } catch (e) {
      output = e.stdout || String(e);
    }
    const lines = output.split('\n');
    assert.strictEqual(summary(lines), 'gl checks: 0 of 13 cases differ', output);
  });
  test('in the page, its GL draws what the equations give', async () => {
    const checks = await serve(env('QUORVEL_CHECKS_PAGE_DIR'));
    try {
      const page = await browser.newPage();
      const done = new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error('no summary line from the checks')), 30000);
        page.on('console', (m) => {
          if (m.text().startsWith('gl checks: ')) {
            clearTimeout(timer);
            resolve();
          }
        });
      });
      page.consoleLines = [];
      page.on('console', (m) => page.consoleLines.push(m.text()));
      await page.goto(checks.url);
      await done;
      const lines = page.consoleLines.filter((l) => /^(ok|DIFFERS|gl checks)/.test(l));
      assert.strictEqual(summary(lines), 'gl checks: 0 of 13 cases differ', lines.join('\n'));
      assert.strictEqual(lines.filter((l) => l.startsWith('ok: ')).length, 13, lines.join('\n'));
      await page.close();
    } finally {
      await checks.close();
    }
  });
});

describe('a browser without WebGL', () => {
  test('shows one clear line instead of a blank canvas', async () => {
    const plain = await launch(['--disable-webgl', '--disable-3d-apis']);
    try {
      const page = await openPage(plain, server.url);
      await page.waitForSelector('body[data-nowebgl]', { timeout: 20000 });
      assert.strictEqual(await page.$eval('#line', (e) => e.textContent),
        'This game needs WebGL 2, which this browser does not offer (or has turned off).');
      assert.strictEqual(await page.$eval('#canvas', (c) => getComputedStyle(c).display), 'none');
    } finally {
      await plain.close();
    }
  });
});
