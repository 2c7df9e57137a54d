# The browser build (Emscripten): the libraries come from scripts/web-libs (Debian's sources,
# built into GLIMMERLY_WEB_PREFIX); the desktop's services the engine links are replaced by
# engine/web; the art goes into one data pack per image tier, the page loading the one its
# screen needs.

set(GLIMMERLY_WEB_PREFIX "" CACHE PATH "Where scripts/web-libs installed the browser's libraries")
if(NOT EXISTS "${GLIMMERLY_WEB_PREFIX}/lib/libSDL2.a")
    message(FATAL_ERROR "GLIMMERLY_WEB_PREFIX must name the libraries built by scripts/web-libs")
endif()

set(web_lib ${GLIMMERLY_WEB_PREFIX}/lib)
# Under the desktop's target names, so the targets link the same names on both.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE ${GLIMMERLY_WEB_PREFIX}/include/SDL2
                           ${GLIMMERLY_WEB_PREFIX}/include)
target_link_libraries(PkgConfig::SDL2 INTERFACE
    ${web_lib}/libSDL2_mixer.a ${web_lib}/libSDL2_ttf.a ${web_lib}/libSDL2_image.a ${web_lib}/libSDL2.a
    ${web_lib}/libharfbuzz.a ${web_lib}/libfreetype.a ${web_lib}/libpng16.a ${web_lib}/libz.a)
add_library(OpenSSL::Crypto INTERFACE IMPORTED)
target_include_directories(OpenSSL::Crypto INTERFACE ${GLIMMERLY_WEB_PREFIX}/include)
target_link_libraries(OpenSSL::Crypto INTERFACE ${web_lib}/libcrypto.a)
# Fetch, browser storage and one thread stand in for curl, libsecret and the writer's thread.
add_library(PkgConfig::CURL INTERFACE IMPORTED)
add_library(PkgConfig::SECRET INTERFACE IMPORTED)
add_library(Threads::Threads INTERFACE IMPORTED)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${GLIMMERLY_WEB_PREFIX}/include)

add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The desktop's service implementations, each replaced by one of engine/web.
function(glimmerly_web_engine_sources list)
    set(sources ${${list}})
    foreach(desktop http credentials file_writer warm_start run_loop)
        list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/engine/${desktop}.cpp)
    endforeach()
    file(GLOB web CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/web/*.cpp)
    set(${list} ${sources} ${web} PARENT_SCOPE)
endfunction()

# The game's page: the program, its loader, the page and its script, the data packs, each
# compressed beside itself for the server to send as they are.
function(glimmerly_web_app target)
    set(site ${CMAKE_BINARY_DIR}/site)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site} SUFFIX ".js")
    target_link_options(${target} PRIVATE
        -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB -sMODULARIZE=1
        -sEXPORT_NAME=createGlimmerly -sFORCE_FILESYSTEM=1 -lidbfs.js
        "-sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,callMain,ENV,addRunDependency,removeRunDependency,FS_createPath,FS_createDataFile]" -sEXIT_RUNTIME=0 -sINVOKE_RUN=0
        -sENVIRONMENT=web --js-library ${CMAKE_SOURCE_DIR}/engine/web/library.js
        "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[glimmerly_sdl_needs]")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/engine/web/library.js)
    set(packs "")
    foreach(tier 1 2 4)
        set(pack ${site}/resources-${tier}x)
        add_custom_command(
            OUTPUT ${pack}.data ${pack}.js
            COMMAND ${CMAKE_COMMAND} -DRESOURCES=${GLIMMERLY_RESOURCES_DIR} -DTIER=${tier}
                    -DMANIFEST=${CMAKE_BINARY_DIR}/resources.manifest -DSTAGING=${CMAKE_BINARY_DIR}/pack-${tier}x
                    -P ${CMAKE_SOURCE_DIR}/cmake/web_pack.cmake
            COMMAND python3 ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py ${pack}.data
                    --preload ${CMAKE_BINARY_DIR}/pack-${tier}x@/resources --js-output=${pack}.js
                    --export-name=GlimmerlyPack --no-node
            DEPENDS glimmerly_assets ${asset_outputs} ${CMAKE_BINARY_DIR}/resources.manifest
                    ${CMAKE_SOURCE_DIR}/cmake/web_pack.cmake
            COMMENT "Packing the ${tier}x resources"
            VERBATIM)
        list(APPEND packs ${pack}.data ${pack}.js)
    endforeach()
    set(page_files "")
    foreach(file index.html glimmerly-page.js)
        add_custom_command(
            OUTPUT ${site}/${file}
            COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/engine/web/page/${file} ${site}/${file}
            DEPENDS ${CMAKE_SOURCE_DIR}/engine/web/page/${file}
            VERBATIM)
        list(APPEND page_files ${site}/${file})
    endforeach()
    add_custom_target(glimmerly_site ALL
        COMMAND ${CMAKE_COMMAND} -DSITE=${site} -P ${CMAKE_SOURCE_DIR}/cmake/web_compress.cmake
        DEPENDS ${target} ${packs} ${page_files}
        COMMENT "Compressing the page's files"
        VERBATIM)
endfunction()
