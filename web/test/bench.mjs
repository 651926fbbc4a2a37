// Measures the browser page (figures for the README, not a test): what it sends, its first
// frame on a throttled mobile link (1.6 Mbit/s, 150 ms latency), and the game's page work a
// frame and frames a second at 1, 2 and 3 device pixels on a 390 x 844 phone showing the hub (a
// returning player's, the customer seated), in Debian's headless Chromium (SwiftShader: the frame
// rate is this machine's CPU drawing, not a phone's GPU).
//
//   node web/test/bench.mjs [PAGE_FOLDER] [SECONDS_PER_SCREEN]     (after scripts/web.sh)
import { chromium } from "playwright-core";
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import url from "node:url";

const HERE = path.dirname(url.fileURLToPath(import.meta.url));
const pageDir = process.argv[2] || path.join(HERE, "../../build/web/page");
const seconds = Number(process.argv[3] || 20);

const sizes = {};
for (const name of fs.readdirSync(pageDir).filter((n) => !/\.(br|gz)$/.test(n))) {
  const raw = fs.statSync(path.join(pageDir, name)).size;
  const br = fs.existsSync(path.join(pageDir, name + ".br")) ? fs.statSync(path.join(pageDir, name + ".br")).size : raw;
  const gz = fs.existsSync(path.join(pageDir, name + ".gz")) ? fs.statSync(path.join(pageDir, name + ".gz")).size : raw;
  sizes[name] = { raw, br, gz };
}
const sum = (key, names) => names.reduce((t, n) => t + sizes[n][key], 0);
const all = Object.keys(sizes);
const first = all.filter((n) => /^(index\.html|nailsalon\.js|nailsalon\.wasm|fonts-latin\.pack|icon-192\.png|manifest\.webmanifest)$/.test(n));
const mb = (b) => (b / 1048576).toFixed(2) + " MB";
console.log(`page: ${mb(sum("raw", all))} as built, ${mb(sum("br", all))} brotli, ${mb(sum("gz", all))} gzip; ` +
            `before the first frame (English): ${mb(sum("br", first))} brotli, ${mb(sum("gz", first))} gzip`);

const server = spawn("/usr/bin/python3", [path.join(HERE, "..", "serve.py"), "--port", "0", pageDir], { stdio: ["ignore", "pipe", "inherit"] });
const base = await new Promise((resolve) => {
  let text = "";
  server.stdout.setEncoding("utf8");
  server.stdout.on("data", (t) => { text += t; const m = /serving (http:\/\/\S+)/.exec(text); if (m) resolve(m[1]); });
});
const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "nailsalon-bench-"));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true, args,
  viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
});
try {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  // The first visit on a mobile link (nothing cached).
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 });
  // When the main scene's first state is entered (the game's log line), in page time.
  await page.addInitScript(() => {
    const warn = console.warn.bind(console);
    console.warn = (t, ...rest) => {
      if (window.nailsalonMainScene === undefined && /_SwitchState -> gameState/.test(String(t))) window.nailsalonMainScene = performance.now();
      warn(t, ...rest);
    };
  });
  await page.goto(base + "?seed=3&log=1", { waitUntil: "commit" });
  await page.waitForFunction(() => window.nailsalonMainScene !== undefined, null, { timeout: 300000 });
  const t = await page.evaluate(() => ({ ...window.nailsalonTimes, first: window.nailsalonFirstFrame, main: window.nailsalonMainScene,
                                         longest: window.nailsalon.workMax }));
  const full = t.progress.find((s) => s[1] >= 1);
  console.log(`throttled first load: first paint ${t.firstPaint} ms, all bytes in at ${(full[0] / 1000).toFixed(1)} s, ` +
              `first game frame (the splash) at ${(t.first / 1000).toFixed(1)} s, the main scene at ${(t.main / 1000).toFixed(1)} s; ` +
              `longest frame of the page's work until then ${t.longest.toFixed(0)} ms`);
  await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  // A returning player's hub at each pixel density, on the real clock.
  await page.evaluate(() => new Promise((done) => {
    FS.writeFile("/save/prefs.json", JSON.stringify({ progress: JSON.stringify({ currentLevel: 2 }) }));
    FS.syncfs(false, () => done());
  }));
  await page.reload();
  await page.waitForFunction(() => window.nailsalon && window.nailsalon.time > 8, null, { timeout: 300000 });
  console.log("| device pixels | canvas | page work a frame | frames a second |");
  console.log("| --- | --- | --- | --- |");
  for (const scale of [1, 2, 3]) {
    await cdp.send("Emulation.setDeviceMetricsOverride", { width: 390, height: 844, deviceScaleFactor: scale, mobile: true });
    await page.waitForTimeout(1500);  // the canvas and the game view take the new size
    const a = await page.evaluate(() => ({ ...window.nailsalon, now: performance.now(), w: Module.canvas.width, h: Module.canvas.height }));
    await page.waitForTimeout(seconds * 1000);
    const b = await page.evaluate(() => ({ ...window.nailsalon, now: performance.now() }));
    const frames = b.reports - a.reports;
    console.log(`| ${scale} | ${a.w} x ${a.h} | ${((b.workSum - a.workSum) / frames).toFixed(1)} ms | ` +
                `${(frames / ((b.now - a.now) / 1000)).toFixed(1)} |`);
  }
} finally {
  await context.close();
  server.kill();
  fs.rmSync(profile, { recursive: true, force: true });
}
