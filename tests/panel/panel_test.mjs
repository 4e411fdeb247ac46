// panel_test.mjs: the scanner panel in a real browser — Debian's chromium, headless, driven by
// puppeteer-core — against an application scanning by callback. The panel is loaded from the
// application's control port, QR:HELLO is typed and put in view with the mouse, a second symbol
// with the keyboard alone; the application must receive both, the journal pane must show the
// session's requests, the page must make no request anywhere but the port and stay without a
// sideways scroll at 200 % zoom. A screenshot of the panel is saved.
//
//   node panel_test.mjs --app SCAN_APP --shot OUT.png [--browser /usr/bin/chromium]
//
// Exit status 0 when every check held; each failure is said on standard error.
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const options = { browser: "/usr/bin/chromium" };
for (let i = 2; i + 1 < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
if (!options.app || !options.shot) {
  console.error("usage: node panel_test.mjs --app SCAN_APP --shot OUT.png [--browser CHROMIUM]");
  process.exit(2);
}

const failures = [];
function check(ok, what) {
  console.log((ok ? "ok   " : "FAIL ") + what);
  if (!ok) failures.push(what);
}

// Polls 'condition' every 50 ms until it holds or 'ms' pass.
async function until(condition, ms) {
  const end = Date.now() + ms;
  for (;;) {
    if (await condition()) return true;
    if (Date.now() > end) return false;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

const root = fs.mkdtempSync(path.join(os.tmpdir(), "jq-panel-"));
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "jq-panel-profile-"));
let appOutput = "";
const app = spawn(options.app, ["--until", "HELLO", "--until", "KEYS-1", "--until", "END", "--seconds", "90"], {
  env: { ...process.env, JQ_DEVICE_ROOT: root },
  stdio: ["ignore", "pipe", "pipe"],
});
app.stdout.on("data", (chunk) => (appOutput += chunk));
app.stderr.on("data", (chunk) => (appOutput += chunk));
const appEnded = new Promise((resolve) => app.on("exit", (code) => resolve(code)));

let browser;
let discovery;
try {
  if (!(await until(() => appOutput.includes("ready\n"), 20000))) throw new Error("the application did not start: " + appOutput);
  const files = fs.readdirSync(path.join(root, "emulator")).filter((f) => f.endsWith(".json"));
  if (files.length !== 1) throw new Error("expected one discovery file, found " + files.join(", "));
  discovery = JSON.parse(fs.readFileSync(path.join(root, "emulator", files[0]), "utf8"));
  const origin = "http://127.0.0.1:" + discovery.port;

  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile];
  if (process.geteuid && process.geteuid() === 0) args.push("--no-sandbox");  // root cannot use the sandbox
  browser = await puppeteer.launch({ executablePath: options.browser, ignoreDefaultArgs: true, args, pipe: true });
  const page = await browser.newPage();
  const elsewhere = [];
  const pageErrors = [];
  page.on("request", (request) => {
    if (!request.url().startsWith(origin + "/")) elsewhere.push(request.url());
  });
  page.on("pageerror", (error) => pageErrors.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error") pageErrors.push(message.text() + " " + (message.location().url || ""));
  });
  await page.setViewport({ width: 1280, height: 1000 });
  await page.goto(origin + "/?token=" + discovery.token, { waitUntil: "load" });
  await page.waitForSelector("#symbology option[value=qr]", { timeout: 10000 });

  // With the mouse: QR, HELLO, "Put in view".
  await page.select("#symbology", "qr");
  await page.type("#data", "HELLO");
  await page.click("#put-button");
  check(await until(() => appOutput.includes("received HELLO\n"), 5000), "the application receives HELLO");
  check(await until(() => page.$eval("#message", (m) => m.textContent.includes("qr:HELLO")), 5000),
        "the panel says what it put in view");
  const journalShows = (words) =>
    until(() => page.$eval("#journal", (j, w) => w.every((x) => j.textContent.includes(x)), words), 5000);
  check(await journalShows(["IOCTL_SDL_START_SESSION", "IOCTL_SDL_READ_DECODE_DATA", "IOCTL_SDL_STOP_SESSION"]),
        "the journal pane shows the session's requests");

  // With the keyboard alone: focus moves to the field by Tab, Enter puts it in view.
  await page.$eval("#data", (d) => { d.value = ""; });
  await page.focus("#symbology");
  await page.keyboard.press("Tab");
  check(await page.evaluate(() => document.activeElement.id === "data"), "Tab moves from the symbology to the data");
  await page.select("#symbology", "code128");
  await page.focus("#data");
  await page.keyboard.type("KEYS-1");
  await page.keyboard.press("Enter");
  check(await until(() => appOutput.includes("received KEYS-1\n"), 5000), "Enter in the field puts it in view: KEYS-1 received");

  // The camera's picture is there; every control has a name.
  check(await until(() => page.$eval("#frame", (f) => f.complete && f.naturalWidth > 0), 5000), "the camera's picture shows");
  const unnamed = await page.$$eval("button, input, select", (controls) =>
    controls.filter((c) => !(c.textContent.trim() || c.getAttribute("aria-label") || c.labels?.length)).map((c) => c.outerHTML));
  check(unnamed.length === 0, "every control has a name" + (unnamed.length ? ": " + unnamed.join(" ") : ""));

  await page.screenshot({ path: options.shot, fullPage: true });
  console.log("screenshot: " + options.shot);

  // 200 % zoom is a viewport half as wide in CSS pixels: nothing may need a sideways scroll.
  await page.setViewport({ width: 640, height: 1000 });
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  check(overflow <= 0, "at 200 % zoom nothing scrolls sideways" + (overflow > 0 ? " (" + overflow + " px too wide)" : ""));

  check(elsewhere.length === 0, "no request leaves the control port" + (elsewhere.length ? ": " + elsewhere.join(" ") : ""));
  check(pageErrors.length === 0, "no script error or refused resource" + (pageErrors.length ? ": " + pageErrors.join(" | ") : ""));
} catch (error) {
  failures.push(error.message);
  console.error("FAIL " + error.stack);
} finally {
  if (browser) await browser.close();
  // The last text the application waits for, put in view once the page is gone: then it ends.
  if (discovery)
    await fetch("http://127.0.0.1:" + discovery.port + "/view", {
      method: "POST",
      headers: { Authorization: "Bearer " + discovery.token, "Content-Type": "application/json" },
      body: JSON.stringify({ symbols: ["code39:END"] }),
    }).catch((e) => failures.push("the last symbol could not be put in view: " + e.message));
  let timer;
  const code = await Promise.race([appEnded, new Promise((resolve) => (timer = setTimeout(() => resolve("timeout"), 20000)))]);
  clearTimeout(timer);
  if (code === "timeout") app.kill("SIGKILL");
  check(code === 0, "the application received everything and ended (" + code + ")");
  fs.rmSync(root, { recursive: true, force: true });
  fs.rmSync(profile, { recursive: true, force: true });
}
if (failures.length) {
  console.error(failures.length + " check(s) failed\napplication output:\n" + appOutput);
  process.exit(1);
}
