# Build-time asset pipeline. Nothing is downloaded:
#   assets/images/NAME.svg   -> resources/images/NAME.png, NAME@2x.png, NAME@4x.png (rsvg-convert)
#   assets/sounds/NAME.sh    -> resources/sounds/NAME.wav (a sox recipe: bash NAME.sh OUTPUT)
#   assets/data/*            -> resources/data/* (catalogue, config, translations)
#   the rounded font          -> resources/fonts/ (from Debian's fonts-comfortaa)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(SOX sox REQUIRED)
find_program(BASH bash REQUIRED)

set(GLIMMERLY_FONT_DIR /usr/share/fonts/truetype/comfortaa CACHE PATH "Where the rounded font is installed")
set(asset_outputs "")

file(GLOB svg_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/images/*.svg)
foreach(svg ${svg_sources})
    get_filename_component(name ${svg} NAME_WE)
    set(out ${GLIMMERLY_RESOURCES_DIR}/images/${name})
    add_custom_command(
        OUTPUT ${out}.png ${out}@2x.png ${out}@4x.png
        COMMAND ${CMAKE_COMMAND} -E make_directory ${GLIMMERLY_RESOURCES_DIR}/images
        COMMAND ${RSVG_CONVERT} --zoom=1 -o ${out}.png ${svg}
        COMMAND ${RSVG_CONVERT} --zoom=2 -o ${out}@2x.png ${svg}
        COMMAND ${RSVG_CONVERT} --zoom=4 -o ${out}@4x.png ${svg}
        DEPENDS ${svg}
        COMMENT "Rendering ${name}.svg"
        VERBATIM)
    list(APPEND asset_outputs ${out}.png ${out}@2x.png ${out}@4x.png)
endforeach()

file(GLOB sound_recipes CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/sounds/*.sh)
foreach(recipe ${sound_recipes})
    get_filename_component(name ${recipe} NAME_WE)
    set(out ${GLIMMERLY_RESOURCES_DIR}/sounds/${name}.wav)
    add_custom_command(
        OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${GLIMMERLY_RESOURCES_DIR}/sounds
        COMMAND ${CMAKE_COMMAND} -E env SOX=${SOX} ${BASH} ${recipe} ${out}
        DEPENDS ${recipe}
        COMMENT "Rendering sound ${name}"
        VERBATIM)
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

add_custom_target(glimmerly_assets ALL DEPENDS ${asset_outputs})
