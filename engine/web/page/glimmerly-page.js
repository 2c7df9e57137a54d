// Starts the game in the page: picks the art for the screen's pixel density, mounts the
// player's documents from IndexedDB, points the game at this origin's companion server, and
// lends the engine the page's dialogs and back gesture.
"use strict";
(() => {
    const query = new URLSearchParams(location.search);
    // The same choice as the engine's: device pixels per unit of the game's 320 by 480 area.
    const scale = Math.min(innerWidth * devicePixelRatio / 320, innerHeight * devicePixelRatio / 480);
    const tier = scale >= 4 ? 4 : scale >= 2 ? 2 : 1;
    // One IndexedDB database for each player on this origin (`?social-user=`), as each
    // desktop game has its own documents directory.
    const user = query.get("social-user");
    const documents = "/documents/" + (user && /^[0-9A-Za-z_-]{1,64}$/.test(user) ? user : "player");
    const status = document.getElementById("status");

    const args = ["--server", location.origin, "--documents", documents];
    if (user) args.push("--social-user", user);
    // As the desktop's options: a level to go straight into (of another catalogue beside the
    // page, `level-file`), the seed of the game's deals.
    for (const [name, pattern] of [["level", /^[0-9]{1,4}$/], ["seed", /^[0-9]{1,9}$/]]) {
        if (pattern.test(query.get(name) || "")) args.push("--" + name, query.get(name));
    }
    const levelFile = /^[0-9A-Za-z_-]{1,64}\.jsp$/.test(query.get("level-file") || "") ? query.get("level-file") : null;
    if (levelFile && args.includes("--level")) args.push("--level-file", "/levels/" + levelFile);

    // One commit at a time; writes made meanwhile go in the next. `saved` waits for every
    // write made so far to be in IndexedDB.
    let persisting = false, again = false, waiting = [];
    const persist = () => {
        if (persisting) {
            again = true;
            return;
        }
        persisting = true;
        window.GlimmerlyPack.FS.syncfs(false, (error) => {
            persisting = false;
            console.log(error ? "storage: cannot save to IndexedDB (" + error + ")" : "storage: saved");
            if (again) {
                again = false;
                persist();
            } else {
                for (const done of waiting.splice(0)) done();
            }
        });
    };
    const saved = () => persisting ? new Promise((done) => waiting.push(done)) : Promise.resolve();

    const dialog = document.getElementById("alert");
    let dialogId = 0;
    const answer = (button) => {
        if (!dialogId) return;
        window.GlimmerlyPack.glimmerlyDialogAnswer = dialogId * 256 + button;
        dialogId = 0;
        if (dialog.open) dialog.close();
    };
    dialog.addEventListener("cancel", (event) => {
        event.preventDefault();
        answer(0);
    });
    // Escape in the dialog answers the dialog only, not the game beneath it too.
    for (const type of ["keydown", "keyup"]) dialog.addEventListener(type, (event) => event.stopPropagation());

    history.pushState({glimmerly: true}, "");
    addEventListener("popstate", () => {
        if (dialogId) answer(0);
        else window.GlimmerlyPack.glimmerlyBackPresses = (window.GlimmerlyPack.glimmerlyBackPresses || 0) + 1;
        history.pushState({glimmerly: true}, "");
    });

    window.GlimmerlyPack = {
        canvas: document.getElementById("canvas"),
        glimmerlyPersist: persist,
        glimmerlySaved: saved,
        glimmerlyShowDialog: (id, title, message, buttons) => {
            dialogId = id;
            dialog.querySelector("h1").textContent = title;
            dialog.querySelector("p").textContent = message;
            const menu = dialog.querySelector("menu");
            menu.replaceChildren(...buttons.map((label, index) => {
                const button = document.createElement("button");
                button.textContent = label;
                button.addEventListener("click", () => answer(index + 1));
                return button;
            }));
            if (!dialog.open) dialog.showModal();
        },
        glimmerlyCloseDialog: () => {
            dialogId = 0;
            if (dialog.open) dialog.close();
        },
        preRun: [(module) => {
            module.ENV.GLIMMERLY_RESOURCES = "/resources";
            module.FS.mkdirTree(documents);
            module.FS.mount(module.IDBFS, {}, documents);
            module.addRunDependency("documents");
            module.FS.syncfs(true, (error) => {
                if (error) console.log("storage: cannot read the saved documents (" + error + "); starting without them");
                module.removeRunDependency("documents");
            });
            if (levelFile) {
                module.addRunDependency("level-file");
                fetch(levelFile).then((response) => response.ok ? response.arrayBuffer() : null).then((bytes) => {
                    module.FS.mkdirTree("/levels");
                    if (bytes) module.FS.writeFile("/levels/" + levelFile, new Uint8Array(bytes));
                    else console.log("levels: cannot fetch " + levelFile);
                }).finally(() => module.removeRunDependency("level-file"));
            }
        }],
        onRuntimeInitialized: () => status.remove(),
        print: (text) => console.log(text),
        printErr: (text) => console.warn(text),
    };
    const load = (src) => new Promise((resolve, reject) => {
        const script = document.createElement("script");
        script.src = src;
        script.onload = resolve;
        script.onerror = () => reject(new Error("cannot load " + src));
        document.head.append(script);
    });
    // The art's download starts with the program's.
    Promise.all([load("resources-" + tier + "x.js"), load("glimmerly.js")])
        .then(() => createGlimmerly(window.GlimmerlyPack))
        .then((module) => module.callMain(args))
        .catch((error) => {
            status.textContent = "Glimmerly could not start: " + error.message;
            console.error(error);
        });
})();
