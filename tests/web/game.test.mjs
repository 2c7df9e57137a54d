// The web build in Debian's chromium on a phone's screen, against the real companion server.
import assert from "node:assert/strict";
import {rmSync} from "node:fs";
import {after, before, describe, test} from "node:test";
import {
    CompanionServer, launchBrowser, longestChain, pause, phonePage, readBoard, readDocument, tap,
    temporaryDir, touch, untouchedPair, cellPoint,
} from "./support.mjs";

// Where the title's connect offer ("Later"), the play button and the briefing's start sit.
const later = [97, 312], playButton = [160, 290], startButton = [160, 284];
// Time for a chain's dots to fall and new ones to drop in, in the page's real time.
const settleMs = 1200;

let server, browser, serverData, profile;

before(async () => {
    serverData = temporaryDir("server");
    profile = temporaryDir("profile");
    server = await CompanionServer.start(serverData);
    browser = await launchBrowser(profile);
});

after(async () => {
    await browser?.close();
    await server?.stop();
    for (const dir of [serverData, profile]) if (dir) rmSync(dir, {recursive: true, force: true});
});

async function openTitle(page, query = "") {
    const from = page.consoleLines.seen.length;
    await page.goto(`${server.url}/play/${query}`);
    const line = await page.consoleLines.next(/window: first frame presented/, {from, what: "for the first frame"});
    return Number(line.match(/presented (\d+) ms/)[1]);
}

const levels = async (page) => JSON.parse((await readDocument(page, "scores.txt")) ?? "{}");

// Draws a chain through the cells by the first finger; a second finger, when given, goes down
// and drags across its cells meanwhile. The browser lifts every finger at once, the first first.
async function drawChain(page, chain, second = null) {
    const points = chain.map(cellPoint), other = second?.map(cellPoint);
    await touch(page, "touchStart", {1: points[0]});
    if (other) await touch(page, "touchStart", {1: points[0], 2: other[0]});
    for (const [index, point] of points.slice(1).entries()) {
        await pause(30);
        await touch(page, "touchMove", other && index === 0 ? {1: point, 2: other[1]} : {1: point});
    }
    await touch(page, "touchEnd", {});
    await pause(settleMs);
}

describe("the game in the browser", {concurrency: false}, () => {
    let page;

    before(async () => {
        page = await phonePage(browser);
    });

    test("the title appears on a phone's screen", async () => {
        await openTitle(page);
        const canvas = await page.evaluate(() => ({width: canvas.width, height: canvas.height}));
        assert.deepEqual(canvas, {width: 1170, height: 2532}, "the canvas fills the screen in device pixels");
        const shot = await page.screenshot({encoding: "base64"});
        assert.ok(shot.length > 100000, "the screenshot is not blank");
    });

    test("level 1 played by touch: its briefing, a chain, the result with its stars", async () => {
        const from = page.consoleLines.seen.length;
        await pause(1000);
        await tap(page, later);
        await pause(1000);
        await tap(page, playButton);
        await pause(4000);  // the map opens and level 1's briefing slides in
        await tap(page, startButton);
        await page.consoleLines.next(/analytics: Game start/, {from, what: "for the level to start"});
        await pause(3000);

        // The first chain is drawn while a second finger drags across a pair the chain leaves be.
        let colours = await readBoard(page);
        const chain = longestChain(colours), pair = untouchedPair(colours, chain);
        assert.ok(chain.length >= 2 && pair, "the board has a chain and a pair apart from it");
        await drawChain(page, chain, pair);
        const after = await readBoard(page);
        for (const i of pair) assert.deepEqual(after[i - 1], colours[i - 1], "the second finger cleared nothing");

        for (let move = 0; move < 20; ++move) {
            if (page.consoleLines.seen.slice(from).some((line) => /analytics: Game end/.test(line))) break;
            colours = await readBoard(page);
            await drawChain(page, longestChain(colours));
        }
        await page.consoleLines.next(/analytics: Game end/, {from, timeoutMs: 30000, what: "for the level's end"});
        let level1;
        for (let waited = 0; waited < 20000 && !(level1?.stars >= 1); waited += 500) {
            await pause(500);
            level1 = (await levels(page)).levels?.["1"];
        }
        await page.screenshot({path: `${process.env.GLIMMERLY_WEB_SHOTS || "/tmp"}/glimmerly-web-result.png`});
        assert.ok(level1?.best > 0 && level1.stars >= 1, `level 1 is won with stars (${JSON.stringify(level1)})`);
    });
});
