# Unity builds (CMAKE_UNITY_BUILD, on by default): each target's sources are
# compiled in batches of CMAKE_UNITY_BUILD_BATCH_SIZE, so the shared headers are
# parsed once per batch instead of once per file. Two files of one batch share
# one translation unit: a name at file scope (anonymous namespace, static) that
# both define clashes. Rename it, or list one of the two files here; it is then
# compiled on its own.
set(QX_UNITY_SKIP
  engine/anim/AnimatorParameter.cpp
  engine/anim/Easing.cpp
  engine/anim/PropertyTween.cpp
  engine/input/InputSystem.cpp
  engine/platform/ContentStore.cpp
  engine/platform/PlayerPrefs.cpp
  game/localization/TimeFormat.cpp
  game/vehicles/RustyScript.cpp
  tests/e2e/LevelCheckTest.cpp
  tests/e2e/RunCommandTest.cpp
  tests/engine/core/FrameOrderTest.cpp
  tests/engine/render/TextRendererTest.cpp
  tests/game/ghosts/GhostRecordingTest.cpp
  tools/synth/Music.cpp
)

# Called at the end of the top-level CMakeLists.txt, once every directory is known.
function(qx_unity_apply)
  if(NOT CMAKE_UNITY_BUILD OR NOT QX_UNITY_SKIP)
    return()
  endif()
  list(TRANSFORM QX_UNITY_SKIP PREPEND ${CMAKE_SOURCE_DIR}/ OUTPUT_VARIABLE files)
  set(dirs ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tools)
  if(QX_BENCH)
    list(APPEND dirs ${CMAKE_SOURCE_DIR}/bench)
  endif()
  set_source_files_properties(${files} DIRECTORY ${dirs} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
