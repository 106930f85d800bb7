// Plays a Flash movie in the Flash player of the test tools inside headless Chromium and takes
// a screenshot of the player every few tens of milliseconds, so a test can look for each frame.
//
// node swf_player.mjs <tools folder> <movie.swf> <width> <height> <seconds> <output folder>
//
// The tools folder holds node_modules with @ruffle-rs/ruffle and playwright-core (scripts/test
// installs them). Chromium is the one on PATH, or CHROMIUM if set. Prints one line per
// screenshot written, then "done".
import { createRequire } from "node:module";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";

const [tools, swf, width, height, seconds, out] = process.argv.slice(2);
const require = createRequire(path.join(tools, "package.json"));
const { chromium } = require("playwright-core");
const ruffleDir = path.dirname(require.resolve("@ruffle-rs/ruffle/package.json"));

const w = Number(width), h = Number(height);
const page = `<!doctype html><html><head><style>
html, body { margin: 0; background: #808080; }
#stage { position: absolute; left: 0; top: 0; width: ${w}px; height: ${h}px; }
</style><script src="/ruffle/ruffle.js"></script></head><body><div id="stage"></div><script>
window.RufflePlayer.config = { autoplay: "on", splashScreen: false, unmuteOverlay: "hidden",
  letterbox: "off", contextMenu: "off", scale: "noScale", warnOnUnsupportedContent: false,
  showSwfDownload: false, polyfills: false };
const player = window.RufflePlayer.newest().createPlayer();
player.style.width = "${w}px"; player.style.height = "${h}px";
player.addEventListener("loadeddata", () => { window.movieLoaded = true; });
document.getElementById("stage").appendChild(player);
player.load("/movie.swf");
</script></body></html>`;

const types = { ".js": "text/javascript", ".wasm": "application/wasm", ".map": "application/json" };
const server = http.createServer((req, res) => {
  const url = decodeURIComponent(req.url.split("?")[0]);
  let file = null;
  if (url === "/") {
    res.writeHead(200, { "Content-Type": "text/html" });
    res.end(page);
    return;
  }
  if (url === "/movie.swf") file = swf;
  else if (url.startsWith("/ruffle/")) file = path.join(ruffleDir, path.basename(url));
  if (!file || !fs.existsSync(file)) {
    res.writeHead(404);
    res.end();
    return;
  }
  res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/x-shockwave-flash" });
  fs.createReadStream(file).pipe(res);
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const port = server.address().port;

let executablePath = process.env.CHROMIUM;
if (!executablePath) executablePath = execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
const browser = await chromium.launch({
  executablePath,
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"],
});
try {
  const tab = await browser.newPage({ viewport: { width: w + 20, height: h + 20 }, deviceScaleFactor: 1 });
  await tab.goto(`http://127.0.0.1:${port}/`);
  await tab.waitForFunction(() => window.movieLoaded === true, null, { timeout: 30000 });
  fs.mkdirSync(out, { recursive: true });
  const until = Date.now() + Number(seconds) * 1000;
  for (let i = 0; Date.now() < until; ++i) {
    const file = path.join(out, `shot-${String(i).padStart(3, "0")}.png`);
    await tab.screenshot({ path: file, clip: { x: 0, y: 0, width: w, height: h } });
    console.log(file);
    await tab.waitForTimeout(60);
  }
  console.log("done");
} finally {
  await browser.close();
  server.close();
}
