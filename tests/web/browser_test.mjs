// Plays the browser build in Debian's headless Chromium (SwiftShader WebGL 2) on a phone-sized
// touch screen, and checks the node build of `dropline sim` against the native binary.
// Usage: node browser_test.mjs WEB_BUILD_DIR NATIVE_BINARY [SHOTS_DIR]
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync, mkdirSync, readFileSync, rmSync} from 'node:fs';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import {extname, join, resolve} from 'node:path';
import puppeteer from 'puppeteer-core';

const webDir = resolve(process.argv[2] ?? 'build-web');
const nativeBinary = resolve(process.argv[3] ?? 'build/dropline');
const shotsDir = resolve(process.argv[4] ?? join(webDir, 'shots'));
const chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';
const viewport = {width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true};
const playerName = 'Zoë Kay';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
function step(text) { console.log(`web test: ${text}`); }

// --- The node build prints what the native binary prints --------------------------------------
function simOutputsMatch() {
  for (const seed of [1, 7, 42]) {
    const args = ['sim', '--races', '3', '--player', 'smart', '--seed', String(seed)];
    const native = execFileSync(nativeBinary, args, {encoding: 'utf8'});
    const node = execFileSync(process.execPath, ['--no-experimental-fetch', join(webDir, 'dropline-node.js'), ...args],
                              {encoding: 'utf8'});
    assert.ok(native.trim().split('\n').length === 3, `native sim printed ${native}`);
    assert.equal(node, native, `seed ${seed}: the node build's sim differs from the native binary's`);
  }
  step('the node build of sim prints the native JSON for seeds 1, 7 and 42');
}

// --- A race that holding wins ------------------------------------------------------------------
// Holding alone loses some races, so the page plays a seed on which the native sim's holding
// player finishes first. The page's rivals are then checked against the sim's, so a seed that
// did not reach the game cannot pass unseen.
function seedHoldingWins() {
  for (let seed = 1; seed <= 40; ++seed) {
    const args = ['sim', '--races', '1', '--player', 'hold', '--seed', String(seed)];
    const race = JSON.parse(execFileSync(nativeBinary, args, {encoding: 'utf8'}));
    if (race.outcome === 'won' && race.place === 1) {
      step(`seed ${seed}: the native sim's holding player wins, first in ${race.time.toFixed(1)} s`);
      return {seed, rivals: race.rivals};
    }
  }
  throw new Error('no seed from 1 to 40 on which holding wins the first race');
}

// --- A static server for the build --------------------------------------------------------------
const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
               '.png': 'image/png', '.webmanifest': 'application/manifest+json'};
function serve() {
  const server = createServer((req, res) => {
    const path = new URL(req.url, 'http://x').pathname;
    // A page of the same origin without the game, for work on its storage.
    if (path === '/blank.html') {
      res.writeHead(200, {'Content-Type': 'text/html'}).end('<!doctype html><link rel="icon" href="icon-192.png">');
      return;
    }
    const file = join(webDir, path === '/' ? 'dropline.html' : decodeURIComponent(path));
    if (!file.startsWith(webDir)) { res.writeHead(403).end(); return; }
    try {
      const body = readFileSync(file);
      res.writeHead(200, {'Content-Type': types[extname(file)] ?? 'application/octet-stream', 'Cache-Control': 'no-store'});
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((r) => server.listen(0, '127.0.0.1', () => r(server)));
}

// --- The page's read-only hooks ---------------------------------------------------------------
const hook = (page, name) => page.evaluate((n) => JSON.parse(Module.UTF8ToString(Module['_' + n]())), name);
const ui = (page) => hook(page, 'dropline_ui');
const playerY = (page) => page.evaluate(() => Module._dropline_player_y());
const held = (page) => page.evaluate(() => Module._dropline_pointer_held() !== 0);
const pref = async (page, key) => (await hook(page, 'dropline_prefs'))[key];
const centre = (r) => ({x: r.x + r.w / 2, y: r.y + r.h / 2});
const shownButton = (state, label) => state.buttons.find((b) => b.label === label);

async function waitFor(what, check, timeoutMs, everyMs = 100) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(everyMs);
  }
}

async function gameReady(page) {
  await waitFor('the game to start in the page', () => page.evaluate(() => typeof Module !== 'undefined' && Module.calledRun &&
      typeof Module._dropline_ui === 'function' && JSON.parse(Module.UTF8ToString(Module._dropline_ui())).window?.w > 0),
      90000);
}

// Touches go straight to the browser's input pipeline, as a phone's would.
class Touch {
  constructor(cdp) { this.cdp = cdp; }
  send(type, points) { return this.cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points}); }
  down(points) { return this.send('touchStart', points); }
  up() { return this.send('touchEnd', []); }
  async tap(p) { await this.down([{x: p.x, y: p.y, id: 1}]); await sleep(80); await this.up(); }
}

