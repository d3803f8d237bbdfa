# The pictures the program stores, read from their table, toolkit/pictures.def (which the code and the
# Windows resource script read too):
#   zoddle_read_pictures(<prefix>)
# sets, as paths from the repository root, <prefix>_icons (the icon files every build shows),
# <prefix>_metafiles (the files stored as they are: the portrait) and <prefix>_windows_files (what the
# Windows resources hold). The build configures again when the table changes.
function(zoddle_read_pictures prefix)
    set(table ${PROJECT_SOURCE_DIR}/toolkit/pictures.def)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
    file(STRINGS ${table} rows REGEX "^ZODDLE_PICTURE")
    set(icons)
    set(metafiles)
    set(windows_files)
    foreach(row IN LISTS rows)
        if(NOT row MATCHES "^ZODDLE_PICTURE\\([A-Za-z]+, (ICON|RCDATA), \"([^\"]+)\", \"([^\"]+)\", [0-9]+, \"[^\"]*\"\\)$")
            message(FATAL_ERROR "${table}: a row in an unknown form: ${row}")
        endif()
        if(CMAKE_MATCH_1 STREQUAL "ICON")
            list(APPEND icons ${CMAKE_MATCH_2})
        else()
            list(APPEND metafiles ${CMAKE_MATCH_2})
        endif()
        list(APPEND windows_files ${CMAKE_MATCH_3})
    endforeach()
    set(${prefix}_icons ${icons} PARENT_SCOPE)
    set(${prefix}_metafiles ${metafiles} PARENT_SCOPE)
    set(${prefix}_windows_files ${windows_files} PARENT_SCOPE)
endfunction()
