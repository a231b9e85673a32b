// The page in Debian's chromium, headless, driven by puppeteer-core: one table of cases on the real page,
// served from 127.0.0.1 by web/serve.js, run in order in one browser profile (the later cases use what the
// earlier ones left: the game's files, the profile).
//   node page_test.js SITE_FOLDER RENDER_CELLS_PROGRAM
// Exits 77 (skipped) when chromium, the node modules or the site are missing.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { spawn, execFileSync } = require("child_process");

const [site, renderCells] = process.argv.slice(2);
const chromium = process.env.VELMARIK_CHROMIUM || "/usr/bin/chromium";
function skip(why) {
  console.log("SKIP: " + why);
  process.exit(77);
}
if (!site || !fs.existsSync(path.join(site, "index.html")) || !fs.existsSync(path.join(site, "velmarik.wasm")))
  skip(`no browser build in ${site} (scripts/web.sh makes it; the test command runs it first)`);
if (!fs.existsSync(chromium)) skip(`no chromium at ${chromium} (Debian's package chromium)`);
let puppeteer;
try {
  puppeteer = require("puppeteer-core");
} catch (e) {
  skip("puppeteer-core is not installed (scripts/setup.sh runs npm ci in tests/web)");
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const work = fs.mkdtempSync(path.join(os.tmpdir(), "velmarik-page-"));
const profile = path.join(work, "profile");
const downloads = path.join(work, "downloads");
fs.mkdirSync(downloads);
const problems = [];  // page errors and console errors, from every page of every browser

function launch() {
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--autoplay-policy=no-user-gesture-required"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");  // chromium's sandbox refuses root
  return puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir: profile,
                            protocolTimeout: 30000 });
}

async function openPage(browser, url) {
  const page = await browser.newPage();
  page.on("pageerror", (error) => problems.push("page error: " + error.message));
  page.on("console", (message) => {
    if (message.type() === "error") problems.push("console error: " + message.text());
  });
  const session = await page.createCDPSession();
  await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  await page.goto(url);
  await firstScreen(page);
  return page;
}

async function firstScreen(page) {
  await page.waitForFunction(() => window.velmarikPage && window.velmarikPage.stats.firstScreenMs !== null,
                             { timeout: 30000 });
}

const rows = (page) => page.evaluate(() => window.velmarikPage.screenRows());
const readFile = (page, name) =>
  page.evaluate((n) => new TextDecoder().decode(FS.readFile("/velmarik/" + n)), name);

// Waits until test(rows of the screen) holds; the rows then.
async function waitForScreen(page, test, what, timeoutMs = 20000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const r = await rows(page);
    if (test(r)) return r;
    if (Date.now() > until) throw new Error(`the screen never showed ${what}:\n${r.join("\n")}`);
    await sleep(50);
  }
}

// The move list's line of a move number holds the player's move and the program's answer after it.
const answered = (number) => (r) => r.some((line) => new RegExp(`${number}  +\\S`).test(line.slice(50)));

// The middle of a square ("e2") on the canvas, in page coordinates: squares are 5 cells wide, 2 tall.
async function squarePoint(page, square) {
  const file = square.charCodeAt(0) - 97, rank = square.charCodeAt(1) - 49;
  const column = 5 * file + 2 + 2, row = 2 * (7 - rank) + 3;
  const box = await (await page.$("#screen")).boundingBox();
  return { x: box.x + (((column - 1) * 8 + 4) * box.width) / 640,
           y: box.y + (((row - 1) * 16 + 8) * box.height) / 400 };
}

async function click(page, square) {
  const at = await squarePoint(page, square);
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  await sleep(80);
  await page.mouse.up();
  await sleep(80);
}

