# The decoder every backend draws the portrait metafile with. Included by the root CMakeLists.txt.
add_library(zoddle_metafile STATIC ${PROJECT_SOURCE_DIR}/toolkit/placeable_metafile.cpp)
target_include_directories(zoddle_metafile PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_features(zoddle_metafile PUBLIC cxx_std_20)
