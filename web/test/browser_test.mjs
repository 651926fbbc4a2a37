// Plays the browser build in Debian's headless Chromium as a phone would show it (a 360 x 640
// portrait screen at 1.5 device pixels, touch only):
//   1. the page (scripts, WebAssembly, data, fonts) fits in 10 MB compressed;
//   2. the page starts and draws its first frame;
//   3. level 1 plays to the hub (the game's autoplay drives it, as a careful player would);
//   4. a reload finds the progress kept (the saved folder lives in IndexedDB);
//   5. on the hub, a tap from the touch screen starts the next level;
//   6. the hub comes up in Japanese; sound reaches Web Audio; shaders compile; no script errors.
// Writes the hub's screenshots into the output folder for a look beside the desktop's.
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
const LEVEL_TIMEOUT_MS = 8 * 60 * 1000;  // a slow machine renders in software; the level is not timed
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
const page = await context.newPage();
let log = [];
const everything = [];
const note = (line) => { log.push(line); everything.push(line); };
page.on("console", (m) => note(m.text()));
page.on("pageerror", (e) => note("pageerror: " + e.message));
const waitForLine = async (pattern, timeout) => {
  const start = Date.now();
  for (;;) {
    const hit = log.find((l) => pattern.test(l));
    if (hit) return hit;
    if (Date.now() - start > timeout) return null;
    await page.waitForTimeout(100);
  }
};
const firstFrame = async () => {
  try {
    await page.waitForFunction(() => window.nailsalonFirstFrame !== undefined, null, { timeout: 60000 });
    return await page.evaluate(() => window.nailsalonFirstFrame);
  } catch {
    return null;
  }
};

try {
  // 2 and 3: the first visit plays level 1 by itself.
  await page.goto(base + "?autoplay=1&seed=3&levels=1&log=1");
  const first = await firstFrame();
  check("the page starts and draws", first !== null, first !== null ? `first frame ${first.toFixed(0)} ms after the page load` : log.slice(-5).join(" | "));
  check("a fresh browser starts a fresh record", !!(await waitForLine(/Progress:: Load -> no stored progress/, 30000)));
  await page.evaluate(() => {
    window.nailsalonFrames = 0;
    const tick = () => { window.nailsalonFrames++; requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
  const playStart = Date.now();
  const level = await waitForLine(/^autoplay: level 1 /, LEVEL_TIMEOUT_MS);
  const wall = (Date.now() - playStart) / 1000;
  const frames = await page.evaluate(() => window.nailsalonFrames);
  check("level 1 plays to the end", !!level, level || log.slice(-5).join(" | "));
  if (level) console.log(`     ${frames} frames in ${wall.toFixed(1)} s of play: ${(frames / wall).toFixed(1)} frames per second`);
  check("the run ends on the hub", !!(await waitForLine(/the run ended/, 30000)));
  await page.waitForFunction(() => window.nailsalonSaves > 0, null, { timeout: 30000 }).catch(() => {});
  check("the progress is handed to IndexedDB", (await page.evaluate(() => window.nailsalonSaves)) > 0);
  await page.screenshot({ path: path.join(outDir, "web-after-level.png") });

  // 4: a reload, without autoplay, finds the record of level 1 finished.
  log = [];
  await page.goto(base + "?log=1");
  check("the reloaded page draws", (await firstFrame()) !== null);
  const loaded = await waitForLine(/Progress:: Load -> /, 30000);
  check("the reload finds the progress kept", !!loaded && !/no stored progress/.test(loaded) && !/currentLevel = 1\b/.test(loaded), loaded || "no load line");
  // The customer walks in and sits; then the hub shows her request.
  check("the customer comes in with a request", !!(await waitForLine(/HubUi:: UpdateRequest/, 120000)));
  await page.waitForTimeout(3000);
  await page.screenshot({ path: path.join(outDir, "web-hub.png") });

  // 5: a finger on the hub's play button starts the next level.
  log = [];
  // A finger held for a moment, as a person taps (a slow software-rendered frame must see it down).
  const box = await page.locator("#canvas").boundingBox();
  const cdp = await context.newCDPSession(page);
  const finger = [{ x: box.x + box.width * 0.5, y: box.y + box.height * 0.775, id: 1 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: finger });
  await page.waitForTimeout(400);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  const started = await waitForLine(/GameFlow:: _SwitchState -> gameState = Play/, 30000);
  check("a tap on the hub starts the next level", !!started, started ? "" : log.slice(-5).join(" | "));
  await page.waitForTimeout(1500);
  await page.screenshot({ path: path.join(outDir, "web-level2.png") });
  // The hub in Japanese, from the subset fonts (a picture to look at beside the desktop's).
  log = [];
  await page.goto(base + "?language=ja&log=1");
  check("the Japanese hub comes up", !!(await waitForLine(/HubUi:: UpdateRequest/, 120000)));
  await page.waitForTimeout(3000);
  await page.screenshot({ path: path.join(outDir, "web-hub-ja.png") });

  const sound = everything.find((l) => /^Audio: /.test(l));
  check("sound goes to Web Audio", !!sound && /sound on "Web Audio"/.test(sound), sound || "no audio line");
  // Every shader went through the browser's own GLSL ES compiler (ANGLE) on the way.
  const shaderErrors = everything.filter((l) => /Shader: .*(does not compile|does not link)/.test(l));
  check("every shader compiles as GLSL ES 3.00", shaderErrors.length === 0, shaderErrors.slice(0, 3).join(" | "));
  const pageErrors = everything.filter((l) => /^pageerror:|Aborted|RuntimeError/.test(l));
  check("the page raises no script error", pageErrors.length === 0, pageErrors.slice(0, 3).join(" | "));
} finally {
  await browser.close();
  server.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
