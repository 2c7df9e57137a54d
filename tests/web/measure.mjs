// The browser build's figures beside the desktop's, in one run: what the first visit downloads
// (compressed, by part), the first frame cold and warm, the frames of a 12 by 12 frenzy by the
// game's own frame timer, and the tab's peak memory. node tests/web/measure.mjs (after
// scripts/web --build-only and a release build with the benchmarks).
import {execFileSync} from "node:child_process";
import {cpSync, readFileSync, rmSync, writeFileSync} from "node:fs";
import {join, resolve} from "node:path";
import {
    CompanionServer, cellPoint, launchBrowser, pause, phonePage, site, temporaryDir, touch,
} from "./support.mjs";

const root = resolve(import.meta.dirname, "../..");
const frenzyBoard = {columns: 12, rows: 12, dotSize: 24, belowCentre: 28};
// The benchmark's level (bench/play_frame.cpp): the first chain meets the objective and the 39
// moves left burst one by one.
const frenzy = {levels: [{name: "Frenzy bench", columns: 12, rows: 12, dot_size: 24, moves_limit: 40,
                          bubbles: [50, 51, 62, 63, 74, 75], blocks: [1, 12, 133, 144],
                          starting_board: {14: 1, 15: 1, 16: 1}, objectives: [{type: 2, targetValue: 1}],
                          bonusPointsForExtraMoves: 10, star_thresholds: [10, 20, 30]}]};

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const mb = (bytes) => (bytes / 1e6).toFixed(2) + " MB";
const kb = (bytes) => (bytes / 1e3).toFixed(0) + " kB";

async function visit(page, url) {
    const from = page.consoleLines.seen.length;
    const start = Date.now();
    await page.goto(url);
    await page.consoleLines.next(/window: first frame presented/, {from, timeoutMs: 30000});
    const firstFrameMs = Date.now() - start;
    await pause(1500);
    // What came over the wire (compressed, headers included; 0 for what the cache answered alone).
    const sizes = new Map(await page.evaluate(() => [[location.href, performance.getEntriesByType("navigation")[0].transferSize],
        ...performance.getEntriesByType("resource").map((r) => [r.name, r.transferSize])]));
    return {firstFrameMs, sizes};
}

function rendererPeakKb() {
    let peak = 0;
    for (const line of execFileSync("ps", ["-eo", "pid,args"], {encoding: "utf8"}).split("\n")) {
        if (!line.includes("chromium") || !line.includes("--type=renderer")) continue;
        const status = readFileSync(`/proc/${line.trim().split(/\s+/)[0]}/status`, "utf8");
        peak = Math.max(peak, Number(status.match(/VmHWM:\s+(\d+)/)?.[1] || 0));
    }
    return peak;
}

async function frenzyFrames(page, origin) {
    const from = page.consoleLines.seen.length;
    await page.goto(`${origin}/play/?level=1&level-file=frenzy.jsp`);
    await page.consoleLines.next(/analytics: Game start/, {from, timeoutMs: 30000});
    await pause(2500);
    const points = [14, 15, 16].map((i) => cellPoint(i, frenzyBoard));
    await touch(page, "touchStart", {1: points[0]});
    for (const p of points.slice(1)) {
        await pause(40);
        await touch(page, "touchMove", {1: p});
    }
    await touch(page, "touchEnd", {});
    const first = await page.evaluate(() => window.GlimmerlyPack.glimmerlyFrameCosts.length);
    // The bursts run from the decision ("Game end") until the result is shown ("Game played").
    await page.consoleLines.next(/analytics: Game played/, {from, timeoutMs: 60000});
    return page.evaluate((first) => window.GlimmerlyPack.glimmerlyFrameCosts.slice(first), first);
}

function desktopFrenzy() {
    const out = execFileSync(join(root, "build/bench_play_frame"),
                             ["--benchmark_filter=BM_FrenzyFrameDrawn", "--benchmark_format=json"], {encoding: "utf8"});
    const run = JSON.parse(out).benchmarks[0];
    return {median: run.median_ms, worst: run.worst_ms, over: run.over_budget, frames: run.frames};
}

const siteCopy = temporaryDir("site"), data = temporaryDir("measure-server"), profile = temporaryDir("measure-profile");
cpSync(site, siteCopy, {recursive: true, preserveTimestamps: true});
writeFileSync(join(siteCopy, "frenzy.jsp"), JSON.stringify(frenzy));
const server = await CompanionServer.start(data, siteCopy);
const browser = await launchBrowser(profile);
try {
    const page = await phonePage(browser);
    const cold = await visit(page, `${server.url}/play/`);
    const warm = await visit(page, `${server.url}/play/`);
    const frames = await frenzyFrames(page, server.url);
    const peakKb = rendererPeakKb();
    const wasmHeap = await page.evaluate(() => window.GlimmerlyPack.HEAP8.length);
    const desktop = desktopFrenzy();

    const total = [...cold.sizes.values()].reduce((a, b) => a + b, 0);
    console.log(`download, first visit (compressed, goal <= 6 MB): ${mb(total)}`);
    for (const [url, bytes] of [...cold.sizes].sort((a, b) => b[1] - a[1])) {
        console.log(`  ${kb(bytes).padStart(9)}  ${url.replace(server.url, "")}`);
    }
    console.log(`download, second visit: ${mb([...warm.sizes.values()].reduce((a, b) => a + b, 0))}`);
    console.log(`first frame from navigation: cold ${cold.firstFrameMs} ms (goal < 2000), warm ${warm.firstFrameMs} ms (goal < 1000)`);
    const over = frames.filter((ms) => ms > 1000 / 60).length;
    console.log(`12x12 frenzy frames, browser (game's frame timer): ${frames.length} frames, median ` +
                `${median(frames).toFixed(2)} ms, worst ${Math.max(...frames).toFixed(2)} ms, ${over} over 16.7 ms`);
    console.log(`12x12 frenzy frames, desktop software renderer (bench_play_frame): ${desktop.frames} frames, median ` +
                `${desktop.median.toFixed(2)} ms, worst ${desktop.worst.toFixed(2)} ms, ${desktop.over} over 16.7 ms`);
    console.log(`tab's peak memory (renderer VmHWM, goal < 150 MB): ${(peakKb / 1024).toFixed(0)} MB, ` +
                `of it the game's WebAssembly heap ${mb(wasmHeap)}`);
} finally {
    await browser.close();
    await server.stop();
    for (const dir of [siteCopy, data, profile]) rmSync(dir, {recursive: true, force: true});
}
