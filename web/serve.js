// Serves a folder (the built site) on 127.0.0.1 with the two headers that shared memory needs, for
// scripts/web.sh --serve and the browser tests: node serve.js FOLDER [PORT] [--plain]. Port 0 takes a free
// one; the address is printed as the first line once the server listens. --plain leaves the headers out,
// as a static host that cannot set them does (the page's service worker then adds them).
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");

const root = path.resolve(process.argv[2] || ".");
const port = Number(process.argv[3] || 8020);
const plain = process.argv[4] === "--plain";
const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".css": "text/css; charset=utf-8",
  ".png": "image/png",
  ".ico": "image/x-icon",
};

const server = http.createServer((request, response) => {
  const headers = plain
    ? { "Cache-Control": "no-cache" }
    : {
        "Cross-Origin-Opener-Policy": "same-origin",
        "Cross-Origin-Embedder-Policy": "require-corp",
        "Cross-Origin-Resource-Policy": "same-origin",
        "Cache-Control": "no-cache",
      };
  let name;
  try {
    name = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
  } catch (e) {
    response.writeHead(400, headers).end("bad request\n");
    return;
  }
  if (name.endsWith("/")) name += "index.html";
  const file = path.join(root, path.normalize(name));
  if (!file.startsWith(root + path.sep) || (request.method !== "GET" && request.method !== "HEAD")) {
    response.writeHead(404, headers).end("not found\n");
    return;
  }
  fs.readFile(file, (error, data) => {
    if (error) {
      response.writeHead(404, headers).end("not found\n");
      return;
    }
    headers["Content-Type"] = types[path.extname(file)] || "application/octet-stream";
    response.writeHead(200, headers);
    response.end(request.method === "HEAD" ? undefined : data);
  });
});
server.listen(port, "127.0.0.1", () => {
  console.log(`http://127.0.0.1:${server.address().port}/`);
});
