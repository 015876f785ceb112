# The rules: the match, the pieces and the opponent, the islands and their volumes, the
# home board. They call each other through their singletons, so the folders are one library.
file(GLOB PAWNFALL_RULES_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/match/*.cpp
  ${CMAKE_SOURCE_DIR}/src/pieces/*.cpp
  ${CMAKE_SOURCE_DIR}/src/levels/*.cpp
  ${CMAKE_SOURCE_DIR}/src/home/*.cpp
  ${CMAKE_SOURCE_DIR}/src/shop/*.cpp)
add_library(pawnfall_rules ${PAWNFALL_RULES_SOURCES})
target_include_directories(pawnfall_rules PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(pawnfall_rules
  PUBLIC pawnfall_economy pawnfall_services engine_core engine_physics engine_input engine_content nlohmann_json::nlohmann_json
  PRIVATE pawnfall_warnings)
