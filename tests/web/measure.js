// Figures of the page, for the notes, not a test: the bench's node rate in headless chromium against the
// native program's in the same minute, the download's size gzipped, and the time from load to the first
// screen (five loads, a fresh profile each).
//   node tests/web/measure.js SITE_FOLDER NATIVE_PROGRAM
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { spawn, execFileSync } = require("child_process");
const puppeteer = require("puppeteer-core");

const [site, native] = process.argv.slice(2);
const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
              "--disable-component-update", "--disable-sync"];
if (process.getuid() === 0) args.push("--no-sandbox");

function rate(output) {
  return Number(/Nodes\/second: (\d+)/.exec(output)[1]);
}

async function withBrowser(f) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "velmarik-measure-"));
  const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true, args, userDataDir: profile });
  try {
    return await f(browser);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

(async () => {
  const server = spawn(process.execPath, [path.join(__dirname, "..", "..", "web", "serve.js"), site, "0"]);
  const url = await new Promise((done) => server.stdout.once("data", (line) => done(String(line).trim())));
  const sizes = {};
  let total = 0;
  for (const name of fs.readdirSync(site)) {
    const bytes = fs.readFileSync(path.join(site, name));
    sizes[name] = [bytes.length, zlib.gzipSync(bytes, { level: 9 }).length];
    total += sizes[name][1];
  }
  console.log("files (bytes, gzipped -9):", JSON.stringify(sizes), "total gzipped", total);
  for (let round = 0; round < 2; ++round) {
    const nativeRate = rate(execFileSync(native, ["bench"]).toString());
    const browserRate = await withBrowser(async (browser) => {
      const page = await browser.newPage();
      await page.goto(url + "?bench");
      await page.waitForFunction(() => /Nodes\/second/.test(document.getElementById("bench").textContent),
                                 { timeout: 120000 });
      return rate(await page.evaluate(() => document.getElementById("bench").textContent));
    });
    console.log(`bench: native ${nativeRate} nodes/s, chromium ${browserRate} nodes/s, ratio ${(browserRate / nativeRate).toFixed(3)}`);
  }
  const firsts = [];
  for (let i = 0; i < 5; ++i) {
    firsts.push(await withBrowser(async (browser) => {
      const page = await browser.newPage();
      await page.goto(url);
      await page.waitForFunction(() => window.velmarikPage && window.velmarikPage.stats.firstScreenMs !== null, { timeout: 30000 });
      return page.evaluate(() => window.velmarikPage.stats.firstScreenSinceNavigationMs);
    }));
  }
  console.log("first screen after navigation start (ms):", firsts.map((ms) => ms.toFixed(0)).join(" "));
  server.kill();
})();
