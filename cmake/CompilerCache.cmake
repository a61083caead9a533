# Rebuilds reuse earlier compiles through ccache when it is installed. Paths are hashed relative to
# the source tree, so separate checkouts of the same tree share one cache. Precompiled
# headers need the sloppiness below to be cached at all.
find_program(NAS_CCACHE ccache)
if(NAS_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${NAS_CCACHE})
endif()
