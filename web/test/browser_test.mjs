// Plays the browser build in Debian's headless Chromium as a phone would show it (a 360 x 640
// portrait screen at 1.5 device pixels, touch only), served as it ships (web/serve.py, the
// precompressed files):
//   1. the page (scripts, WebAssembly, fonts) fits in 10 MB compressed;
//   2. the first load, on a throttled mobile link (1.6 Mbit/s, 150 ms), paints a moving bar at
//      once that fills with the bytes received and reaches the game;
//   3. level 1 plays to the hub (the game's autoplay drives it, as a careful player would), the
//      back gesture in the middle of it leaving it running; the run's end shows a card that says
//      so, and a touch on it brings the game back, progress kept;
//   4. on the hub: Escape and the back gesture are the back key (the leave question opens, then
//      closes); a hidden page pauses the game; held sideways, a turn card covers the paused
//      game; a 390 x 844 phone is filled (no black bars) and its canvas is bounded at two device
//      pixels, also on a 3x screen; the manifest is valid and Chromium sees nothing that keeps
//      the page from being installed; a saved snapshot becomes a download;
//   5. two tabs: a second one says the game is open elsewhere and does not start it; the first
//      buys a salon upgrade; the second takes over, the first saves and stops, and the purchase
//      is in the second, which buys another; an offline reload (the service worker's copy)
//      plays, with both purchases there;
//   6. leaving: "Yes" to the leave question goes back to where the player came from, and coming
//      forward again finds the game running;
//   7. the hub comes up in Japanese; sound starts with the first touch, with no warning from the
//      browser before it; shaders compile; no script or GL errors;
//   8. a broken preferences file in IndexedDB is reported and kept aside, not overwritten.
// Writes screenshots into the output folder for a look beside the desktop's.
//
// Nothing here is timed: every wait is on the game's own state (its log lines, or the frame
// number and game time the page reports in window.nailsalon); the figures printed (first frame
// on the throttled link, frames a second) are for reading, not checked. Level 1 plays on a steady
// clock (?frame-time), so a loaded machine plays the same level, only slower; the time limits
// are there only so that a wedged page ends the run, and are generous (software GL, two cores).
//
//   node browser_test.mjs PAGE_FOLDER OUT_FOLDER
import { chromium } from "playwright-core";
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import url from "node:url";
import zlib from "node:zlib";

const [pageDir, outDir = "."] = process.argv.slice(2);
if (!pageDir) {
  console.error("usage: node browser_test.mjs PAGE_FOLDER [OUT_FOLDER]");
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const HERE = path.dirname(url.fileURLToPath(import.meta.url));

const BUDGET = 10 * 1024 * 1024;
const LEVEL_TIMEOUT_MS = 40 * 60 * 1000;  // a wedge guard only: the level is not timed
const WAIT_MS = 10 * 60 * 1000;           // the same for every other wait on the game
// Level 1 as a phone at 30 frames a second would play it, on a screen of 1 device pixel per CSS
// pixel with the simple graphics (no multisampling, a small shadow map): the same play in fewer,
// cheaper frames. The hub's pictures are drawn later at 1.5 device pixels and the page's own
// settings.
const LEVEL_OPTIONS = "autoplay=1&seed=3&levels=1&log=1&frame-time=0.0333333&quality=low";
// A mobile link: 1.6 Mbit/s down, 750 kbit/s up, 150 ms latency.
const MOBILE = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 };
const NO_THROTTLE = { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 };
const PHONE = { width: 360, height: 640 };
let passed = 0, failed = 0;
const started = Date.now();
function check(name, ok, detail = "") {
  if (ok) passed++; else failed++;
  const at = `${Math.round((Date.now() - started) / 1000)} s`;
  console.log(`${ok ? "ok  " : "FAIL"} ${name}${detail ? " (" + detail + ")" : ""} [${at}]`);
}

// 1. Size budget: everything the page loads, as the server sends it (brotli where there is a copy).
const served = fs.readdirSync(pageDir).filter((n) => !/\.(br|gz)$/.test(n));
let compressed = 0, firstLoad = 0;
for (const name of served) {
  const body = fs.statSync(path.join(pageDir, name)).size;
  const br = fs.existsSync(path.join(pageDir, name + ".br")) ? fs.statSync(path.join(pageDir, name + ".br")).size : body;
  compressed += br;
  // What an English player's first visit fetches before the first frame (the rest follows for offline play).
  if (/^(index\.html|nailsalon\.js|nailsalon\.wasm|fonts-latin\.pack|icon-192\.png|manifest\.webmanifest)$/.test(name)) firstLoad += br;
  console.log(`     ${name}: ${body} bytes, ${br} sent`);
}
check("the page fits in 10 MB compressed", compressed <= BUDGET,
      `${(compressed / 1048576).toFixed(2)} MB in all, ${(firstLoad / 1048576).toFixed(2)} MB before the first frame`);

