# Copies into the program folder TO whatever of the shipped data FROM it lacks.
# Files already there are the user's and stay as they are.
file(GLOB_RECURSE items RELATIVE ${FROM} ${FROM}/*)
foreach(item ${items})
    if(NOT EXISTS ${TO}/${item})
        get_filename_component(dir ${TO}/${item} DIRECTORY)
        file(MAKE_DIRECTORY ${dir})
        file(COPY_FILE ${FROM}/${item} ${TO}/${item})
    endif()
endforeach()
file(MAKE_DIRECTORY ${TO}/TMPL)
