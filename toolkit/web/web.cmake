# The browser build: the same tables and handlers over the page's DOM, compiled to WebAssembly with
# Emscripten. The site (page, style, loader, wasm, pictures and font) is put together in ZODDLE_WEB_SITE,
# build/web by default; nothing on it is fetched from anywhere else. Included by the root CMakeLists.txt.
set(ZODDLE_WEB_SITE "${PROJECT_SOURCE_DIR}/build/web" CACHE PATH "Where the page and its files are put")

zoddle_embed_texts(${CMAKE_BINARY_DIR}/generated/web/portrait.h kPortraitMetafile assets/portrait.wmf)

# How a window becomes HTML: the program makes its windows with it, and the build draws the main window
# into the page with it (first_paint below).
add_library(zoddle_web_markup STATIC toolkit/web/markup.cpp)
target_link_libraries(zoddle_web_markup PUBLIC zoddle_program)

add_library(zoddle_web STATIC
    toolkit/web/application.cpp
    toolkit/web/controls.cpp
    toolkit/web/event_loop.cpp
    toolkit/web/native_window.cpp
    toolkit/web/pictures.cpp
    toolkit/web/toolkit.cpp)
target_link_libraries(zoddle_web PUBLIC zoddle_web_markup zoddle_metafile)

add_executable(zoddle app/main.cpp)
target_link_libraries(zoddle PRIVATE zoddle_web)
set_target_properties(zoddle PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${ZODDLE_WEB_SITE}")
# endProgram and a handler's message box leave the handler with the wasm's own exceptions (the web
# preset compiles everything with -fwasm-exceptions); the page calls the exported entry points itself.
set(zoddle_web_desktop ${PROJECT_SOURCE_DIR}/toolkit/web/desktop.js)
target_link_options(zoddle PRIVATE -fwasm-exceptions -sENVIRONMENT=web -sMALLOC=emmalloc -sINCOMING_MODULE_JS_API=[]
    "SHELL:--pre-js ${zoddle_web_desktop}")
set_property(TARGET zoddle APPEND PROPERTY LINK_DEPENDS ${zoddle_web_desktop})

# The page as the browser first draws it: the template with the stylesheet inside and the main window
# in it, written by a program of the same tables and markup, run under node (the toolchain's emulator)
# as the page is built.
add_executable(zoddle_first_paint toolkit/web/first_paint.cpp)
target_link_libraries(zoddle_first_paint PRIVATE zoddle_web_markup)
target_link_options(zoddle_first_paint PRIVATE -fwasm-exceptions -sENVIRONMENT=node -sNODERAWFS=1 -sSINGLE_FILE=1)
set_target_properties(zoddle_first_paint PROPERTIES SUFFIX ".js")
set(zoddle_web_template ${PROJECT_SOURCE_DIR}/toolkit/web/page/index.html)
set(zoddle_web_style ${PROJECT_SOURCE_DIR}/toolkit/web/page/zoddle.css)
set(zoddle_web_page ${ZODDLE_WEB_SITE}/index.html)
add_custom_command(OUTPUT ${zoddle_web_page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZODDLE_WEB_SITE}
    COMMAND zoddle_first_paint ${zoddle_web_template} ${zoddle_web_style} ${zoddle_web_page}
    DEPENDS zoddle_first_paint ${zoddle_web_template} ${zoddle_web_style}
    COMMENT "The page with the main window drawn in it")

find_file(ZODDLE_WEB_FONT LiberationSans-Regular.ttf
    PATHS /usr/share/fonts/truetype/liberation2 /usr/share/fonts/truetype/liberation REQUIRED NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
# The font goes out as WOFF2: a third of the TrueType file's bytes.
find_program(ZODDLE_WOFF2_COMPRESS woff2_compress REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(zoddle_web_font ${ZODDLE_WEB_SITE}/LiberationSans-Regular.woff2)
add_custom_command(OUTPUT ${zoddle_web_font}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZODDLE_WEB_SITE}
    COMMAND ${CMAKE_COMMAND} -E copy ${ZODDLE_WEB_FONT} ${CMAKE_BINARY_DIR}/LiberationSans-Regular.ttf
    COMMAND ${ZODDLE_WOFF2_COMPRESS} ${CMAKE_BINARY_DIR}/LiberationSans-Regular.ttf >/dev/null
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/LiberationSans-Regular.woff2 ${zoddle_web_font}
    DEPENDS ${ZODDLE_WEB_FONT}
    COMMENT "The page's font as WOFF2")
include(cmake/pictures.cmake)
zoddle_read_pictures(zoddle_pictures)
set(zoddle_web_pictures ${zoddle_pictures_icons})
list(TRANSFORM zoddle_web_pictures PREPEND ${PROJECT_SOURCE_DIR}/)
add_custom_target(zoddle_web_site ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZODDLE_WEB_SITE}/assets
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${zoddle_web_pictures} ${ZODDLE_WEB_SITE}/assets
    DEPENDS ${zoddle_web_page} ${zoddle_web_pictures} ${zoddle_web_font}
    COMMENT "The page and its files in ${ZODDLE_WEB_SITE}")