// A point on the canvas that no button or field covers.
function freePoint(state) {
  const rects = state.buttons.map((b) => b.rect).concat(state.field ? [state.field.rect] : []);
  for (const y of [0.55, 0.65, 0.45, 0.75, 0.35]) {
    for (const x of [0.5, 0.3, 0.7]) {
      const p = {x: state.window.w * x, y: state.window.h * y};
      if (!rects.some((r) => p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h)) return p;
    }
  }
  throw new Error('no free point on the screen to hold');
}

// Height lost over a while, sampled so that a respawn (a jump back up) is seen and refused.
async function descentOver(page, ms) {
  const start = await playerY(page);
  let last = start;
  for (const end = Date.now() + ms; Date.now() < end;) {
    await sleep(100);
    const y = await playerY(page);
    assert.ok(y <= last + 2.0, `the player's climber jumped up from ${last} to ${y} (a respawn spoils the figure)`);
    last = y;
  }
  return start - last;
}

// Frame intervals the page sees, and the game's own work per frame.
async function frameTimes(page, frames) {
  const intervals = await page.evaluate((n) => new Promise((done) => {
    const t = [];
    let last = performance.now();
    const tick = (now) => { t.push(now - last); last = now; if (t.length < n) requestAnimationFrame(tick); else done(t); };
    requestAnimationFrame(tick);
  }), frames);
  intervals.sort((a, b) => a - b);
  const at = (p) => intervals[Math.min(intervals.length - 1, Math.floor(p / 100 * intervals.length))];
  return {median: at(50), p99: at(99), frames, game: await page.evaluate(() => Module.UTF8ToString(Module._dropline_frame_stats()))};
}

// Plays on until the race is won and the stage moves on, the finger already down. Blind holding
// loses many races, so the finger follows what a practised player would do (the page's advice
// hook), through the same touch events. A race lost all the same is retried, as a player would,
// a few times at most.
async function playToWin(page, touch, free) {
  const advised = () => page.evaluate(() => Module._dropline_advised_hold() !== 0);
  let down = true;
  let presses = 0;
  const press = async (hold) => {
    if (hold === down) return;
    await (hold ? touch.down([{x: free.x, y: free.y, id: 1}]) : touch.up());
    down = hold;
    presses += hold ? 1 : 0;
  };
  for (let attempt = 1; ; ++attempt) {
    const outcome = await waitFor('the race to be won (the stage to move on) or lost', async () => {
      const s = await pref(page, 'CountLvlsPast');
      if (s > 1) return {stage: s};
      const retry = shownButton(await ui(page), 'Retry');
      if (retry) return {retry};
      await press(await advised());
      return null;
    }, 180000, 20).catch(async (e) => {
      // What the page shows then says whether it stalled or never held.
      await page.screenshot({path: join(shotsDir, 'web-no-win.png')});
      const then = {prefs: await hook(page, 'dropline_prefs'), ui: await ui(page), y: await playerY(page), held: await held(page)};
      throw new Error(`${e.message}; the page then: ${JSON.stringify(then)}`);
    });
    await press(false);
    if (outcome.stage) return {stage: outcome.stage, attempt, presses};
    assert.ok(attempt < 3, 'the race was lost three times');
    step(`attempt ${attempt} lost; the player taps Retry`);
    await page.screenshot({path: join(shotsDir, `web-lost-${attempt}.png`)});
    await touch.tap(centre(outcome.retry.rect));
    const after = await waitFor('the retried race', async () => {
      const state = await ui(page);
      return !shownButton(state, 'Retry') && Number.isFinite(await playerY(page)) && state;
    }, 15000);
    // The page was hidden earlier in this race, so the retried race opens on the first menu.
    const start = after.firstMenu && shownButton(after, 'Start');
    if (start) {
      await touch.tap(centre(start.rect));
      await waitFor('the retried race to begin', async () => !(await ui(page)).firstMenu, 5000);
    }
    // Only the winning race's buzz is checked below.
    await page.evaluate(() => { window.droplineVibrations = []; });
  }
}

