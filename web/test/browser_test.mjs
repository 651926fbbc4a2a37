// Plays the browser build in Debian's headless Chromium as a phone would show it (a 360 x 640
// portrait screen at 1.5 device pixels, touch only):
//   1. the page (scripts, WebAssembly, data, fonts) fits in 10 MB compressed;
//   2. the page starts and draws its first frame;
//   3. level 1 plays to the hub (the game's autoplay drives it, as a careful player would);
//   4. a reload finds the progress kept (the saved folder lives in IndexedDB);
//   5. on the hub, Escape and the browser's back gesture act as the back key (the leave-the-game
//      question opens, then closes); a hidden page pauses the game and a shown one resumes it;
//   6. on the hub, a tap from the touch screen starts the next level;
//   7. the hub comes up in Japanese; sound reaches Web Audio; shaders compile; no script or GL
//      errors;
//   8. a broken preferences file in IndexedDB is reported and kept aside, not overwritten.
// Writes the hub's screenshots into the output folder for a look beside the desktop's.
//
// Nothing here is timed: every wait is on the game's own state (its log lines, or the frame
// number and game time the page reports in window.nailsalon). Level 1 plays on a steady clock
// (?frame-time), so a loaded machine plays the same level, only slower; the time limits are
// there only so that a wedged page ends the run, and are generous (software GL on two cores).
//
//   node browser_test.mjs PAGE_FOLDER OUT_FOLDER
import { chromium } from "playwright-core";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { serve } from "./serve.mjs";

const [pageDir, outDir = "."] = process.argv.slice(2);
if (!pageDir) {
  console.error("usage: node browser_test.mjs PAGE_FOLDER [OUT_FOLDER]");
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

const BUDGET = 10 * 1024 * 1024;
const LEVEL_TIMEOUT_MS = 40 * 60 * 1000;  // a wedge guard only: the level is not timed
const WAIT_MS = 10 * 60 * 1000;           // the same for every other wait on the game
// Level 1 as a phone at 30 frames a second would play it, on a screen of 1 device pixel per CSS
// pixel with the simple graphics (no multisampling, a small shadow map): the same play in fewer,
// cheaper frames. The hub's pictures are drawn later at 1.5 device pixels and the page's own
// settings.
const LEVEL_OPTIONS = "autoplay=1&seed=3&levels=1&log=1&frame-time=0.0333333&quality=low";
let passed = 0, failed = 0;
function check(name, ok, detail = "") {
  if (ok) passed++; else failed++;
  console.log(`${ok ? "ok  " : "FAIL"} ${name}${detail ? " (" + detail + ")" : ""}`);
}

// 1. Size budget: everything the page loads, compressed as a server would send it.
let compressed = 0;
for (const name of fs.readdirSync(pageDir)) {
  const body = fs.readFileSync(path.join(pageDir, name));
  const gz = zlib.gzipSync(body, { level: 9 }).length;
  compressed += gz;
  console.log(`     ${name}: ${body.length} bytes, ${gz} compressed`);
}
check("the page fits in 10 MB compressed", compressed <= BUDGET, `${(compressed / 1048576).toFixed(2)} MB`);

const server = await serve(pageDir);
const base = `http://127.0.0.1:${server.address().port}/`;
const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist", "--autoplay-policy=no-user-gesture-required"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");  // Chromium refuses root otherwise
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true, args });
const context = await browser.newContext({
  viewport: { width: 360, height: 640 }, deviceScaleFactor: 1.5, isMobile: true, hasTouch: true,
});
let log = [];
const everything = [];
const note = (line) => { log.push(line); everything.push(line); };
const openPage = async (ctx) => {
  const p = await ctx.newPage();
  p.on("console", (m) => note(m.text()));
  p.on("pageerror", (e) => note("pageerror: " + e.message));
  return p;
};
let page = await openPage(context);
const waitForLine = async (pattern, timeout = WAIT_MS) => {
  const start = Date.now();
  for (;;) {
    const hit = log.find((l) => pattern.test(l));
    if (hit) return hit;
    if (Date.now() - start > timeout) return null;
    await page.waitForTimeout(100);
  }
};
const game = () => page.evaluate(() => ({ ...window.nailsalon }));
// Waits until the page has run this many more animation frames (paused ones count: a paused
// game draws but does not advance).
const framesPass = async (count) => {
  const from = (await game()).reports;
  try {
    await page.waitForFunction((f) => window.nailsalon.reports >= f, from + count, { timeout: WAIT_MS, polling: 50 });
    return true;
  } catch {
    return false;
  }
};
const firstFrame = async () => {
  try {
    await page.waitForFunction(() => window.nailsalonFirstFrame !== undefined, null, { timeout: WAIT_MS });
    return await page.evaluate(() => window.nailsalonFirstFrame);
  } catch {
    return null;
  }
};
// The page shown or hidden, as when the player switches apps (headless Chromium keeps every
// page visible, so the page is told so, as the browser would).
const setHidden = (hidden) => page.evaluate((h) => {
  Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
  Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
  document.dispatchEvent(new Event("visibilitychange"));
}, hidden);

