// What the browser tests share: the real companion server on 127.0.0.1 serving the web build,
// Debian's chromium with a phone's screen, touches in the game's content coordinates, the page's
// console and saved documents, and level 1's board read from the page's pixels.
import {spawn} from "node:child_process";
import {mkdtempSync, rmSync} from "node:fs";
import {tmpdir} from "node:os";
import {join, resolve} from "node:path";
import {createInterface} from "node:readline";
import puppeteer from "puppeteer-core";

const root = resolve(import.meta.dirname, "../..");
export const serverBinary = process.env.GLIMMERLY_SERVER_BINARY || join(root, "build/glimmerly-server");
export const site = process.env.GLIMMERLY_SITE || join(root, "build-web/site");

// A phone: 390 by 844 points at three device pixels a point, touch on.
export const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

export function temporaryDir(name) {
    return mkdtempSync(join(tmpdir(), `glimmerly-web-${name}-`));
}

// Lines as they come (a child's output, a page's console), each waited for by a pattern.
class Lines {
    constructor(stream = null) {
        this.seen = [];
        this.waiting = [];
        if (stream) createInterface({input: stream}).on("line", (line) => this.add(line));
    }
    add(line) {
        this.seen.push(line);
        this.waiting = this.waiting.filter((w) => !(w.pattern.test(line) && (w.resolve(line), true)));
    }
    // The first line matching `pattern` from `from` on (an index into `seen`).
    next(pattern, {from = 0, timeoutMs = 20000, what = String(pattern)} = {}) {
        const found = this.seen.slice(from).find((line) => pattern.test(line));
        if (found !== undefined) return Promise.resolve(found);
        return new Promise((resolvePromise, reject) => {
            const timer = setTimeout(() => reject(new Error(`no line ${what} within ${timeoutMs} ms`)), timeoutMs);
            this.waiting.push({pattern, resolve: (line) => (clearTimeout(timer), resolvePromise(line))});
        });
    }
}

export class CompanionServer {
    static async start(dataDir, siteDir = site) {
        const server = new CompanionServer();
        server.child = spawn(serverBinary, ["--data", dataDir, "--port", "0", "--demo", "--site", siteDir],
                             {stdio: ["ignore", "pipe", "ignore"]});
        server.exited = new Promise((done) => server.child.on("exit", done));
        const line = await new Lines(server.child.stdout).next(/^listening on /, {what: "from the server"});
        server.url = line.replace(/^listening on /, "");
        return server;
    }
    async stop() {
        this.child.kill("SIGTERM");
        await this.exited;
    }
}

export async function launchBrowser(userDataDir) {
    const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", "--enable-unsafe-swiftshader",
                  `--user-data-dir=${userDataDir}`];
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    return puppeteer.launch({executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true, args,
                             defaultViewport: null, protocolTimeout: 60000});
}

