# kovra::lzo, the LZO library, on every target.
# Natively Debian's liblzo2-dev. For native32 and Windows, Debian's own lzo2 source package,
# which scripts/install-deps.sh puts in /usr/src/lzo2, compiled here as a static library.
# Either way sources include <lzo/lzo1x.h> and friends. Configuring only reads.

if(NOT CMAKE_CROSSCOMPILING)
  find_path(KOVRA_LZO_INCLUDE_DIR lzo/lzo1x.h)
  find_library(KOVRA_LZO_LIBRARY NAMES lzo2)
  if(NOT KOVRA_LZO_INCLUDE_DIR OR NOT KOVRA_LZO_LIBRARY)
    message(FATAL_ERROR "LZO not found (install liblzo2-dev)")
  endif()
  add_library(kovra::lzo UNKNOWN IMPORTED GLOBAL)
  set_target_properties(kovra::lzo PROPERTIES
    IMPORTED_LOCATION "${KOVRA_LZO_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${KOVRA_LZO_INCLUDE_DIR}")
  return()
endif()

set(KOVRA_LZO_SOURCE_DIR /usr/src/lzo2 CACHE PATH
    "Debian's lzo2 sources for the native32 and Windows builds (scripts/install-deps.sh puts them there)")
if(NOT EXISTS "${KOVRA_LZO_SOURCE_DIR}/src/lzo1x_1.c")
  message(FATAL_ERROR "No lzo2 sources in ${KOVRA_LZO_SOURCE_DIR} (run scripts/install-deps.sh as root)")
endif()

file(GLOB lzo_sources "${KOVRA_LZO_SOURCE_DIR}/src/*.c")
add_library(kovra_lzo STATIC ${lzo_sources})
target_include_directories(kovra_lzo SYSTEM PUBLIC "${KOVRA_LZO_SOURCE_DIR}/include")
target_include_directories(kovra_lzo PRIVATE "${KOVRA_LZO_SOURCE_DIR}/src")
# As upstream's own CMake build (no config.h) and Debian's package (memcpy for unaligned moves).
target_compile_definitions(kovra_lzo PRIVATE LZO_CFG_NO_CONFIG_HEADER=1 LZO_CFG_MODERN_C=1)
target_compile_options(kovra_lzo PRIVATE -w) # not our code: its warnings are not ours to fix
add_library(kovra::lzo ALIAS kovra_lzo)
