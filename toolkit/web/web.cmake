# The browser build: the same tables and handlers over the page's DOM, compiled to WebAssembly with
# Emscripten. The site (page, loader, wasm, pictures and font, and the page as one file) is put together
# in ZODDLE_WEB_SITE, build/web by default; nothing on it is fetched from anywhere else. Included by the
# root CMakeLists.txt.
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
# Linked beside the build; the site gets the loader minified (below). endProgram and a handler's message
# box leave the handler with the wasm's own exceptions (the web preset compiles everything with
# -fwasm-exceptions); the page calls the exported entry points itself.
set_target_properties(zoddle PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/loader")
set(zoddle_web_desktop ${PROJECT_SOURCE_DIR}/toolkit/web/desktop.js)
target_link_options(zoddle PRIVATE -fwasm-exceptions -sENVIRONMENT=web -sMALLOC=emmalloc -sINCOMING_MODULE_JS_API=[]
    "SHELL:--pre-js ${zoddle_web_desktop}")
set_property(TARGET zoddle APPEND PROPERTY LINK_DEPENDS ${zoddle_web_desktop})

# The page as the browser first draws it: the template with the stylesheet inside and the main window
# in it, written by a program of the same tables and markup, run under node (the toolchain's emulator)
# as the page is built; the site is then put together from it.
add_executable(zoddle_first_paint toolkit/web/first_paint.cpp)
target_link_libraries(zoddle_first_paint PRIVATE zoddle_web_markup)
target_link_options(zoddle_first_paint PRIVATE -fwasm-exceptions -sENVIRONMENT=node -sNODERAWFS=1 -sSINGLE_FILE=1)
set_target_properties(zoddle_first_paint PROPERTIES SUFFIX ".js")
set(zoddle_web_template ${PROJECT_SOURCE_DIR}/toolkit/web/page/index.html)
set(zoddle_web_style ${PROJECT_SOURCE_DIR}/toolkit/web/page/zoddle.css)
set(zoddle_web_page ${CMAKE_BINARY_DIR}/page/index.html)
add_custom_command(OUTPUT ${zoddle_web_page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/page
    COMMAND zoddle_first_paint ${zoddle_web_template} ${zoddle_web_style} ${zoddle_web_page}
    DEPENDS zoddle_first_paint ${zoddle_web_template} ${zoddle_web_style}
    COMMENT "The page with the main window drawn in it")

# The site, put together by toolkit/web/site/ (see assemble.py): the loader minified, the font cut to the
# characters the program shows, the page as first drawn, the manifest, the service worker, the page as
# one file (zoddle.html: the loader, the program file, the font and the pictures inside) and compressed
# copies beside each file.
set(zoddle_web_scripts ${PROJECT_SOURCE_DIR}/toolkit/web/site)
# Debian's python3 with python3-fonttools and python3-brotli (another python3 may come first on PATH).
function(zoddle_site_python result candidate)
    execute_process(COMMAND ${candidate} -c "import fontTools.subset, brotli" RESULT_VARIABLE failed
                    OUTPUT_QUIET ERROR_QUIET)
    if(failed)
        set(${result} FALSE PARENT_SCOPE)
    endif()
endfunction()
find_program(ZODDLE_SITE_PYTHON NAMES python3 VALIDATOR zoddle_site_python REQUIRED NO_CMAKE_FIND_ROOT_PATH)
find_program(ZODDLE_NODE NAMES node nodejs REQUIRED NO_CMAKE_FIND_ROOT_PATH)

file(GLOB zoddle_web_texts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/windows/*.cpp ${PROJECT_SOURCE_DIR}/windows/*.h
     ${PROJECT_SOURCE_DIR}/windows/texts/*)
set(zoddle_web_font ${ZODDLE_WEB_SITE}/zoddle-sans.woff2)
add_custom_command(OUTPUT ${zoddle_web_font}
    COMMAND ${ZODDLE_SITE_PYTHON} ${zoddle_web_scripts}/font.py ${PROJECT_SOURCE_DIR}/assets/fonts/ZoddleSansSerif-Regular.ttf
            ${zoddle_web_font} ${zoddle_web_texts} ${zoddle_web_page} ${zoddle_web_desktop}
    DEPENDS ${zoddle_web_scripts}/font.py ${PROJECT_SOURCE_DIR}/assets/fonts/ZoddleSansSerif-Regular.ttf
            ${zoddle_web_texts} ${zoddle_web_page} ${zoddle_web_desktop}
    COMMENT "The page's font, cut to the characters the program shows")

add_custom_command(OUTPUT ${ZODDLE_WEB_SITE}/zoddle.js
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZODDLE_WEB_SITE}
    COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${ZODDLE_NODE} ${zoddle_web_scripts}/minify.js
            $<TARGET_FILE:zoddle> ${ZODDLE_WEB_SITE}/zoddle.js ${zoddle_web_desktop}
    DEPENDS zoddle ${zoddle_web_scripts}/minify.js ${zoddle_web_desktop}
    COMMENT "The loader, minified")

include(cmake/pictures.cmake)
zoddle_read_pictures(zoddle_pictures)
set(zoddle_web_pictures ${zoddle_pictures_icons})
list(TRANSFORM zoddle_web_pictures PREPEND ${PROJECT_SOURCE_DIR}/)
set(zoddle_web_page_files
    ${ZODDLE_WEB_SITE}/index.html ${ZODDLE_WEB_SITE}/zoddle.html ${ZODDLE_WEB_SITE}/sw.js
    ${ZODDLE_WEB_SITE}/zoddle.webmanifest ${ZODDLE_WEB_SITE}/zoddle.wasm)
add_custom_command(OUTPUT ${zoddle_web_page_files}
    COMMAND ${ZODDLE_SITE_PYTHON} ${zoddle_web_scripts}/assemble.py --site ${ZODDLE_WEB_SITE} --page ${zoddle_web_page}
            --page-files ${PROJECT_SOURCE_DIR}/toolkit/web/page
            --worker ${PROJECT_SOURCE_DIR}/toolkit/web/page/sw.js --wasm $<TARGET_FILE_DIR:zoddle>/zoddle.wasm
            --app-icon ${PROJECT_SOURCE_DIR}/assets/app_icon.ico
            ${zoddle_web_pictures}
    DEPENDS ${zoddle_web_scripts}/assemble.py ${zoddle_web_page}
            ${PROJECT_SOURCE_DIR}/toolkit/web/page/sw.js ${ZODDLE_WEB_SITE}/zoddle.js
            ${zoddle_web_font} ${zoddle_web_pictures} zoddle
    COMMENT "The page, its manifest, service worker and single file, and compressed copies in ${ZODDLE_WEB_SITE}")
add_custom_target(zoddle_web_site ALL DEPENDS ${zoddle_web_page_files})