async function browserPlays({seed, rivals}) {
  const server = await serve();
  const url = `http://127.0.0.1:${server.address().port}/dropline.html?seed=${seed}`;
  const profile = mkdtempSync(join(tmpdir(), 'dropline-chromium-'));
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--no-first-run', `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: chromium, headless: true, args, defaultViewport: viewport});
  const problems = [];
  const figures = {};
  try {
    const page = await browser.newPage();
    const warnings = [];
    page.on('console', (m) => {
      if (m.type() === 'error') problems.push(`console: ${m.text()}`);
      if (m.type() === 'warn' || m.type() === 'warning') warnings.push(m.text());
    });
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
    page.on('response', (r) => { if (r.status() >= 400) problems.push(`${r.status()}: ${r.url()}`); });
    // Headless Chromium has no motor; the page's vibration calls are recorded instead.
    await page.evaluateOnNewDocument(() => {
      window.droplineVibrations = [];
      navigator.vibrate = (pattern) => { window.droplineVibrations.push({at: performance.now(), pattern}); return true; };
      // A phone's browser keeps sound waiting until a gesture; headless Chromium lets it play at
      // once, whatever its autoplay flag says. Its audio contexts are made to keep that rule: they
      // start suspended and resume only inside a gesture (the page's user activation).
      const Context = window.AudioContext;
      window.AudioContext = class extends Context {
        constructor(...a) { super(...a); super.suspend(); }
        resume() {
          return navigator.userActivation.isActive ? super.resume()
                                                   : Promise.reject(new DOMException('no gesture', 'NotAllowedError'));
        }
      };
    });
    const touch = new Touch(await page.createCDPSession());
    mkdirSync(shotsDir, {recursive: true});

    await page.goto(url);
    await gameReady(page);
    let state = await waitFor('the first menu', async () => { const s = await ui(page); return s.firstMenu && s; }, 30000);
    const start = state.buttons.find((b) => /start/i.test(b.label));
    assert.ok(start, `the first menu has a start button: ${JSON.stringify(state.buttons)}`);
    assert.ok(state.field, 'the first menu has a name field');
    assert.ok(state.window.w === viewport.width && state.window.h === viewport.height,
              `the game fills the screen: ${JSON.stringify(state.window)}`);
    await sleep(500);
    await page.screenshot({path: join(shotsDir, 'web-first-menu.png')});
    figures.menuFrames = await frameTimes(page, 300);
    step('the first menu is shown and fills the 390×844 screen');

    // Sound waits for the first touch, as a phone's browser asks.
    const audioState = () => page.evaluate(() => Module.SDL2?.audioContext?.state ?? 'none');
    assert.equal(await audioState(), 'suspended', 'before any touch the page has a waiting sound device');

    // The name goes in as on a phone: a tap on the field focuses the page's input, which opens
    // the on-screen keyboard, and what is typed there reaches the game's field.
    await touch.tap(centre(state.field.rect));
    await waitFor('the sound to start after the first touch', async () => (await audioState()) === 'running', 3000);
    step('the first touch starts the sound');
    await waitFor('the page keyboard to take focus', () => page.evaluate(() => document.activeElement?.id === 'keyboard'), 3000);
    for (let i = 0; i < 40; ++i) await page.keyboard.press('Backspace');
    await page.keyboard.type(playerName, {delay: 30});
    await waitFor('the typed name in the field', async () => (await ui(page)).field?.text === playerName, 5000);

    await touch.tap(centre(start.rect));
    await waitFor('the race to begin', async () => !(await ui(page)).firstMenu, 5000);
    step('a tap on Start begins the race');

    const prefs = await hook(page, 'dropline_prefs');
    assert.deepEqual([prefs.NameNpc1, prefs.NameNpc2, prefs.NameNpc3], rivals,
                     `the page plays seed ${seed} from its address: its rivals are the sim's`);

    // The climber leaves its ledge once the countdown is over.
    const ledge = await playerY(page);
    assert.ok(Number.isFinite(ledge), 'the race has a player climber');
    await waitFor('the climber to leave the ledge', async () => (await playerY(page)) < ledge - 0.5, 15000);
    await sleep(1000);
    const free = freePoint(await ui(page));

    const idle = await descentOver(page, 4000);
    await touch.down([{x: free.x, y: free.y, id: 1}]);
    // The game sees the touch in its next frame.
    await waitFor('a touch outside the buttons to hold', () => held(page), 2000);
    const holding = await descentOver(page, 4000);
    figures.descent = {idle, holding, seconds: 4};
    step(`descent in 4 s: ${idle.toFixed(2)} idle, ${holding.toFixed(2)} holding`);
    assert.ok(holding > idle * 1.2 + 0.5, `holding (${holding}) does not descend faster than idle (${idle})`);

    // A second finger joins and both lift: nothing stays held.
    await touch.down([{x: free.x, y: free.y, id: 1}, {x: free.x + 40, y: free.y + 40, id: 2}]);
    await sleep(150);
    await touch.up();
    await sleep(150);
    assert.equal(await held(page), false, 'after two fingers lift, the pointer is still held');
    step('two fingers down and up leave nothing held');

    // The page hidden under a held finger: focus goes, and the hold with it.
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', {configurable: true, get: () => h});
      Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (h ? 'hidden' : 'visible')});
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await touch.down([{x: free.x, y: free.y, id: 1}]);
    await waitFor('the hold', () => held(page), 2000);
    await setHidden(true);
    await sleep(150);
    assert.equal(await held(page), false, 'a hidden page still holds the pointer');
    await setHidden(false);
    await touch.up();
    step('hiding the page lets go of the hold');

    // Esc pauses: the climber stands still until Esc again.
    await page.keyboard.press('Escape');
    await sleep(300);
    const pausedAt = await playerY(page);
    await page.screenshot({path: join(shotsDir, 'web-pause.png')});
    await sleep(1000);
    assert.equal(await playerY(page), pausedAt, 'the climber moved under the pause menu');
    await page.keyboard.press('Escape');
    await waitFor('the race to go on after the pause', async () => (await playerY(page)) < pausedAt - 0.5, 5000);
    step('Esc pauses the race and Esc again resumes it');

    // Play to the finish: the win moves the stage on, and the store keeps it. The frame figures
    // are taken over the first 600 frames of it.
    await touch.down([{x: free.x, y: free.y, id: 1}]);
    await sleep(1000);
    await page.screenshot({path: join(shotsDir, 'web-race.png')});
    const framesTaken = frameTimes(page, 600);
    const {stage, attempt, presses} = await playToWin(page, touch, free);
    figures.frames = await framesTaken;
    step(`frame interval median ${figures.frames.median.toFixed(1)} ms, p99 ${figures.frames.p99.toFixed(1)} ms; ${figures.frames.game}`);
    assert.equal(await pref(page, 'NamePl'), playerName);
    step(`the race is won (attempt ${attempt}, ${presses} presses); stage ${stage} stored`);
    await page.screenshot({path: join(shotsDir, 'web-win.png')});

    // The win buzzes the success pattern (two taps and a longer one), never restarted mid-way.
    const buzz = await waitFor('the win to vibrate', async () => {
      const v = await page.evaluate(() => window.droplineVibrations);
      return v.length > 0 && v;
    }, 10000);
    assert.deepEqual(buzz[0].pattern, [60, 70, 60, 70, 140]);
    for (let i = 1; i < buzz.length; ++i)
      assert.ok(buzz[i].at - buzz[i - 1].at >= 390, `a vibration restarted after ${buzz[i].at - buzz[i - 1].at} ms`);
    step(`the win vibrates the success pattern (${buzz.length} time(s))`);
    await sleep(500);

    await page.reload();
    await gameReady(page);
    assert.equal(await pref(page, 'NamePl'), playerName, 'the stored name is kept over a reload');
    assert.equal(await pref(page, 'CountLvlsPast'), stage, 'the stored stage is kept over a reload');
    step('a reload keeps the stored name and stage');

    // Installed for offline play: the worker holds the build, and the page starts with the
    // server gone.
    await waitFor('the offline copy of the build', () => page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      return !!navigator.serviceWorker.controller && !!(await caches.match('dropline.wasm'));
    }), 30000);
    const port = server.address().port;
    server.closeAllConnections();
    await new Promise((r) => server.close(r));
    await page.reload();
    await gameReady(page);
    assert.equal(await pref(page, 'NamePl'), playerName, 'offline, the stored name is still there');
    step('with the server gone, the page starts from the offline copy');
    await new Promise((r) => server.listen(port, '127.0.0.1', r));

    // A store that is not a database: the game moves it aside and starts a fresh one, with a
    // warning and no error. The file is replaced in IndexedDB from a page of the same origin
    // where the game is not running.
    await page.goto(url.replace('dropline.html', 'blank.html'));
    await page.evaluate(() => new Promise((done, fail) => {
      const open = indexedDB.open('/store');
      open.onerror = () => fail(open.error);
      open.onsuccess = () => {
        const db = open.result;
        const tx = db.transaction(['FILE_DATA'], 'readwrite');
        tx.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 0o100644,
                                         contents: new TextEncoder().encode('not a database '.repeat(300))},
                                        '/store/prefs.sqlite3');
        tx.oncomplete = () => { db.close(); done(); };
        tx.onerror = () => fail(tx.error);
      };
    }));
    warnings.length = 0;
    await page.goto(url);
    await gameReady(page);
    state = await waitFor('the first menu of a fresh store', async () => { const s = await ui(page); return s.firstMenu && s; }, 30000);
    assert.equal(await pref(page, 'NamePl'), undefined, 'the unreadable store was not replaced by a fresh one');
    assert.ok(warnings.some((w) => /could not be read.*moved it to .*corrupt-/.test(w)), `no warning: ${warnings}`);
    step('an unreadable store is moved aside and a fresh one starts');
    await sleep(1000);
  } finally {
    await browser.close();
    if (server.listening) server.close();
    rmSync(profile, {recursive: true, force: true});
  }
  assert.deepEqual(problems, [], 'the page reported errors');
  step('the console shows no error');
  console.log(`web test figures: ${JSON.stringify(figures)}`);
}

simOutputsMatch();
await browserPlays(seedHoldingWins());
step('passed');
