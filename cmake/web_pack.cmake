# Stages the resources one image tier needs (cmake -DRESOURCES=... -DMANIFEST=... -DTIER=1|2|4
# -DSTAGING=...): every file the build's manifest names but the pictures, and of each picture
# the variant a screen of that tier loads first (the engine falls back from @4x to @2x to the
# plain one).
file(REMOVE_RECURSE ${STAGING})
file(STRINGS ${MANIFEST} names)
foreach(name ${names})
    if(name MATCHES "@[24]x\\.")
        continue()
    endif()
    set(chosen ${name})
    if(name MATCHES "^images/")
        string(REGEX REPLACE "(\\.[^./]+)$" "" stem ${name})
        string(REGEX REPLACE "^.*(\\.[^./]+)$" "\\1" extension ${name})
        foreach(variant 4 2)
            if(TIER GREATER_EQUAL variant AND EXISTS ${RESOURCES}/${stem}@${variant}x${extension})
                set(chosen ${stem}@${variant}x${extension})
                break()
            endif()
        endforeach()
    endif()
    get_filename_component(folder ${chosen} DIRECTORY)
    file(COPY ${RESOURCES}/${chosen} DESTINATION ${STAGING}/${folder})
endforeach()
