# Precompiled headers for the heavy headers nearly every source includes. A target with only a few
# sources is left alone: building its header would cost more than it saves.
option(NAS_PCH "Precompile the common heavy headers of each library" ON)

set(NAS_PCH_MIN_SOURCES 4)
set(NAS_PCH_CORE_HEADERS
  <algorithm> <chrono> <functional> <memory> <optional> <string> <string_view> <utility> <vector>
  <QByteArray> <QList> <QObject> <QString> <QStringList>
  <nlohmann/json.hpp> <QCoro/QCoroTask>)

# nas_precompile_headers(<target> [extra headers...])
function(nas_precompile_headers target)
  if(NOT NAS_PCH)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(count LESS NAS_PCH_MIN_SOURCES)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${NAS_PCH_CORE_HEADERS} ${ARGN})
endfunction()
