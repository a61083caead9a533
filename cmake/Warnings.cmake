# Compiler warnings for our own targets; errors when NAS_WERROR is on (CI).
function(nas_target_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Woverloaded-virtual -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough
    -Wno-missing-field-initializers)
  if(NAS_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