try {
  // 2 and 3: the first visit plays level 1 by itself.
  const screen = await context.newCDPSession(page);
  const phone = (scale) => screen.send("Emulation.setDeviceMetricsOverride",
                                       { width: 360, height: 640, deviceScaleFactor: scale, mobile: true });
  await phone(1);
  await page.goto(base + "?" + LEVEL_OPTIONS);
  const first = await firstFrame();
  check("the page starts and draws", first !== null, first !== null ? `first frame ${first.toFixed(0)} ms after the page load` : log.slice(-5).join(" | "));
  check("a fresh browser starts a fresh record", !!(await waitForLine(/Progress:: Load -> no stored progress/)));
  const before = { ...(await game()), wall: Date.now() };
  const level = await waitForLine(/^autoplay: level 1 /, LEVEL_TIMEOUT_MS);
  const after = { ...(await game()), wall: Date.now() };
  check("level 1 plays to the end", !!level, level || log.slice(-5).join(" | "));
  if (level) {
    const frames = after.reports - before.reports, wall = (after.wall - before.wall) / 1000;
    console.log(`     ${frames} frames in ${wall.toFixed(1)} s: ${(frames / wall).toFixed(1)} frames per second, ` +
                `${((after.workSum - before.workSum) / frames).toFixed(1)} ms of page work a frame (longest ${after.workMax.toFixed(0)} ms)`);
  }
  check("the run ends on the hub", !!(await waitForLine(/the run ended/)));
  await page.waitForFunction(() => window.nailsalonSaves > 0, null, { timeout: WAIT_MS }).catch(() => {});
  check("the progress is handed to IndexedDB", (await page.evaluate(() => window.nailsalonSaves)) > 0);
  await page.screenshot({ path: path.join(outDir, "web-after-level.png") });

  // 4: a reload, without autoplay, finds the record of level 1 finished.
  await phone(1.5);
  log = [];
  await page.goto(base + "?log=1");
  check("the reloaded page draws", (await firstFrame()) !== null);
  const loaded = await waitForLine(/Progress:: Load -> /);
  check("the reload finds the progress kept", !!loaded && !/no stored progress/.test(loaded) && !/currentLevel = 1\b/.test(loaded), loaded || "no load line");
  // The customer walks in and sits; then the hub shows her request.
  check("the customer comes in with a request", !!(await waitForLine(/HubUi:: UpdateRequest/)));
  // Two seconds of game time for her to settle, then the picture.
  const seated = (await game()).time;
  await page.waitForFunction((t) => window.nailsalon.time >= t + 2, seated, { timeout: WAIT_MS, polling: 50 });
  await page.screenshot({ path: path.join(outDir, "web-hub.png") });

  // 5: Escape asks before leaving; the back gesture then answers as a second back press does.
  log = [];
  await page.keyboard.down("Escape");
  await framesPass(2);
  await page.keyboard.up("Escape");
  check("Escape is the back key (the leave-the-game question opens)", !!(await waitForLine(/PushPopup -> popupId = Confirmation/)));
  await page.evaluate(() => history.back());
  check("the back gesture is the back key (the question closes)", !!(await waitForLine(/PopupManager:: PopPopup/)));
  check("the page keeps its own history entry for the next back gesture", await page.evaluate(() => history.state && history.state.nailsalon === true));

  // A hidden page pauses the game, as focus loss does; shown again, it goes on.
  await setHidden(true);
  await framesPass(2);
  const hidden = await game();
  await framesPass(10);
  const stillHidden = await game();
  check("a hidden page pauses the game", hidden.paused && stillHidden.time === hidden.time,
        `paused ${hidden.paused}, game time ${hidden.time.toFixed(2)} then ${stillHidden.time.toFixed(2)}`);
  await setHidden(false);
  await framesPass(10);
  const shown = await game();
  check("a shown page resumes it", !shown.paused && shown.time > stillHidden.time);

  // 6: a finger on the hub's play button starts the next level; it stays down for a few frames,
  // as a person's tap does.
  log = [];
  const box = await page.locator("#canvas").boundingBox();
  const cdp = await context.newCDPSession(page);
  const finger = [{ x: box.x + box.width * 0.5, y: box.y + box.height * 0.775, id: 1 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: finger });
  await framesPass(3);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  const started = await waitForLine(/GameFlow:: _SwitchState -> gameState = Play/);
  check("a tap on the hub starts the next level", !!started, started ? "" : log.slice(-5).join(" | "));
  await framesPass(20);
  await page.screenshot({ path: path.join(outDir, "web-level2.png") });
  // The hub in Japanese, from the subset fonts (a picture to look at beside the desktop's).
  log = [];
  await page.goto(base + "?language=ja&log=1");
  check("the Japanese hub comes up", !!(await waitForLine(/HubUi:: UpdateRequest/)));
  const seatedJa = (await game()).time;
  await page.waitForFunction((t) => window.nailsalon.time >= t + 2, seatedJa, { timeout: WAIT_MS, polling: 50 });
  await page.screenshot({ path: path.join(outDir, "web-hub-ja.png") });

  // 8: a preferences file broken in IndexedDB (a fresh browser profile) is reported, moved aside
  // and kept there, and the game starts afresh beside it, as on the desktop.
  const fresh = await browser.newContext({
    viewport: { width: 360, height: 640 }, deviceScaleFactor: 1.5, isMobile: true, hasTouch: true,
  });
  await page.close();
  page = await openPage(fresh);
  log = [];
  await page.goto(base + "?log=1");
  await firstFrame();
  await waitForLine(/Progress:: Load -> /);
  const BROKEN = '{"progress": "{\\"currentLevel\\": 7", oops';
  const written = await page.evaluate((text) => new Promise((done) => {
    FS.writeFile("/save/prefs.json", text);
    FS.syncfs(false, (err) => done(err ? String(err) : "ok"));
  }), BROKEN);
  check("a broken preferences file is put in IndexedDB", written === "ok", written);
  log = [];
  await page.goto(base + "?log=1");
  const reported = await waitForLine(/PrefStore: \/save\/prefs\.json is not valid preferences; kept as /);
  check("the broken file is reported", !!reported, reported ? "" : log.slice(-5).join(" | "));
  const restart = await waitForLine(/Progress:: Load -> /);
  check("the game starts afresh beside it", !!restart && /no stored progress/.test(restart), restart || "no load line");
  // The folder as it is now (the broken file set aside) goes back to IndexedDB.
  await framesPass(30);
  await page.evaluate(() => Module._nailsalon_flush());
  await page.waitForFunction(() => window.nailsalonSaves > 0, null, { timeout: WAIT_MS }).catch(() => {});
  check("the folder is handed back to IndexedDB", (await page.evaluate(() => window.nailsalonSaves)) > 0);
  log = [];
  await page.goto(base + "?log=1");
  await firstFrame();
  await waitForLine(/Progress:: Load -> /);
  const kept = await page.evaluate(() => FS.readdir("/save")
    .filter((n) => n.startsWith("prefs.json.broken-"))
    .map((n) => FS.readFile("/save/" + n, { encoding: "utf8" })));
  check("the broken file is kept in IndexedDB as it was", kept.length === 1 && kept[0] === BROKEN,
        `${kept.length} kept`);
  check("the record beside it is read", !log.some((l) => /PrefStore: .*not valid/.test(l)));
  await fresh.close();

  const sound = everything.find((l) => /^Audio: /.test(l));
  check("sound goes to Web Audio", !!sound && /sound on "Web Audio"/.test(sound), sound || "no audio line");
  // Every shader went through the browser's own GLSL ES compiler (ANGLE) on the way.
  const shaderErrors = everything.filter((l) => /Shader: .*(does not compile|does not link)/.test(l));
  check("every shader compiles as GLSL ES 3.00", shaderErrors.length === 0, shaderErrors.slice(0, 3).join(" | "));
  const pageErrors = everything.filter((l) => /^pageerror:|Aborted|RuntimeError/.test(l));
  check("the page raises no script error", pageErrors.length === 0, pageErrors.slice(0, 3).join(" | "));
  // The renderer does not ask for GL errors in the browser (each query waits for the GPU
  // process); the browser names every one in the console instead.
  const glErrors = everything.filter((l) => /WebGL: |GL_INVALID|GL ERROR/.test(l));
  check("the page makes no GL error", glErrors.length === 0, glErrors.slice(0, 3).join(" | "));
} finally {
  await browser.close();
  server.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