// The page's own server (web/serve.py), on a free port.
const server = spawn("/usr/bin/python3", [path.join(HERE, "..", "serve.py"), "--port", "0", pageDir],
                     { stdio: ["ignore", "pipe", "inherit"] });
const base = await new Promise((resolve, reject) => {
  let text = "";
  server.stdout.setEncoding("utf8");
  server.stdout.on("data", (t) => { text += t; const m = /serving (http:\/\/\S+)/.exec(text); if (m) resolve(m[1]); });
  server.on("exit", (code) => reject(new Error("web/serve.py ended (" + code + ")")));
});
const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");  // Chromium refuses root otherwise
// A browser profile of its own, on disk as a player's is (Chromium holds an incognito window
// against installing a page), and removed at the end.
const profiles = [];
const launch = () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "nailsalon-browser-"));
  profiles.push(dir);
  return chromium.launchPersistentContext(dir, {
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true, args,
    viewport: PHONE, deviceScaleFactor: 1.5, isMobile: true, hasTouch: true, acceptDownloads: true,
  });
};
const context = await launch();
const everything = [];
const openPage = async (ctx) => {
  const p = await ctx.newPage();
  p.log = [];
  p.on("console", (m) => { p.log.push(m.text()); everything.push(m.text()); });
  p.on("pageerror", (e) => { p.log.push("pageerror: " + e.message); everything.push("pageerror: " + e.message); });
  p.cdp = await ctx.newCDPSession(p);
  return p;
};
// Opens the page's address as the first thing in the tab (nothing to go back to), or after
// what the tab shows now.
const openFirst = async (p, address) => {
  await Promise.all([p.waitForURL(address, { waitUntil: "commit", timeout: WAIT_MS }),
                     p.evaluate((a) => location.replace(a), address).catch(() => {})]);
};
const waitForLine = async (p, pattern, timeout = WAIT_MS) => {
  const start = Date.now();
  for (;;) {
    const hit = p.log.find((l) => pattern.test(l));
    if (hit) return hit;
    if (Date.now() - start > timeout) return null;
    await p.waitForTimeout(100);
  }
};
const game = (p) => p.evaluate(() => ({ ...window.nailsalon }));
// Waits until the page has run this many more animation frames (paused ones count: a paused
// game draws but does not advance).
const framesPass = async (p, count) => {
  const from = (await game(p)).reports;
  try {
    await p.waitForFunction((f) => !!window.nailsalon && window.nailsalon.reports >= f, from + count, { timeout: WAIT_MS, polling: 50 });
    return true;
  } catch {
    return false;
  }
};
const gameSecondsPass = async (p, seconds) => {
  const from = (await game(p)).time;
  await p.waitForFunction((t) => !!window.nailsalon && window.nailsalon.time >= t, from + seconds, { timeout: WAIT_MS, polling: 50 });
};
const firstFrame = async (p) => {
  try {
    await p.waitForFunction(() => window.nailsalonFirstFrame !== undefined, null, { timeout: WAIT_MS });
    return await p.evaluate(() => window.nailsalonFirstFrame);
  } catch {
    return null;
  }
};
const card = (p) => p.evaluate(() => window.nailsalonCard || null);
const waitForCard = async (p, kind) => {
  try {
    await p.waitForFunction((k) => window.nailsalonCard === k, kind, { timeout: WAIT_MS, polling: 100 });
    return true;
  } catch {
    return false;
  }
};
// The page shown or hidden, as when the player switches apps (headless Chromium keeps every
// page visible, so the page is told so, as the browser would).
const setHidden = (p, hidden) => p.evaluate((h) => {
  Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
  Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
  document.dispatchEvent(new Event("visibilitychange"));
}, hidden);
const screen = (p, width, height, scale) =>
  p.cdp.send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: scale, mobile: true });
