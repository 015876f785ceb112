# The game library: match core, pieces and opponent, levels, economy, presentation
# hooks and services. Headless; the window and renderer link on top of it.
file(GLOB PAWNFALL_GAME_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/match/*.cpp
  ${CMAKE_SOURCE_DIR}/src/pieces/*.cpp
  ${CMAKE_SOURCE_DIR}/src/levels/*.cpp
  ${CMAKE_SOURCE_DIR}/src/economy/*.cpp
  ${CMAKE_SOURCE_DIR}/src/services/*.cpp
  ${CMAKE_SOURCE_DIR}/src/ui/*.cpp)
# The HUD draws through the UI toolkit and the renderer: it goes with the windowed view.
list(FILTER PAWNFALL_GAME_SOURCES EXCLUDE REGEX ".*/src/ui/MatchHud\\.cpp$")
add_library(pawnfall_game ${PAWNFALL_GAME_SOURCES})
target_include_directories(pawnfall_game PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(pawnfall_game
  PUBLIC engine_core engine_physics engine_input engine_prefs engine_content nlohmann_json::nlohmann_json
  PRIVATE pawnfall_warnings)
