# Build-time asset pipeline. Nothing is downloaded:
#   assets/images/NAME.svg   -> resources/images/NAME.png, NAME@2x.png, NAME@4x.png (rsvg-convert,
#                               then, in a release build, recompressed losslessly by zopflipng)
#   assets/sounds/NAME.sh    -> resources/sounds/NAME.wav (a sox recipe: bash NAME.sh OUTPUT), or
#                               NAME.ogg (Ogg Vorbis) for the music and every effect over 0.1 s
#   resources.manifest        -> every file above, one a line, for scripts/package
#   assets/data/*            -> resources/data/* (catalogue, config, translations)
#   the rounded font          -> resources/fonts/ (from Debian's fonts-comfortaa)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(SOX sox REQUIRED)
# Recompressing every picture takes minutes of processor time, so the release build alone does
# it; the others (debug, sanitizers, the browser's) keep the pixels as rendered, which are the same.
set(shrink_by_default OFF)
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT EMSCRIPTEN)
    set(shrink_by_default ON)
endif()
option(GLIMMERLY_SHRINK_PICTURES "Recompress the rendered pictures losslessly (zopflipng)" ${shrink_by_default})
if(GLIMMERLY_SHRINK_PICTURES)
    find_program(ZOPFLIPNG zopflipng REQUIRED)
endif()

# Long enough that Vorbis pays for its headers (about 4 kB); the clicks stay plain PCM.
set(GLIMMERLY_OGG_SOUNDS music_meadow reveal fail yinyang success_1 success_2 success_3 dingding loop reshuffle
    clang objectiveIncrement block_break loop_ring beep_1 beep_2 beep_3 beep_4 beep_5 beep_6 beep_7 beep_8 beep_9 beep_10
    beep_11 beep_12)
# Vorbis quality (0-10), the music's and the effects': the difference from the PCM rendering
# stays 30 dB under the signal (bench/whole_process.sh measures it).
set(GLIMMERLY_MUSIC_QUALITY 5)
set(GLIMMERLY_EFFECT_QUALITY 8)
find_program(BASH bash REQUIRED)

set(GLIMMERLY_FONT_DIR /usr/share/fonts/truetype/comfortaa CACHE PATH "Where the rounded font is installed")
set(asset_outputs "")

file(GLOB svg_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/images/*.svg)
foreach(svg ${svg_sources})
    get_filename_component(name ${svg} NAME_WE)
    set(out ${GLIMMERLY_RESOURCES_DIR}/images/${name})
    set(shrink "")
    if(GLIMMERLY_SHRINK_PICTURES)
        foreach(variant "" "@2x" "@4x")
            list(APPEND shrink COMMAND ${ZOPFLIPNG} -y --iterations=1 ${out}${variant}.png ${out}${variant}.png)
        endforeach()
    endif()
    add_custom_command(
        OUTPUT ${out}.png ${out}@2x.png ${out}@4x.png
        COMMAND ${CMAKE_COMMAND} -E make_directory ${GLIMMERLY_RESOURCES_DIR}/images
        COMMAND ${RSVG_CONVERT} --zoom=1 -o ${out}.png ${svg}
        COMMAND ${RSVG_CONVERT} --zoom=2 -o ${out}@2x.png ${svg}
        COMMAND ${RSVG_CONVERT} --zoom=4 -o ${out}@4x.png ${svg}
        ${shrink}
        DEPENDS ${svg}
        COMMENT "Rendering ${name}.svg"
        VERBATIM)
    list(APPEND asset_outputs ${out}.png ${out}@2x.png ${out}@4x.png)
endforeach()

file(GLOB sound_recipes CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/sounds/*.sh)
foreach(recipe ${sound_recipes})
    get_filename_component(name ${recipe} NAME_WE)
    if(name IN_LIST GLIMMERLY_OGG_SOUNDS)
        set(out ${GLIMMERLY_RESOURCES_DIR}/sounds/${name}.ogg)
        set(rendered ${CMAKE_BINARY_DIR}/rendered_sounds/${name}.wav)
        set(quality ${GLIMMERLY_EFFECT_QUALITY})
        if(name MATCHES "^music_")
            set(quality ${GLIMMERLY_MUSIC_QUALITY})
        endif()
        add_custom_command(
            OUTPUT ${out}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${GLIMMERLY_RESOURCES_DIR}/sounds ${CMAKE_BINARY_DIR}/rendered_sounds
            COMMAND ${CMAKE_COMMAND} -E env SOX=${SOX} ${BASH} ${recipe} ${rendered}
            COMMAND ${SOX} ${rendered} -C ${quality} ${out}
            DEPENDS ${recipe} ${CMAKE_SOURCE_DIR}/assets/sounds/tone.inc
            COMMENT "Rendering sound ${name} (Ogg Vorbis)"
            VERBATIM)
    else()
        set(out ${GLIMMERLY_RESOURCES_DIR}/sounds/${name}.wav)
        add_custom_command(
            OUTPUT ${out}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${GLIMMERLY_RESOURCES_DIR}/sounds
            COMMAND ${CMAKE_COMMAND} -E env SOX=${SOX} ${BASH} ${recipe} ${out}
            DEPENDS ${recipe} ${CMAKE_SOURCE_DIR}/assets/sounds/tone.inc
            COMMENT "Rendering sound ${name}"
            VERBATIM)
    endif()
    list(APPEND asset_outputs ${out})
endforeach()

file(GLOB data_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/data/*)
foreach(data ${data_files})
    get_filename_component(name ${data} NAME)
    set(out ${GLIMMERLY_RESOURCES_DIR}/data/${name})
    add_custom_command(
        OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E copy ${data} ${out}
        DEPENDS ${data}
        VERBATIM)
    list(APPEND asset_outputs ${out})
endforeach()

foreach(font Comfortaa-Bold.ttf Comfortaa-Regular.ttf)
    set(out ${GLIMMERLY_RESOURCES_DIR}/fonts/${font})
    add_custom_command(
        OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E copy ${GLIMMERLY_FONT_DIR}/${font} ${out}
        DEPENDS ${GLIMMERLY_FONT_DIR}/${font}
        VERBATIM)
    list(APPEND asset_outputs ${out})
endforeach()

list(TRANSFORM asset_outputs REPLACE "^${GLIMMERLY_RESOURCES_DIR}/" "" OUTPUT_VARIABLE manifest)
list(JOIN manifest "\n" manifest)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/resources.manifest CONTENT "${manifest}\n")

add_custom_target(glimmerly_assets ALL DEPENDS ${asset_outputs})