// Where a shown interface object is (CSS pixels on the page), found by the end of its path.
const locate = (p, name) => p.evaluate((n) => {
  if (!window.Module || !Module.calledRun) return null;
  Module.ccall("nailsalon_locate", null, ["string"], [n]);
  return Module.nailsalonLocated;
}, name);
const waitToLocate = async (p, name) => {
  for (let i = 0; i < 300; i++) {
    const box = await locate(p, name);
    if (box) return box;
    await framesPass(p, 1);
  }
  return null;
};
// Escape held for a couple of frames, as a key press is.
const pressEscape = async (p) => {
  await p.keyboard.down("Escape");
  await framesPass(p, 2);
  await p.keyboard.up("Escape");
  await framesPass(p, 2);
};
// A finger on the screen for a few frames, as a person's tap is; then a couple more frames for
// the game to answer, unless the tap leaves the page.
const touch = async (p, x, y, leaves = false) => {
  await p.cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 1 }] });
  await framesPass(p, 3);
  await p.cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  if (!leaves) await framesPass(p, 2);
};
// Touches the named interface object; false when it is not shown.
const tapObject = async (p, name, leaves = false) => {
  const box = await waitToLocate(p, name);
  if (!box) return false;
  // Let its opening tween settle, then touch its middle.
  await framesPass(p, 8);
  const b = (await locate(p, name)) || box;
  await touch(p, b.x + b.width / 2, b.y + b.height / 2, leaves);
  return true;
};
const record = async (p) => p.evaluate(() => {
  try {
    return JSON.parse(JSON.parse(FS.readFile("/save/prefs.json", { encoding: "utf8" })).progress);
  } catch {
    return null;
  }
});
// The share of the rows in the top and bottom fifth of a screenshot that are black.
const blackRows = (p, png) => p.evaluate(async (b64) => {
  const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], { type: "image/png" }));
  const c = new OffscreenCanvas(bitmap.width, bitmap.height);
  const g = c.getContext("2d");
  g.drawImage(bitmap, 0, 0);
  const { data, width, height } = g.getImageData(0, 0, bitmap.width, bitmap.height);
  const band = Math.floor(height / 5);
  let black = 0, rows = 0;
  for (const y of [...Array(band).keys(), ...Array(band).keys()].map((i, k) => (k < band ? i : height - 1 - i))) {
    let dark = 0;
    for (let x = 0; x < width; x++) {
      const o = (y * width + x) * 4;
      if (data[o] < 24 && data[o + 1] < 24 && data[o + 2] < 24) dark++;
    }
    rows++;
    if (dark > width * 0.9) black++;
  }
  return black / rows;
}, png.toString("base64"));
// A screenshot of what the page shows now, at its emulated screen (Playwright's own would put
// its viewport back first).
const shot = async (p, file) => {
  const { data } = await p.cdp.send("Page.captureScreenshot", { format: "png" });
  const png = Buffer.from(data, "base64");
  fs.writeFileSync(path.join(outDir, file), png);
  return png;
};
// A small picture, as a snapshot file would hold.
function tinyPng(w, h) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (buf) => { let c = 0xffffffff; for (const b of buf) c = crcTable[(c ^ b) & 255] ^ (c >>> 8); return (c ^ 0xffffffff) >>> 0; };
  const chunk = (type, body) => {
    const len = Buffer.alloc(4); len.writeUInt32BE(body.length);
    const td = Buffer.concat([Buffer.from(type), body]);
    const c = Buffer.alloc(4); c.writeUInt32BE(crc(td));
    return Buffer.concat([len, td, c]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w, 0); ihdr.writeUInt32BE(h, 4); ihdr[8] = 8; ihdr[9] = 6;
  const raw = Buffer.alloc((w * 4 + 1) * h);
  for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) raw.set([255, 116 + y, 168, 255], y * (w * 4 + 1) + 1 + x * 4);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk("IHDR", ihdr), chunk("IDAT", zlib.deflateSync(raw)), chunk("IEND", Buffer.alloc(0))]);
}

