function(qx_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # In a unity batch every source is an included file, so GCC takes types from
    # anonymous namespaces held in coroutine frames for types from a header.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(QX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
