// The web build in Debian's chromium on a phone's screen, against the real companion server.
import assert from "node:assert/strict";
import {rmSync} from "node:fs";
import {after, before, describe, test} from "node:test";
import {
    phone, CompanionServer, answerDialog, documentsSaved, launchBrowser, longestChain, pause, phonePage, readBoard, readDocument, tap,
    temporaryDir, touch, untouchedPair, cellPoint,
} from "./support.mjs";

// Where the title's connect offer ("Later"), its sound switch and play button, and the
// briefing's start sit.
const later = [97, 312], soundSwitch = [16, 566], playButton = [160, 290], startButton = [160, 284];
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

async function openTitle(page, query = "", origin = server.url) {
    const from = page.consoleLines.seen.length;
    await page.goto(`${origin}/play/${query}`);
    const line = await page.consoleLines.next(/window: first frame presented/, {from, what: "for the first frame"});
    return Number(line.match(/presented (\d+) ms/)[1]);
}

const levels = async (page) => JSON.parse((await readDocument(page, "scores.txt")) ?? "{}");

// Draws a chain through the cells by the first finger; a second finger, when given, goes down
// and drags across its cells meanwhile. The browser lifts every finger at once, the first first.
async function drawChain(page, chain, second = null) {
    const points = chain.map((i) => cellPoint(i)), other = second?.map((i) => cellPoint(i));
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

        // Turned sideways, the canvas follows (the game letter-boxes itself inside), and back.
        const canvasSize = () => page.evaluate(() => [canvas.width, canvas.height]);
        await page.setViewport({...phone, width: phone.height, height: phone.width});
        await page.waitForFunction(() => canvas.width === 2532 && canvas.height === 1170, {timeout: 5000});
        await page.setViewport(phone);
        await page.waitForFunction(() => canvas.width === 1170 && canvas.height === 2532, {timeout: 5000});
        assert.deepEqual(await canvasSize(), [1170, 2532]);
    });

    test("level 1 played by touch: its briefing, a chain, the result with its stars", async () => {
        const from = page.consoleLines.seen.length;
        await pause(1000);
        await tap(page, later);
        // Browsers start sound only at a touch: this one.
        assert.equal(await page.evaluate(() => window.GlimmerlyPack.SDL2?.audioContext?.state), "running");
        await pause(1000);
        await tap(page, soundSwitch);  // a setting to find again after a reload
        await pause(500);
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

    test("a reload finds the progress, lives and settings as they were saved", async () => {
        await documentsSaved(page);
        const saved = {scores: await readDocument(page, "scores.txt"), sound: await readDocument(page, "sound.txt")};
        assert.ok(saved.scores && saved.sound);
        const from = page.consoleLines.seen.length;
        await page.reload();
        await page.consoleLines.next(/window: first frame presented/, {from, what: "for the first frame"});
        const kept = (text) => {
            const record = JSON.parse(text);
            return {level1: record.levels?.["1"], lives: record.lives, played: record.numGamesPlayed};
        };
        assert.deepEqual(kept(await readDocument(page, "scores.txt")), kept(saved.scores));
        assert.equal(await readDocument(page, "sound.txt"), saved.sound);
        const started = page.consoleLines.seen.slice(from);
        assert.ok(!started.some((line) => /(scores|sound)\.txt: no saved record|unreadable|damaged/.test(line)),
                  "the game read them at start");
    });

    test("a tab killed during a save keeps the previous or the new record", async () => {
        for (const delayMs of [0, 2, 8]) {
            await pause(1500);
            await tap(page, later);  // the connect offer of this start
            await pause(800);
            const before = await readDocument(page, "sound.txt");
            await tap(page, soundSwitch);
            const written = await readDocument(page, "sound.txt");
            assert.notEqual(written, before, "the switch saved at once");
            if (delayMs) await pause(delayMs);
            const crashed = new Promise((done) => page.once("error", done));
            page.cdp.send("Page.crash").catch(() => {});  // answers never: the tab is gone
            await Promise.race([crashed, pause(10000)]);
            await page.close().catch(() => {});
            page = await phonePage(browser);
            const from = page.consoleLines.seen.length;
            await openTitle(page);
            const found = await readDocument(page, "sound.txt");
            assert.ok(found === before || found === written, `sound.txt is one of the two records, not ${found}`);
            assert.ok(!page.consoleLines.seen.slice(from).some((line) => /sound\.txt.*(unreadable|damaged|digest)/.test(line)));
        }
    });
});

