// What SDL's browser code calls from Emscripten's own library, which its ports would pull in.
mergeInto(LibraryManager.library, {
    glimmerly_sdl_needs__deps: ["$autoResumeAudioContext", "$dynCall"],
    glimmerly_sdl_needs: function() {},
});
