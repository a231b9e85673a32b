// The page around the program: it shares the program's memory (the program runs in a Web Worker, see
// hosts/browser.h), writes keys and mouse states into the ring there and wakes the program, copies each
// finished frame to the canvas at the display's rate, plays the speaker's tones with Web Audio, and keeps
// the working directory in the browser's storage (IDBFS) with links to download its files and a way to
// add position files.
"use strict";

(function () {
  const kNamedKey = 1, kCharacter = 2, kMouse = 3;
  const kModShift = 1, kModCtrl = 2, kModAlt = 4, kMouseMotionOnly = 8;
  const kFolder = "/velmarik";
  const kMaxUpload = 64 * 1024;

  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d", { alpha: false });
  const statusLine = document.getElementById("status");
  const fileList = document.getElementById("files");
  const upload = document.getElementById("upload");

  // When the first screen came, the frames shown, the longest pause between two repaints of the page and
  // when the last event went to the program.
  const stats = {
    startMs: performance.now(),
    firstScreenMs: null,
    frames: 0,
    maxGapMs: 0,
    lastEventMs: null,
    exitCode: null,
  };
  let layout = null;
  let shownFrame = -1;
  let image = null;
  let lastRepaint = null;
  let scale = 1;
  let keyIndex = new Map();
  let syncing = false, syncAgain = false;
  let audio = null, oscillator = null, gain = null, hertz = 0;

  function say(text) {
    statusLine.textContent = text;
  }

  // --- The program's files, kept in IndexedDB --------------------------------------------------------

  // Stores the folder in IndexedDB; `then` runs once everything written before the call is stored.
  let waiting = [];
  function sync(then) {
    if (then) waiting.push(then);
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    const done = waiting;
    waiting = [];
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error) console.warn("velmarik: the files could not be stored in the browser:", error);
      for (const f of done) f();
      if (syncAgain) {
        syncAgain = false;
        sync();
      }
    });
  }

  function folderFiles() {
    let names = [];
    try {
      names = FS.readdir(kFolder).filter((name) => name !== "." && name !== "..");
    } catch (e) {
      return [];
    }
    return names.filter((name) => FS.isFile(FS.stat(kFolder + "/" + name).mode)).sort();
  }

  function showFiles() {
    const names = folderFiles();
    if (fileList.dataset.names === names.join("/")) return;
    fileList.dataset.names = names.join("/");
    fileList.textContent = names.length === 0 ? "(noch keine)" : "";
    for (const name of names) {
      const link = document.createElement("a");
      link.textContent = name;
      link.href = "#";
      link.download = name;
      link.title = name + " herunterladen";
      link.addEventListener("click", () => {
        // The file as it is now; the address lives only for this download.
        const blob = new Blob([FS.readFile(kFolder + "/" + name)], { type: "application/octet-stream" });
        link.href = URL.createObjectURL(blob);
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
      });
      fileList.append(link, " ");
    }
  }

  upload.addEventListener("change", async () => {
    const done = [];
    for (const file of upload.files) {
      // A plain name in the working directory, as the program's own prompt takes it.
      if (!/^[^\/\\:\x00-\x1f]{1,64}$/.test(file.name) || file.name.startsWith(".")) {
        say(`"${file.name}": kein brauchbarer Dateiname`);
        continue;
      }
      if (file.size > kMaxUpload) {
        say(`"${file.name}": zu groß für eine Stellung (${file.size} Bytes)`);
        continue;
      }
      FS.writeFile(kFolder + "/" + file.name, new Uint8Array(await file.arrayBuffer()));
      done.push(file.name);
    }
    upload.value = "";
    if (done.length > 0) say("Geladen: " + done.join(", "));
    showFiles();
    sync();
    canvas.focus();
  });

  // --- Input: the ring in the shared memory ---------------------------------------------------------

  function send(kind, a, b, c) {
    if (layout === null) return;
    const head = Atomics.load(HEAP32, layout.head >> 2);
    const tail = Atomics.load(HEAP32, layout.tail >> 2);
    if (head - tail >= layout.ringSize) return;  // the program is far behind: the event is lost, as on a PC
    const at = (layout.events >> 2) + (head & (layout.ringSize - 1)) * 4;
    HEAP32[at] = kind;
    HEAP32[at + 1] = a;
    HEAP32[at + 2] = b;
    HEAP32[at + 3] = c;
    Atomics.store(HEAP32, layout.head >> 2, head + 1);
    Atomics.add(HEAP32, layout.wake >> 2, 1);
    Atomics.notify(HEAP32, layout.wake >> 2);
    stats.lastEventMs = performance.now();
  }

  function onKey(event) {
    if (event.target === upload) return;
    startAudio();
    const altGraph = event.getModifierState && event.getModifierState("AltGraph");
    let mods = (event.shiftKey ? kModShift : 0) | (event.ctrlKey ? kModCtrl : 0) | (event.altKey ? kModAlt : 0);
    if (altGraph) mods = event.shiftKey ? kModShift : 0;  // AltGr types characters, as on a German keyboard
    const named = keyIndex.get(event.key);
    const characters = [...event.key];
    if (named !== undefined) {
      send(kNamedKey, named, 0, mods);
    } else if ((event.key === "Pause" || event.key === "Cancel") && event.ctrlKey) {
      send(kCharacter, 0x5c, 0, kModCtrl);  // Ctrl+Break, which the terminal gives as Ctrl+\
    } else if (characters.length === 1) {
      send(kCharacter, event.key.codePointAt(0), 0, mods);
    } else {
      return;  // Shift, Alt and the like alone, dead keys
    }
    event.preventDefault();
  }

  function onMouse(event) {
    if (layout === null || image === null) return;
    const box = canvas.getBoundingClientRect();
    const x = Math.floor(((event.clientX - box.left) * image.width) / box.width);
    const y = Math.floor(((event.clientY - box.top) * image.height) / box.height);
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    if (event.type === "mousedown") {
      startAudio();
      canvas.focus();
    }
    // The DOM's buttons are the driver's: bit 0 left, bit 1 right, bit 2 middle.
    const buttons = event.buttons & 7;
    send(kMouse, x, y, buttons | (event.type === "mousemove" ? kMouseMotionOnly : 0));
    event.preventDefault();
  }

  // --- Output: frames, the speaker ---------------------------------------------------------------------

  function fit() {
    if (image === null) return;
    const room = Math.min((window.innerWidth - 16) / image.width, (window.innerHeight - 80) / image.height);
    scale = Math.max(1, Math.floor(room));
    canvas.style.width = image.width * scale + "px";
    canvas.style.height = image.height * scale + "px";
  }

  function repaint(now) {
    requestAnimationFrame(repaint);
    if (lastRepaint !== null) stats.maxGapMs = Math.max(stats.maxGapMs, now - lastRepaint);
    lastRepaint = now;
    const count = Atomics.load(HEAP32, layout.frameCount >> 2);
    if (count === shownFrame || (count & 1) !== 0) return;
    const width = HEAP32[layout.frameWidth >> 2], height = HEAP32[layout.frameHeight >> 2];
    if (count === 0 || width === 0 || height === 0) return;  // no frame yet
    if (image === null || image.width !== width || image.height !== height) {
      canvas.width = width;
      canvas.height = height;
      image = context.createImageData(width, height);
      fit();
    }
    // ImageData takes no view of shared memory: the frame is copied, and dropped if the program began
    // the next one meanwhile.
    image.data.set(HEAPU8.subarray(layout.frame, layout.frame + width * height * 4));
    if (Atomics.load(HEAP32, layout.frameCount >> 2) !== count) return;
    context.putImageData(image, 0, 0);
    shownFrame = count;
    ++stats.frames;
    if (page.onFrame) page.onFrame(now);
    if (stats.firstScreenMs === null) {
      stats.firstScreenMs = performance.now() - stats.startMs;
      stats.firstScreenSinceNavigationMs = performance.now();
      say("");
    }
  }

  function startAudio() {
    if (audio !== null || typeof AudioContext === "undefined") return;
    // Browsers let a page sound only after the user's first key or click.
    audio = new AudioContext();
    oscillator = audio.createOscillator();
    gain = audio.createGain();
    oscillator.type = "square";
    gain.gain.value = 0;
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start();
    tone(hertz);
  }

  function tone(hz) {
    hertz = hz;
    if (audio === null) return;
    const at = audio.currentTime;
    if (hz > 0) oscillator.frequency.setValueAtTime(hz, at);
    gain.gain.setValueAtTime(hz > 0 ? 0.05 : 0, at);
  }

  // The text of the screen as the last frame shows it, one string per row (code page 437 bytes as
  // characters: the ASCII range reads as it is).
  function screenRows() {
    const rows = [];
    for (let row = 0; row < 25; ++row) {
      let text = "";
      for (let column = 0; column < 80; ++column)
        text += String.fromCharCode(HEAPU8[layout.frameCells + (row * 80 + column) * 2]);
      rows.push(text);
    }
    return rows;
  }

  function screenCells() {
    return Array.from(HEAPU8.subarray(layout.frameCells, layout.frameCells + 80 * 25 * 2));
  }

  // --- Start -----------------------------------------------------------------------------------------

  // index.html?bench runs the bench instead of the game (velmarik bench [DEPTH]), its lines on the page.
  const query = new URLSearchParams(window.location.search);
  let benchOutput = null;
  if (query.has("bench")) {
    benchOutput = document.createElement("pre");
    benchOutput.id = "bench";
    canvas.replaceWith(benchOutput);
    say("velmarik bench ...");
  }

  window.Module = {
    preRun: [
      () => {
        // The working directory lives in IndexedDB; the program starts once its files are back.
        FS.mkdir(kFolder);
        FS.mount(IDBFS, {}, kFolder);
        FS.chdir(kFolder);
        addRunDependency("velmarik-files");
        FS.syncfs(true, (error) => {
          if (error) say("Die gespeicherten Dateien sind nicht lesbar; es geht ohne sie weiter.");
          removeRunDependency("velmarik-files");
        });
      },
    ],
    print: (text) => {
      console.log(text);
      if (benchOutput !== null) benchOutput.textContent += text + "\n";
    },
    printErr: (text) => {
      console.error(text);
      say(text);
    },
    onExit: (code) => {
      stats.exitCode = code;
      if (benchOutput !== null) {
        say("");
        return;
      }
      sync(showFiles);
      say("Velmarik ist beendet. Neu laden, um wieder zu spielen.");
    },
    onAbort: (what) => say("Velmarik ist abgestürzt: " + what),
    velmarikAttach: (shared) => {
      layout = shared;
      keyIndex = new Map(shared.keyNames.map((name, i) => [name, i]));
      window.addEventListener("keydown", onKey);
      for (const type of ["mousedown", "mouseup", "mousemove"]) canvas.addEventListener(type, onMouse);
      canvas.addEventListener("contextmenu", (event) => event.preventDefault());
      window.addEventListener("resize", fit);
      canvas.focus();
      requestAnimationFrame(repaint);
      // The files go back to storage at most once a second, and when the page is left.
      setInterval(() => {
        sync();
        showFiles();
      }, 1000);
      document.addEventListener("visibilitychange", () => {
        if (document.visibilityState === "hidden") sync();
      });
      window.addEventListener("pagehide", () => sync());
    },
    velmarikTone: tone,
  };
  if (benchOutput !== null) Module.arguments = ["bench", ...query.getAll("bench").filter((depth) => depth !== "")];

  // For the tests and the curious: the figures above, the screen's text, the files, a sync to storage, and
  // onFrame, called with the time of each frame shown.
  const page = {
    stats,
    screenRows,
    screenCells,
    folderFiles,
    // Events that the program has taken from the ring so far.
    eventsTaken: () => (layout === null ? 0 : Atomics.load(HEAP32, layout.tail >> 2)),
    sync: () => new Promise((done) => sync(done)),
    onFrame: null,
  };
  window.velmarikPage = page;

  function loadProgram() {
    const script = document.createElement("script");
    script.src = "velmarik.js";
    script.onerror = () => say("velmarik.js fehlt neben der Seite.");
    document.body.append(script);
  }

  // Shared memory needs a page isolated from other origins. A host that cannot send the headers for it
  // gets them from the service worker beside the page, which takes over after one reload.
  if (window.crossOriginIsolated) {
    sessionStorage.removeItem("velmarik-reloaded");
    loadProgram();
  } else if ("serviceWorker" in navigator && window.isSecureContext) {
    navigator.serviceWorker.register("coi-serviceworker.js").then(
      (registration) => {
        if (sessionStorage.getItem("velmarik-reloaded")) {
          say("Der Browser isoliert die Seite nicht; ohne geteilten Speicher kann Velmarik nicht laufen.");
          return;
        }
        sessionStorage.setItem("velmarik-reloaded", "1");
        const reload = () => window.location.reload();
        if (registration.active && navigator.serviceWorker.controller) reload();
        else navigator.serviceWorker.addEventListener("controllerchange", reload);
      },
      (error) => say("Der Service Worker für geteilten Speicher startet nicht: " + error)
    );
  } else {
    say("Velmarik braucht geteilten Speicher: die Seite über https oder 127.0.0.1 laden.");
  }
})();
