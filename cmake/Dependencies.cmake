# Third-party code comes from the download cache filled by scripts/setup.sh.
if(DEFINED ENV{SOLVARK_CACHE_DIR})
    set(_solvark_cache_default "$ENV{SOLVARK_CACHE_DIR}")
else()
    set(_solvark_cache_default "${CMAKE_SOURCE_DIR}/.cache")
endif()
set(SOLVARK_CACHE_DIR "${_solvark_cache_default}" CACHE PATH "Download cache filled by scripts/setup.sh")
set(SOLVARK_JUCE_DIR "${SOLVARK_CACHE_DIR}/juce-8.0.6" CACHE PATH "JUCE 8.0.6 source tree")
set(SOLVARK_FONTS_DIR "${SOLVARK_CACHE_DIR}/fonts" CACHE PATH "Barlow font files")

if(NOT EXISTS "${SOLVARK_JUCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "JUCE not found in ${SOLVARK_JUCE_DIR}: run scripts/setup.sh first")
endif()

add_subdirectory("${SOLVARK_JUCE_DIR}" "${CMAKE_BINARY_DIR}/juce" EXCLUDE_FROM_ALL)

find_package(PkgConfig REQUIRED)
# Debian's JUCE links these system libraries instead of the copies it removed.
pkg_check_modules(SOLVARK_SYSTEM_LIBS REQUIRED IMPORTED_TARGET
    zlib libpng libjpeg flac vorbis vorbisenc vorbisfile ogg)

find_package(Threads REQUIRED)