// A page with the phone's screen whose console lines can be waited for.
export async function phonePage(browserOrContext) {
    const page = await browserOrContext.newPage();
    await page.emulate({viewport: phone, userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile Safari/537.36"});
    page.consoleLines = new Lines();
    page.on("console", (message) => page.consoleLines.add(message.text()));
    page.on("pageerror", (error) => page.consoleLines.add("pageerror: " + error.message));
    page.cdp = await page.createCDPSession();
    return page;
}

// Content coordinates (the game's 320 by 480 area, letter-boxed) to the page's CSS pixels.
export function toPage([x, y]) {
    const scale = Math.min(phone.width / 320, phone.height / 480);
    return {x: phone.width / 2 + (x - 160) * scale, y: phone.height / 2 + (y - 240) * scale};
}

// Touches through the browser's own touch events; `fingers` maps a finger id to its content point.
export async function touch(page, type, fingers) {
    const touchPoints = Object.entries(fingers).map(([id, point]) => ({...toPage(point), id: Number(id)}));
    await page.cdp.send("Input.dispatchTouchEvent", {type, touchPoints});
}

export async function tap(page, point) {
    await touch(page, "touchStart", {1: point});
    await touch(page, "touchEnd", {});
}

export function pause(ms) {
    return new Promise((done) => setTimeout(done, ms));
}

// A saved document of the page's player, as IndexedDB gave it back at start and the game wrote since.
export function readDocument(page, name, player = "player") {
    return page.evaluate((path) => {
        try { return new TextDecoder().decode(window.GlimmerlyPack.FS.readFile(path)); } catch (e) { return null; }
    }, `/documents/${player}/${name}`);
}

// The page's dialog for an engine alert, once it shows: its title and buttons in order; then
// presses the button labelled `press`.
export async function answerDialog(page, press, timeoutMs = 15000) {
    await page.waitForFunction(() => document.getElementById("alert").open, {timeout: timeoutMs});
    const shown = await page.evaluate(() => ({
        title: document.querySelector("#alert h1").textContent,
        buttons: [...document.querySelectorAll("#alert button")].map((b) => b.textContent),
    }));
    await page.evaluate((label) => [...document.querySelectorAll("#alert button")].find((b) => b.textContent === label).click(), press);
    await page.waitForFunction(() => !document.getElementById("alert").open, {timeout: timeoutMs});
    return shown;
}

// Returns once every document the game wrote so far is in IndexedDB.
export function documentsSaved(page) {
    return page.evaluate(() => window.GlimmerlyPack.glimmerlySaved());
}

// Level 1's board as the play scene lays it out: 6 by 6 cells of 48 units, 28 below the centre.
export const level1Board = {columns: 6, rows: 6, dotSize: 48, belowCentre: 28};
const board = level1Board;

// The content point of a board cell (1-based, row by row).
export function cellPoint(index, board = level1Board) {
    const column = (index - 1) % board.columns + 1, row = Math.floor((index - 1) / board.columns) + 1;
    return [160 + (column - (board.columns + 1) / 2) * board.dotSize,
            240 + board.belowCentre + (row - (board.rows + 1) / 2) * board.dotSize];
}

// The colour of each cell's dot as the page shows it: its pixel a little above the centre
// (clear of the shine), read from a screenshot of the page.
export async function readBoard(page) {
    const shot = await page.screenshot({encoding: "base64"});
    const points = Array.from({length: board.columns * board.rows}, (_, i) => toPage(cellPoint(i + 1)));
    return page.evaluate(async (png, points, ratio, up) => {
        const image = new Image();
        image.src = "data:image/png;base64," + png;
        await image.decode();
        const canvas = new OffscreenCanvas(image.width, image.height);
        const context = canvas.getContext("2d");
        context.drawImage(image, 0, 0);
        return points.map((p) => Array.from(context.getImageData(Math.round(p.x * ratio), Math.round((p.y + up) * ratio), 1, 1).data.slice(0, 3)));
    }, shot, points, 3, board.dotSize * 0.2);
}

const sameColour = (a, b) => a && b && a.every((v, i) => Math.abs(v - b[i]) < 24);

function neighbours(index) {
    const column = (index - 1) % board.columns + 1, out = [index - board.columns, index + board.columns];
    if (column > 1) out.push(index - 1);
    if (column < board.columns) out.push(index + 1);
    return out.filter((n) => n >= 1 && n <= board.columns * board.rows);
}

// The longest simple path through neighbouring cells of one colour a quick search finds.
export function longestChain(colours) {
    let best = [];
    const walk = (path) => {
        if (path.length > best.length) best = [...path];
        if (best.length >= 6) return;
        for (const n of neighbours(path.at(-1))) {
            if (!path.includes(n) && sameColour(colours[n - 1], colours[path[0] - 1])) walk([...path, n]);
        }
    };
    for (let start = 1; start <= colours.length && best.length < 6; ++start) walk([start]);
    return best;
}

// Two neighbouring cells of one colour that clearing `chain` leaves as they are (no cell of the
// chain at or below them in their columns), for a second finger to drag across.
export function untouchedPair(colours, chain) {
    const column = (i) => (i - 1) % board.columns;
    const safe = (i) => !chain.some((c) => column(c) === column(i) && c >= i);
    for (let i = 1; i <= colours.length; ++i) {
        if (!safe(i)) continue;
        const partner = neighbours(i).find((n) => safe(n) && sameColour(colours[n - 1], colours[i - 1]));
        if (partner) return [i, partner];
    }
    return null;
}

export {sameColour};
