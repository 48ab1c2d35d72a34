// The game states the page's pictures are compared in, reached from the start by one chain of
// steps. The same steps drive the desktop run (as a script for fixed_clock.c) and the page (as
// browser key and mouse events, with the page's test clock), so both reach the same state.
//   ['advance', ms]        the held clock moves on (timers fire, frames are drawn)
//   ['hold', KEY, ms]      a special key held down for ms, then released and the clock moved 100 ms
//   ['press', KEY]         a special key pressed and released
//   ['key', C]             an ASCII key
//   ['drag', x0, y0, x1, y1]  a right-button drag
'use strict';

const states = [
  { name: 'start', steps: [] },
  // The first timer step sees the whole time since the clock's start: let it pass unheld.
  { name: 'walked', steps: [['advance', 200], ['hold', 'UP', 1000]] },
  { name: 'turned', steps: [['hold', 'LEFT', 500]] },
  { name: 'dragged', steps: [['drag', 400, 300, 440, 285], ['advance', 100]] },
  { name: 'wider', steps: [['press', 'PAGE_DOWN'], ['press', 'PAGE_DOWN'], ['press', 'PAGE_DOWN'], ['advance', 100]] },
  { name: 'first-person', steps: [['press', 'F2'], ['advance', 100]] },
  { name: 'wireframe', steps: [['press', 'F2'], ['key', 'w'], ['advance', 100]] },
  { name: 'untextured', steps: [['key', 's'], ['advance', 100]] },
  { name: 'local-viewer-off', steps: [['key', 'l'], ['advance', 100]] },
  { name: 'bumped', steps: [['hold', 'UP', 3000]] },
];

// mazetwin's states: the overview and the perspective view side by side in an 875x450 window, the
// perspective view (where the drag looks around) at 450, 25 of it.
const twinStates = [
  { name: 'twin-start', steps: [] },
  { name: 'twin-walked', steps: [['advance', 200], ['hold', 'UP', 1000]] },
  { name: 'twin-turned', steps: [['hold', 'RIGHT', 700]] },
  { name: 'twin-dragged', steps: [['drag', 200, 200, 150, 200], ['advance', 100]] },
  { name: 'twin-overview-close', steps: [['press', 'F1'], ['advance', 100]] },
  { name: 'twin-first-person', steps: [['press', 'F2'], ['advance', 100]] },
  { name: 'twin-wireframe', steps: [['press', 'F2'], ['key', 'w'], ['advance', 100]] },
];
const twinPerspectiveOrigin = [450, 25];

// The browser's names (KeyboardEvent.key) of the special keys.
const browserKeys = {
  UP: 'ArrowUp', DOWN: 'ArrowDown', LEFT: 'ArrowLeft', RIGHT: 'ArrowRight',
  PAGE_UP: 'PageUp', PAGE_DOWN: 'PageDown', F1: 'F1', F2: 'F2',
};

// The desktop script (fixed_clock.c's commands) of all states, a shot after each.
function desktopScript(list = states) {
  const lines = [];
  for (const state of list) {
    for (const [kind, ...a] of state.steps) {
      if (kind === 'advance') lines.push(`advance ${a[0]}`);
      else if (kind === 'hold') lines.push(`special-down ${a[0]}`, `advance ${a[1]}`, `special-up ${a[0]}`, 'advance 100');
      else if (kind === 'press') lines.push(`special-down ${a[0]}`, `special-up ${a[0]}`);
      else if (kind === 'key') lines.push(`key ${a[0]}`);
      else if (kind === 'drag') lines.push(`drag ${a.join(' ')}`);
      else throw new Error(`unknown step ${kind}`);
    }
    lines.push(`shot ${state.name}`);
  }
  return lines.join('\n') + '\n';
}

// Plays one state's steps into a page opened with the test clock; drags are given in the
// coordinates of the window at `origin` of the page.
async function playInPage(page, state, origin = [0, 0]) {
  const advance = (ms) => page.evaluate((m) => Module._quorvelAdvanceClock(m), ms);
  for (const [kind, ...a] of state.steps) {
    if (kind === 'advance') {
      await advance(a[0]);
    } else if (kind === 'hold') {
      await page.keyboard.down(browserKeys[a[0]]);
      await advance(a[1]);
      await page.keyboard.up(browserKeys[a[0]]);
      await advance(100);
    } else if (kind === 'press') {
      await page.keyboard.press(browserKeys[a[0]]);
    } else if (kind === 'key') {
      await page.keyboard.press(a[0]);
    } else if (kind === 'drag') {
      await page.mouse.move(origin[0] + a[0], origin[1] + a[1]);
      await page.mouse.down({ button: 'right' });
      await page.mouse.move(origin[0] + a[2], origin[1] + a[3]);
      await page.mouse.up({ button: 'right' });
    }
  }
}

module.exports = { states, twinStates, twinPerspectiveOrigin, desktopScript, playInPage };
