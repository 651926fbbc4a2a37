import { chromium } from "playwright-core";
import { serve } from "./serve.mjs";
const server = await serve(process.argv[2]);
const port = server.address().port;
const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true,
  args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist"] });
const ctx = await browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 1.5, isMobile: true, hasTouch: true });
const page = await ctx.newPage();
page.on("console", (m) => console.log("page:", m.text()));
page.on("pageerror", (e) => console.log("pageerror:", e.message));
await page.goto(`http://127.0.0.1:${port}/?log=1&${process.argv[4]||""}`);
await page.waitForFunction(() => window.nailsalonFirstFrame !== undefined, null, { timeout: 30000 });
console.log("first frame at", await page.evaluate(() => window.nailsalonFirstFrame));
await page.waitForTimeout(Number(process.argv[5] || 3000));
console.log(await page.evaluate(() => [canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight, devicePixelRatio, innerWidth, innerHeight].join(" ")));
await page.screenshot({ path: process.argv[3] });
await browser.close(); server.close();
