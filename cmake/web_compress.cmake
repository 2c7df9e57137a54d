# Writes NAME.gz beside every file of the page (cmake -DSITE=...) that changed since, so the
# server sends them compressed without compressing at each request.
file(GLOB files ${SITE}/*)
foreach(file ${files})
    if(file MATCHES "\\.gz$" OR (EXISTS ${file}.gz AND ${file}.gz IS_NEWER_THAN ${file}))
        continue()
    endif()
    execute_process(COMMAND gzip -9 -k -f -n ${file} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "cannot compress ${file}")
    endif()
endforeach()