// The canvas's pixels of rows of cells against the native renderer's picture of the same cells.
async function wrongPixelsInRows(page, cellRows) {
  const shown = await page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    return { width: canvas.width, height: canvas.height, cells: window.velmarikPage.screenCells(),
             rgba: Array.from(data) };
  });
  const cellsFile = path.join(work, "cells"), picture = path.join(work, "picture");
  fs.writeFileSync(cellsFile, Buffer.from(shown.cells));
  const size = execFileSync(renderCells, [cellsFile, picture]).toString().trim();
  if (size !== `${shown.width} ${shown.height}`) throw new Error(`the canvas is ${shown.width} x ${shown.height}, the renderer's ${size}`);
  const expected = fs.readFileSync(picture);
  let wrong = 0;
  for (const row of cellRows)
    for (let y = (row - 1) * 16; y < row * 16; ++y)
      for (let x = 0; x < shown.width; ++x)
        for (let k = 0; k < 4; ++k) {
          const at = (y * shown.width + x) * 4 + k;
          if (shown.rgba[at] !== expected[at]) {
            ++wrong;
            break;
          }
        }
  return wrong;
}

const cases = [
  {
    name: "the start screen's title and help line are on the canvas as the renderer draws them",
    run: async (t) => {
      const r = await rows(t.page);
      if (!r[0].includes("n=neu") || !r[0].includes("q=ende")) throw new Error("no help line: " + r[0]);
      const titleRow = r.findIndex((line) => line.includes(" Velmarik 5.01/Sel. "));
      if (titleRow < 0) throw new Error("no title on the screen");
      const wrong = await wrongPixelsInRows(t.page, [1, titleRow + 1]);
      if (wrong !== 0) throw new Error(`${wrong} pixels of the title and help rows differ from the renderer's`);
      const scale = await t.page.evaluate(() => document.getElementById("screen").getBoundingClientRect().width / 640);
      if (scale !== Math.floor(scale) || scale < 1) throw new Error(`the canvas is scaled by ${scale}`);
    },
  },
  {
    name: "a typed move and a clicked move are answered with a tone, and partie.txt and partie.pgn hold them",
    run: async (t) => {
      // The speaker's tones, on their way to Web Audio.
      await t.page.evaluate(() => {
        window.tones = [];
        const play = Module.velmarikTone;
        Module.velmarikTone = (hertz) => {
          window.tones.push(hertz);
          play(hertz);
        };
      });
      await t.page.keyboard.type("e2e4");
      await waitForScreen(t.page, answered("001"), "an answer to e2e4");
      await click(t.page, "d2");
      await click(t.page, "d4");
      await waitForScreen(t.page, answered("002"), "an answer to the clicked d2d4");
      // The files follow the screen soon after: the program writes them once the answer is shown.
      const holds = async (name, pattern) => {
        let text = "";
        for (const until = Date.now() + 5000; Date.now() < until; await sleep(50)) {
          text = await readFile(t.page, name);
          if (pattern.test(text)) return;
        }
        throw new Error(`${name} lacks the moves:\n${text}`);
      };
      await holds("partie.txt", /Be2-e4 +\S+ .*\r\n.*Bd2-d4 +\S+ +\S+ .*\r\n/s);
      await holds("partie.pgn", /1\. e4 .*2\. d4 \{[^}]*\} \S+/s);
      const tones = await t.page.evaluate(() => window.tones);
      if (!tones.some((hertz) => hertz > 0) || tones[tones.length - 1] !== 0)
        throw new Error("the moves sounded no tone, or one that does not end: " + tones);
      const audio = await t.page.evaluate(() => typeof AudioContext !== "undefined");
      if (!audio) throw new Error("no Web Audio in the page");
    },
  },
  {
    name: "the download links give partie.txt and partie.pgn as the program wrote them",
    run: async (t) => {
      for (const name of ["partie.txt", "partie.pgn"]) {
        const want = await readFile(t.page, name);
        const link = await t.page.waitForSelector(`#files a[download="${name}"]`, { timeout: 5000 });
        const file = path.join(downloads, name);
        if (fs.existsSync(file)) fs.unlinkSync(file);
        await link.click();
        const until = Date.now() + 10000;
        while (!(fs.existsSync(file) && fs.readFileSync(file, "utf8") === want) && Date.now() < until) await sleep(100);
        if (!fs.existsSync(file)) throw new Error(`no ${name} was downloaded`);
        if (fs.readFileSync(file, "utf8") !== want) throw new Error(`the downloaded ${name} differs`);
      }
    },
  },
  {
    name: "a position saved in the editor is a download, and an uploaded one loads in the editor",
    run: async (t) => {
      const entries = async (list) => {
        for (const entry of list) {
          await t.page.keyboard.type(entry);
          await sleep(300);
        }
      };
      await entries(["e\r", "a\r", "STELL1\r"]);
      await t.page.waitForFunction(() => window.velmarikPage.folderFiles().includes("STELL1"), { timeout: 5000 })
        .catch(async () => { throw new Error("the editor saved no STELL1:\n" + (await rows(t.page)).join("\n")); });
      const saved = await readFile(t.page, "STELL1");
      if (!/^(WHITE|BLACK) to play\r\n/.test(saved)) throw new Error("STELL1 is no position file:\n" + saved);
      const link = await t.page.waitForSelector('#files a[download="STELL1"]', { timeout: 5000 });
      await link.click();
      const file = path.join(downloads, "STELL1");
      for (const until = Date.now() + 10000; !fs.existsSync(file) && Date.now() < until; ) await sleep(100);
      if (!fs.existsSync(file) || fs.readFileSync(file, "utf8") !== saved) throw new Error("the download of STELL1 differs");
      // Three pieces: ranks 7 and 2 of the board (rows 5-6 and 15-16, columns 2-41) are empty after the load.
      const position = path.join(work, "zwei.pos");
      fs.writeFileSync(position, "WHITE to play\r\nBLACK=Program\r\nWK E1\r\nWD D1\r\nSK E8\r\n");
      await (await t.page.$("#upload")).uploadFile(position);
      await t.page.waitForFunction(() => window.velmarikPage.folderFiles().includes("zwei.pos"), { timeout: 5000 });
      const pawns = (r) => [4, 5, 14, 15].some((row) => r[row].slice(1, 41).trim() !== "");
      if (!pawns(await rows(t.page))) throw new Error("no pawns on the board before the load");
      await entries(["l\r", "zwei.pos\r"]);
      await waitForScreen(t.page, (r) => !pawns(r), "the uploaded position in the editor", 5000);
      await entries(["q\r"]);
      await t.page.evaluate(() => window.velmarikPage.sync());
    },
  },
  {
    name: "a key typed while the program thinks is taken within 50 ms, and the page keeps painting",
    run: async (t) => {
      // A long time per move and AutoPlay: past the book the program thinks for half a minute.
      for (const entry of ["z\r", "n\r", "30\r"]) {
        await t.page.keyboard.type(entry);
        await sleep(300);
      }
      await sleep(300);
      await t.page.keyboard.type("a\r");
      // Thinking: the information area changes while the move list stands still.
      let before = await rows(t.page);
      for (let tries = 0; ; ++tries) {
        await sleep(250);
        const now = await rows(t.page);
        if (now.slice(19).join() !== before.slice(19).join() && now.slice(12, 16).join() === before.slice(12, 16).join()) break;
        if (tries > 80) throw new Error("the program never settled into a long search:\n" + now.join("\n"));
        before = now;
      }
      await t.page.evaluate(() => {
        const page = window.velmarikPage, s = page.stats;
        s.maxGapMs = 0;
        window.taken = null;
        window.shown = null;
        const before = page.eventsTaken();
        // When the program takes the key from the ring (looked at as often as the page can), and when a
        // frame first shows it at the prompt.
        const channel = new MessageChannel();
        channel.port1.onmessage = () => {
          if (page.eventsTaken() > before && s.lastEventMs !== null) window.taken = performance.now() - s.lastEventMs;
          else channel.port2.postMessage(0);
        };
        channel.port2.postMessage(0);
        page.onFrame = () => {
          const now = performance.now();
          if (window.shown === null && s.lastEventMs !== null && page.screenRows()[16].includes("X"))
            window.shown = now - s.lastEventMs;
        };
      });
      await sleep(500);
      await t.page.keyboard.press("x");
      await t.page.waitForFunction(() => window.taken !== null && window.shown !== null, { timeout: 5000 });
      const { taken, shown, maxGap } = await t.page.evaluate(() => ({
        taken: window.taken, shown: window.shown, maxGap: window.velmarikPage.stats.maxGapMs }));
      console.log(`  the key was taken ${taken.toFixed(1)} ms after it was sent and shown after ${shown.toFixed(1)} ms;` +
                  ` longest repaint gap ${maxGap.toFixed(1)} ms`);
      if (taken > 50) throw new Error(`the key was taken only after ${taken.toFixed(1)} ms`);
      if (maxGap > 50) throw new Error(`the page did not paint for ${maxGap.toFixed(1)} ms`);
      await t.page.keyboard.press("Backspace");
    },
  },
  {
    name: "the position files and the record survive a reload",
    run: async (t) => {
      const position = path.join(work, "stellung.txt");
      fs.writeFileSync(position, "test position\r\n");
      const input = await t.page.$("#upload");
      await input.uploadFile(position);
      await t.page.waitForFunction(() => window.velmarikPage.folderFiles().includes("stellung.txt"), { timeout: 5000 });
      await t.page.evaluate(() => window.velmarikPage.sync());
      await t.page.reload();
      await firstScreen(t.page);
      const files = await t.page.evaluate(() => window.velmarikPage.folderFiles());
      for (const name of ["stellung.txt", "STELL1", "zwei.pos"])
        if (!files.includes(name)) throw new Error(`${name} is gone after a reload: ${files}`);
      if ((await readFile(t.page, "stellung.txt")) !== "test position\r\n") throw new Error("the position file changed");
      const record = await readFile(t.page, "partie.pgn");
      if (!record.includes("1. e4")) throw new Error("partie.pgn lost the game after a reload:\n" + record);
    },
  },
  {
    name: "a new browser with the same profile keeps the files",
    run: async (t) => {
      await t.page.evaluate(() => window.velmarikPage.sync());
      await t.browser.close();
      t.browser = await launch();
      t.page = await openPage(t.browser, t.url);
      const files = await t.page.evaluate(() => window.velmarikPage.folderFiles());
      for (const name of ["stellung.txt", "STELL1", "partie.pgn", "partie.txt"])
        if (!files.includes(name)) throw new Error(`${name} is gone in the new browser: ${files}`);
      if (!(await readFile(t.page, "partie.pgn")).includes("1. e4")) throw new Error("partie.pgn lost the game");
    },
  },
  {
    name: "served without the isolation headers, the page's service worker adds them",
    run: async (t) => {
      const page = await openPage(t.browser, await serve("--plain"));
      if (!(await page.evaluate(() => window.crossOriginIsolated))) throw new Error("the page is not isolated");
      if (!(await rows(page))[0].includes("n=neu")) throw new Error("no start screen");
      await page.close();
    },
  },
  {
    name: "no page error and no console error",
    run: async () => {
      if (problems.length > 0) throw new Error(problems.join("\n"));
    },
  },
];