let page = await openPage(context);
try {
  // 2 and 3: the first visit, on a mobile link, plays level 1 by itself.
  await page.cdp.send("Network.enable");
  await page.cdp.send("Network.emulateNetworkConditions", MOBILE);
  await screen(page, PHONE.width, PHONE.height, 1);
  await openFirst(page, base + "?" + LEVEL_OPTIONS);
  const first = await firstFrame(page);
  await page.cdp.send("Network.emulateNetworkConditions", NO_THROTTLE);
  const load = await page.evaluate(() => ({ ...window.nailsalonTimes, fill: window.nailsalonLoad }));
  check("the page starts and draws", first !== null, first !== null ? "" : page.log.slice(-5).join(" | "));
  const steps = load.progress.map((s) => s[1]);
  const rising = steps.every((f, i) => i === 0 || f >= steps[i - 1]);
  const distinct = new Set(steps).size;
  const full = load.progress.find((s) => s[1] >= 1);
  check("on a mobile link the bar moves from the first paint", load.moving > 0 && distinct >= 10 && rising,
        `${load.moving} animations at the first paint (${load.firstPaint} ms), ${distinct} steps of the bar`);
  check("the bar fills with the bytes received and the game comes", !!full && first !== null && full[0] <= first,
        first !== null && full ? `all ${(load.fill.total / 1e6).toFixed(2)} MB (unpacked) at ${(full[0] / 1000).toFixed(1)} s, ` +
                                 `the first game frame at ${(first / 1000).toFixed(1)} s on 1.6 Mbit/s with 150 ms latency` : "");
  check("a fresh browser starts a fresh record", !!(await waitForLine(page, /Progress:: Load -> no stored progress/)));
  // The back gesture in the level: the page stays, the level goes on (and is played to its end below).
  await waitForLine(page, /GameFlow:: _SwitchState -> gameState = Play/);
  await framesPass(page, 30);
  const inLevel = await game(page);
  await page.evaluate(() => history.back());
  await framesPass(page, 20);
  const afterBack = await game(page);
  check("the back gesture in a level leaves the level running on the page", page.url().startsWith(base) &&
        afterBack.time > inLevel.time && !afterBack.paused && !(await card(page)) &&
        !page.log.some((l) => /gameState = Hub/.test(l)) &&
        (await page.evaluate(() => history.state && history.state.nailsalon === "guard")));
  const before = { ...(await game(page)), wall: Date.now() };
  const level = await waitForLine(page, /^autoplay: level 1 /, LEVEL_TIMEOUT_MS);
  const after = { ...(await game(page)), wall: Date.now() };
  check("level 1 plays to the end", !!level, level || page.log.slice(-5).join(" | "));
  if (level) {
    const frames = after.reports - before.reports, wall = (after.wall - before.wall) / 1000;
    console.log(`     ${frames} frames in ${wall.toFixed(1)} s: ${(frames / wall).toFixed(1)} frames per second, ` +
                `${((after.workSum - before.workSum) / frames).toFixed(1)} ms of page work a frame (longest ${after.workMax.toFixed(0)} ms)`);
  }
  check("the run ends on the hub", !!(await waitForLine(page, /the run ended/)));
  check("the progress is handed to IndexedDB", await page.waitForFunction(() => window.nailsalonSaves > 0, null, { timeout: WAIT_MS }).then(() => true, () => false));
  // Opened with nothing before it, the page cannot go back anywhere: it says the salon is
  // closed, and a touch opens it again.
  check("the run's end shows a card that says so", await waitForCard(page, "closed"));
  await shot(page, "web-after-level.png");
  page.log = [];
  await page.tap("#card-button");
  const loaded = await waitForLine(page, /Progress:: Load -> /);
  check("a touch on the card brings the game back, the progress kept", !!loaded && !/no stored progress/.test(loaded) &&
        !/currentLevel = 1\b/.test(loaded) && (await firstFrame(page)) !== null, loaded || "no load line");

  // 4: the hub. Its checks play at one device pixel, in cheaper frames; its picture is drawn at
  // 1.5, once the customer has come in.
  await screen(page, PHONE.width, PHONE.height, 1);
  page.log = [];
  await page.goto(base + "?log=1");
  check("the reloaded page draws", (await firstFrame(page)) !== null);
  await waitForLine(page, /_SwitchState -> gameState = Hub/);

  // Escape asks before leaving; the back gesture then answers as a second back press does.
  page.log = [];
  await pressEscape(page);
  check("Escape is the back key (the leave-the-game question opens)", !!(await waitForLine(page, /PushPopup -> popupId = Confirmation/)));
  await page.evaluate(() => history.back());
  check("the back gesture is the back key (the question closes)", !!(await waitForLine(page, /PopupManager:: PopPopup/)));
  await framesPass(page, 2);
  check("the page keeps its own history entry for the next back gesture",
        await page.evaluate(() => history.state && history.state.nailsalon === "guard"));

  // A hidden page pauses the game, as focus loss does; shown again, it goes on.
  await setHidden(page, true);
  await framesPass(page, 2);
  const hidden = await game(page);
  await framesPass(page, 10);
  const stillHidden = await game(page);
  check("a hidden page pauses the game", hidden.paused && stillHidden.time === hidden.time,
        `paused ${hidden.paused}, game time ${hidden.time.toFixed(2)} then ${stillHidden.time.toFixed(2)}`);
  await setHidden(page, false);
  await framesPass(page, 5);
  const shown = await game(page);
  check("a shown page resumes it", !shown.paused && shown.time > stillHidden.time);

  // Held sideways: the turn card covers the game, which waits.
  await screen(page, PHONE.height, PHONE.width, 1);
  await framesPass(page, 3);
  const sideways = await game(page);
  await framesPass(page, 5);
  const turnShown = await page.evaluate(() => getComputedStyle(document.getElementById("turn")).display !== "none");
  check("held sideways, a card asks to turn the phone and the game waits", turnShown && (await game(page)).paused &&
        (await game(page)).time === sideways.time);
  await shot(page, "web-turn.png");
  await screen(page, PHONE.width, PHONE.height, 1);
  await framesPass(page, 5);
  check("upright again, the card goes and the game goes on", !(await game(page)).paused &&
        (await page.evaluate(() => getComputedStyle(document.getElementById("turn")).display === "none")));

  // A tall phone is filled to its edges; its canvas is drawn at two device pixels at most.
  await screen(page, 390, 844, 2);
  await framesPass(page, 5);
  const tall = await shot(page, "web-hub-390x844.png");
  const black = await blackRows(page, tall);
  check("a 390 x 844 phone has no black bars", black === 0, `${(black * 100).toFixed(0)} % of the top and bottom rows black`);
  const backing2 = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  await screen(page, 390, 844, 3);
  await framesPass(page, 3);
  const backing3 = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  check("the canvas is bounded at two device pixels", backing2.join("x") === "780x1688" && backing3.join("x") === "780x1688",
        `${backing2.join("x")} at 2x, ${backing3.join("x")} at 3x`);
  await screen(page, PHONE.width, PHONE.height, 1);
  await framesPass(page, 3);

  // Installable: a valid manifest and nothing Chromium holds against installing the page.
  const manifest = await page.cdp.send("Page.getAppManifest");
  const parsed = JSON.parse(manifest.data || "{}");
  check("the manifest is valid", manifest.errors.length === 0 && parsed.name === "Nail Salon" && parsed.orientation === "portrait" &&
        parsed.icons.some((i) => i.sizes === "512x512" && i.purpose === "maskable"),
        manifest.errors.map((e) => e.message).join(" | "));
  const installable = await page.cdp.send("Page.getInstallabilityErrors");
  check("Chromium reports no installability error", installable.installabilityErrors.length === 0,
        installable.installabilityErrors.map((e) => e.errorId).join(", "));
  check("the service worker keeps the page", await page.waitForFunction(() => navigator.serviceWorker.controller !== null,
                                                                         null, { timeout: WAIT_MS }).then(() => true, () => false));

  // A saved snapshot goes to the browser as a download (there is no share sheet here).
  const snap = tinyPng(6, 8);
  await page.evaluate((bytes) => {
    FS.mkdirTree("/save/Resources/SnapShot");
    FS.writeFile("/save/Resources/SnapShot/snap_test.png", new Uint8Array(bytes));
  }, [...snap]);
  page.log = [];
  check("the collection opens", await tapObject(page, "btn_collection") && !!(await waitToLocate(page, "btn_save")));
  const download = page.waitForEvent("download", { timeout: WAIT_MS }).catch(() => null);
  await tapObject(page, "btn_save");
  const got = await download;
  const gotBytes = got ? fs.readFileSync(await got.path()) : null;
  check("a saved snapshot becomes a download, and the note says so", !!got && got.suggestedFilename() === "snap_test.png" &&
        gotBytes.equals(snap) && !!(await waitForLine(page, /SaveToGallary -> offered -> as = download/)),
        got ? got.suggestedFilename() : "no download");
  await pressEscape(page);
  check("Escape leaves the collection for the hub", !!(await waitForLine(page, /_SwitchState -> gameState = Hub/)));

  // The hub as a player sees it, at 1.5 device pixels: the customer has walked in and sat, and
  // the hub shows her request.
  check("the customer comes in with a request", !!(await waitForLine(page, /HubUi:: UpdateRequest/)));
  await screen(page, PHONE.width, PHONE.height, 1.5);
  await gameSecondsPass(page, 2);  // back from the collection, the hub fades in
  await shot(page, "web-hub.png");
  await screen(page, PHONE.width, PHONE.height, 1);

  // 5: a second tab of the game says so and waits; the first buys a salon upgrade. (A tab
  // in the background draws no frames, as a phone's does: each is brought to the front to play.)
  const second = await openPage(context);
  await screen(second, PHONE.width, PHONE.height, 1);
  await second.goto(base + "?log=1&quality=low");
  check("a second tab says the game is open elsewhere", await waitForCard(second, "elsewhere"));
  await page.bringToFront();
  await framesPass(page, 20);
  check("... and does not start it", !second.log.some((l) => /Progress:: Load/.test(l)));
  const coins = (await record(page)).currency;
  page.log = [];
  await tapObject(page, "btn_salon");
  await tapObject(page, "interior/btn_buy");
  const bought = await waitForLine(page, /Progress:: InteriorLevel -> value = 2/);
  await page.evaluate(() => window.nailsalonSaveNow());
  check("the first tab buys an upgrade", !!bought && (await record(page)).interiorLevel === 2, `${coins} coins before`);
  // The second takes over: the first saves, stops and says where the game went.
  await second.bringToFront();
  await second.tap("#card-button");
  check("taken over, the first tab says where the game went", await waitForCard(page, "moved"));
  const secondLoad = await waitForLine(second, /Progress:: Load -> /);
  await firstFrame(second);
  const taken = await record(second);
  check("the second tab has the first one's purchase", !!secondLoad && !!taken && taken.interiorLevel === 2 && taken.currency < coins,
        taken ? `interior level ${taken.interiorLevel}, ${taken.currency} coins` : "no record");
  // The second plays on: it buys the wall too, on top of the first one's interior.
  second.log = [];
  await tapObject(second, "btn_salon");
  await tapObject(second, "wall/btn_buy");
  check("the second tab plays on", !!(await waitForLine(second, /Progress:: WallLevel -> value = 2/)));
  await second.evaluate(() => window.nailsalonSaveNow());
  // In front again, the first tab draws no frame of the game.
  await page.bringToFront();
  const stoppedAt = (await game(page)).reports;
  await page.evaluate(() => new Promise((done) => {
    let n = 0;
    const frame = () => (++n >= 10 ? done() : requestAnimationFrame(frame));
    requestAnimationFrame(frame);
  }));
  check("the first tab draws no more frames", (await game(page)).reports === stoppedAt);
  await second.bringToFront();
  await page.close();
  page = second;

  // Offline, a reload plays from the service worker's copy, and the purchase is still there.
  await context.setOffline(true);
  page.log = [];
  await page.reload();
  const offlineLoad = await waitForLine(page, /Progress:: Load -> /);
  const offlineRecord = await record(page);
  check("an offline reload plays", (await firstFrame(page)) !== null && !!offlineLoad && (await framesPass(page, 10)));
  check("nothing either tab saved is lost", !!offlineRecord && offlineRecord.interiorLevel === 2 && offlineRecord.wallLevel === 2 &&
        offlineRecord.currentLevel >= 2,
        offlineRecord ? `interior level ${offlineRecord.interiorLevel}, wall level ${offlineRecord.wallLevel}, level ${offlineRecord.currentLevel}` : "no record");
  await context.setOffline(false);

  // 6: "Yes" to the leave question goes back to where the player came from (the tab's blank
  // page before the game), and coming forward finds the game, or a card that brings it back.
  await waitForLine(page, /_SwitchState -> gameState = Hub/);
  await framesPass(page, 5);
  page.log = [];
  await page.evaluate(() => history.back());
  await waitForLine(page, /PushPopup -> popupId = Confirmation/);
  const left = page.waitForURL((u) => !u.href.startsWith(base), { timeout: WAIT_MS }).then(() => true, () => false);
  await tapObject(page, "btn_yes", true);
  check("\"Yes\" leaves the page for where the player came from", await left, page.url());
  await page.goForward();
  await page.waitForFunction(() => window.nailsalonCard === "closed" || (window.nailsalon && window.nailsalon.reports > 5),
                             null, { timeout: WAIT_MS }).catch(() => {});
  if ((await card(page)) === "closed") await page.tap("#card-button");
  const back = await firstFrame(page);
  check("coming forward again finds the game running", back !== null && (await framesPass(page, 5)) && !(await card(page)));

  // 7: the hub in Japanese, from the subset fonts (a picture to look at beside the desktop's).
  await screen(page, PHONE.width, PHONE.height, 1.5);
  page.log = [];
  await page.goto(base + "?language=ja&log=1");
  check("the Japanese hub comes up", !!(await waitForLine(page, /HubUi:: UpdateRequest/)));
  await gameSecondsPass(page, 2);
  await shot(page, "web-hub-ja.png");

  // 8: a preferences file broken in IndexedDB (a fresh browser profile) is reported, moved aside
  // and kept there, and the game starts afresh beside it, as on the desktop.
  const fresh = await launch();
  await page.close();
  page = await openPage(fresh);
  await page.goto(base + "?log=1");
  await firstFrame(page);
  await waitForLine(page, /Progress:: Load -> /);
  const BROKEN = '{"progress": "{\\"currentLevel\\": 7", oops';
  const written = await page.evaluate((text) => new Promise((done) => {
    FS.writeFile("/save/prefs.json", text);
    FS.syncfs(false, (err) => done(err ? String(err) : "ok"));
  }), BROKEN);
  check("a broken preferences file is put in IndexedDB", written === "ok", written);
  page.log = [];
  await page.goto(base + "?log=1");
  const reported = await waitForLine(page, /PrefStore: \/save\/prefs\.json is not valid preferences; kept as /);
  check("the broken file is reported", !!reported, reported ? "" : page.log.slice(-5).join(" | "));
  const restart = await waitForLine(page, /Progress:: Load -> /);
  check("the game starts afresh beside it", !!restart && /no stored progress/.test(restart), restart || "no load line");
  // The folder as it is now (the broken file set aside) goes back to IndexedDB.
  await framesPass(page, 30);
  await page.evaluate(() => window.nailsalonSaveNow());
  check("the folder is handed back to IndexedDB", (await page.evaluate(() => window.nailsalonSaves)) > 0);
  page.log = [];
  await page.goto(base + "?log=1");
  await firstFrame(page);
  await waitForLine(page, /Progress:: Load -> /);
  const kept = await page.evaluate(() => FS.readdir("/save")
    .filter((n) => n.startsWith("prefs.json.broken-"))
    .map((n) => FS.readFile("/save/" + n, { encoding: "utf8" })));
  check("the broken file is kept in IndexedDB as it was", kept.length === 1 && kept[0] === BROKEN,
        `${kept.length} kept`);
  check("the record beside it is read", !page.log.some((l) => /PrefStore: .*not valid/.test(l)));
  await fresh.close();

  // Sound starts with the player's first touch, and the browser had nothing to warn about before it.
  const sound = everything.find((l) => /^Audio: sound on/.test(l));
  check("sound goes to Web Audio", !!sound && /sound on "Web Audio"/.test(sound), sound || "no audio line");
  check("Web Audio starts with the first touch", everything.some((l) => /^Audio: Web Audio started with the player's first touch/.test(l)));
  const warned = everything.filter((l) => /AudioContext was not allowed to start/.test(l));
  check("no audio warnings before it", warned.length === 0, `${warned.length} warnings`);
  // Every shader went through the browser's own GLSL ES compiler (ANGLE) on the way.
  const shaderErrors = everything.filter((l) => /Shader: .*(does not compile|does not link)/.test(l));
  check("every shader compiles as GLSL ES 3.00", shaderErrors.length === 0, shaderErrors.slice(0, 3).join(" | "));
  const pageErrors = everything.filter((l) => /^pageerror:|Aborted|RuntimeError|the game stopped/.test(l));
  check("the page raises no script error", pageErrors.length === 0, pageErrors.slice(0, 3).join(" | "));
  // The renderer does not ask for GL errors in the browser (each query waits for the GPU
  // process); the browser names every one in the console instead.
  const glErrors = everything.filter((l) => /WebGL: |GL_INVALID|GL ERROR/.test(l));
  check("the page makes no GL error", glErrors.length === 0, glErrors.slice(0, 3).join(" | "));
} finally {
  await context.close().catch(() => {});
  server.kill();
  for (const dir of profiles) fs.rmSync(dir, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
