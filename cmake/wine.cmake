# Runs the cross-built Windows programs under Wine: ctest (and anything else
# that runs a target) starts them through CMAKE_CROSSCOMPILING_EMULATOR.
# Wine keeps its settings in a prefix inside the build tree, made on first
# use without a display: no prompts for Mono or Gecko, no debug output.
find_program(VELMORA_WINE wine REQUIRED)
set(VELMORA_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(CMAKE_CROSSCOMPILING_EMULATOR
    env WINEPREFIX=${VELMORA_WINE_PREFIX} WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=" ${VELMORA_WINE})