const servers = [];
async function serve(...options) {
  const server = spawn(process.execPath, [path.join(__dirname, "..", "..", "web", "serve.js"), site, "0", ...options],
                       { stdio: ["ignore", "pipe", "inherit"] });
  servers.push(server);
  return new Promise((done, fail) => {
    server.stdout.once("data", (line) => done(String(line).trim()));
    server.once("exit", () => fail(new Error("the server did not start")));
  });
}

(async () => {
  const url = await serve();
  const t = { url, browser: await launch() };
  let failed = 0;
  try {
    t.page = await openPage(t.browser, url);
    const first = await t.page.evaluate(() => window.velmarikPage.stats.firstScreenMs);
    console.log(`first screen ${first.toFixed(0)} ms after the page's script began`);
    for (const c of cases) {
      const started = Date.now();
      try {
        await c.run(t);
        console.log(`ok    ${c.name} (${Date.now() - started} ms)`);
      } catch (error) {
        ++failed;
        console.log(`FAIL  ${c.name}: ${error.message}`);
      }
    }
  } finally {
    await t.browser.close().catch(() => {});
    for (const server of servers) server.kill();
    fs.rmSync(work, { recursive: true, force: true });
  }
  console.log(failed === 0 ? "all cases passed" : `${failed} of ${cases.length} cases failed`);
  process.exit(failed === 0 ? 0 : 1);
})().catch((error) => {
  console.log("the browser test broke: " + error.stack);
  process.exit(1);
});
