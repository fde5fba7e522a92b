# The sound synthesizer: a host program that writes every game sound into the
# build's content folder (content/Sounds) whenever its sources change.
set(QX_SYNTH_DIR ${CMAKE_CURRENT_LIST_DIR})
add_executable(qx_synth
  ${QX_SYNTH_DIR}/main.cpp ${QX_SYNTH_DIR}/EngineLoops.cpp ${QX_SYNTH_DIR}/Effects.cpp
  ${QX_SYNTH_DIR}/Music.cpp ${QX_SYNTH_DIR}/SoundFile.cpp)
target_link_libraries(qx_synth PRIVATE PkgConfig::SNDFILE)
qx_warnings(qx_synth)

set(QX_SYNTH_SOUNDS engine_idle engine_high coin fuel_can fuel_warning head_smash cheering fireworks splash
  click win lose star1 star2 star3)
set(QX_SYNTH_OUTPUTS)
foreach(s ${QX_SYNTH_SOUNDS})
  list(APPEND QX_SYNTH_OUTPUTS ${QX_CONTENT_BUILD_DIR}/Sounds/${s}.wav)
endforeach()
list(APPEND QX_SYNTH_OUTPUTS ${QX_CONTENT_BUILD_DIR}/Sounds/Music/menu.ogg)
# One theme per world of the content (content/Worlds/<world>.json).
file(GLOB QX_SYNTH_WORLD_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/Worlds/*.json)
set(QX_SYNTH_WORLDS)
foreach(w ${QX_SYNTH_WORLD_FILES})
  get_filename_component(world ${w} NAME_WE)
  list(APPEND QX_SYNTH_WORLDS ${world})
  list(APPEND QX_SYNTH_OUTPUTS ${QX_CONTENT_BUILD_DIR}/Sounds/Music/${world}.ogg)
endforeach()

add_custom_command(OUTPUT ${QX_SYNTH_OUTPUTS}
  COMMAND qx_synth ${QX_CONTENT_BUILD_DIR} ${QX_SYNTH_WORLDS}
  DEPENDS qx_synth
  COMMENT "Synthesizing sounds")
add_custom_target(qx_synth_sounds DEPENDS ${QX_SYNTH_OUTPUTS})
add_dependencies(qx_generated_content qx_synth_sounds)