test("with the server stopped the game falls back to its packaged levels and stays playable", async () => {
    const data = temporaryDir("server-stopped");
    const own = await CompanionServer.start(data);
    const page = await phonePage(browser);
    try {
        await openTitle(page, "?social-user=100004", own.url);
        await own.stop();
        const from = page.consoleLines.seen.length;
        await pause(1000);
        await tap(page, later);
        await pause(1000);
        await tap(page, playButton);
        await pause(7000);  // the catalogue's fetch fails, the map opens on the packaged levels
        await tap(page, startButton);
        await page.consoleLines.next(/analytics: Game start/, {from, what: "for the level to start"});
        await pause(3000);
        const colours = await readBoard(page);
        const chain = longestChain(colours);
        await drawChain(page, chain);
        const after = await readBoard(page);
        assert.ok(chain.some((i) => after[i - 1].some((v, k) => Math.abs(v - colours[i - 1][k]) > 24)), "the chain cleared");
    } finally {
        await page.close();
        rmSync(data, {recursive: true, force: true});
    }
});

// The README's two-window story, as two pages of one browser: each its own player and saves.
test("two pages as two friends ask for and send a life", async () => {
    const data = temporaryDir("friends");
    const own = await CompanionServer.start(data);
    const robin = await phonePage(browser), kit = await phonePage(browser);
    const connect = [210, 312];
    const logIn = async (page, user) => {
        await page.bringToFront();
        await openTitle(page, `?social-user=${user}`, own.url);
        await pause(1500);
        await tap(page, connect);
        assert.deepEqual(await answerDialog(page, "Log in"), {title: "Log in with Facebook", buttons: ["Cancel", "Log in"]});
        await pause(2500);
    };
    try {
        await logIn(robin, "100001");
        // Robin spends a life and asks Kit alone for one.
        await tap(robin, playButton);
        await pause(4000);
        await tap(robin, startButton);
        await pause(4000);
        await tap(robin, [27, -80]);  // the play scene's back button
        await pause(4000);
        await tap(robin, [184, -90]);  // the hearts
        await pause(2000);
        await tap(robin, [160, 255]);  // Ask Friends
        await pause(3000);
        for (const row of [2, 3, 4]) await tap(robin, [30, 84 + 38 * (row - 1)]);  // only Kit, the first, stays ticked
        await pause(500);
        await tap(robin, [160, 390]);
        assert.deepEqual((await answerDialog(robin, "Send")).buttons, ["Cancel", "Send"]);
        await pause(1500);
        const livesBefore = JSON.parse(await readDocument(robin, "scores.txt", "100001")).lives;

        // Kit opens the map and goes back to the title (the back key twice): Robin's ask is first.
        await logIn(kit, "100002");
        await tap(kit, playButton);
        await pause(4000);
        for (let i = 0; i < 2; ++i) {
            await kit.keyboard.press("Escape");
            await pause(1500);
        }
        await pause(2000);
        await tap(kit, [263, 156]);  // Send, on Robin's row
        await answerDialog(kit, "Send");
        await pause(1500);

        // Robin starts again: Kit's life waits on the title.
        await robin.bringToFront();
        await openTitle(robin, "?social-user=100001", own.url);
        await pause(5000);
        // Kit's own ask of the demo graph is first, Kit's life second.
        await tap(robin, [263, 226]);
        let lives = livesBefore;
        for (let waited = 0; waited < 10000 && lives <= livesBefore; waited += 500) {
            await pause(500);
            lives = JSON.parse(await readDocument(robin, "scores.txt", "100001")).lives;
        }
        assert.equal(lives, livesBefore + 1, "Kit's life reached Robin");
    } finally {
        for (const page of [robin, kit]) await page.close().catch(() => {});
        await own.stop();
        rmSync(data, {recursive: true, force: true});
    }
});
