# Precompiled headers for the heavy headers nearly every source includes. A target with only a few
# sources is left alone: building its header would cost more than it saves.
option(NAS_PCH "Precompile the common heavy headers of each library" ON)

set(NAS_PCH_MIN_SOURCES 4)
set(NAS_PCH_CORE_HEADERS
  <algorithm> <chrono> <functional> <memory> <optional> <string> <string_view> <utility> <vector>
  <QByteArray> <QList> <QObject> <QString> <QStringList>
  <nlohmann/json.hpp> <QCoro/QCoroTask>)

# nas_precompile_headers(<target> [SHARED <group>] [extra headers...])
# Targets of one SHARED group use the header built for the first of them (the test programs: one
# header of 200 MB instead of one each), and likewise the libraries. Their compile options must match; the macros the
# libraries add (QT_NETWORK_LIB and the like) are not read by these headers.
function(nas_precompile_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 pch "" "SHARED" "")
  if(NOT NAS_PCH)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(count LESS NAS_PCH_MIN_SOURCES)
    return()
  endif()
  if(pch_SHARED)
    get_property(first GLOBAL PROPERTY NAS_PCH_FIRST_${pch_SHARED})
    if(first)
      target_precompile_headers(${target} REUSE_FROM ${first})
      return()
    endif()
    set_property(GLOBAL PROPERTY NAS_PCH_FIRST_${pch_SHARED} ${target})
  endif()
  target_precompile_headers(${target} PRIVATE ${NAS_PCH_CORE_HEADERS} ${pch_UNPARSED_ARGUMENTS})
endfunction()
