# The Linux build: the same tables and handlers over Qt 6 Widgets, with fontconfig and the X11 window
# manager hints. Included by the root CMakeLists.txt.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)
find_package(Fontconfig REQUIRED)
add_library(zoddle_qt STATIC
    toolkit/qt/activation.cpp
    toolkit/qt/application.cpp
    toolkit/qt/controls.cpp
    toolkit/qt/event_loop.cpp
    toolkit/qt/events.cpp
    toolkit/qt/message_box.cpp
    toolkit/qt/native_window.cpp
    toolkit/qt/pictures.cpp
    toolkit/qt/screen_place.cpp
    toolkit/qt/selection_read.cpp
    toolkit/qt/toolkit.cpp
    toolkit/qt/window_manager_hints.cpp
    toolkit/qt/window_style.cpp)
find_package(X11 REQUIRED)  # the window manager hints Qt does not set as a fixed window needs
target_link_libraries(zoddle_qt PUBLIC zoddle_program zoddle_metafile Qt6::Widgets PRIVATE Fontconfig::Fontconfig X11::X11)
# The icons as PNG files of the same pixels, converted at build time by our picture tool: Qt reads PNG
# itself, where an icon file would have it load its image format plugin at start.
include(cmake/pictures.cmake)
zoddle_read_pictures(zoddle_pictures)
set(zoddle_icon_dir ${CMAKE_BINARY_DIR}/generated/pictures/assets)
set(zoddle_icon_sources)
set(zoddle_icon_pngs)
foreach(icon IN LISTS zoddle_pictures_icons)
    get_filename_component(name ${icon} NAME_WE)
    list(APPEND zoddle_icon_sources ${PROJECT_SOURCE_DIR}/${icon})
    list(APPEND zoddle_icon_pngs ${zoddle_icon_dir}/${name}.png)
endforeach()
add_custom_command(OUTPUT ${zoddle_icon_pngs}
    COMMAND zoddle_draw_pictures --png ${zoddle_icon_sources} ${zoddle_icon_dir}
    DEPENDS zoddle_draw_pictures ${zoddle_icon_sources}
    COMMENT "Converting the icons to PNG")
qt_add_resources(zoddle_qt icons PREFIX "/" BASE ${CMAKE_BINARY_DIR}/generated/pictures FILES ${zoddle_icon_pngs})
qt_add_resources(zoddle_qt pictures PREFIX "/" FILES ${zoddle_pictures_metafiles})
# The dialog face travels with the program, so it looks the same on every desktop; stored uncompressed,
# it is read at start without unpacking.
qt_add_resources(zoddle_qt fonts PREFIX "/" OPTIONS -no-compress FILES assets/fonts/ZoddleSansSerif-Regular.ttf)
add_executable(zoddle app/main.cpp)
target_link_libraries(zoddle PRIVATE zoddle_qt)
# Where a user clicks each control, from the tables: read by the file and connection check and by
# the bench's outside-in timing.
add_executable(layout_points bench/layout_points.cpp)
target_link_libraries(layout_points PRIVATE zoddle_program)
