# Text tables: a package's i18n/en.json and i18n/zh_CN.json become C++ at build time.
#
#   nas_text_table(TARGET <library> PACKAGE <name> NAMESPACE <namespace> DIR <folder>
#                  [REFERENCES <package>=<folder> ...])
#
# makes the static library <library> from the generated root, English and Chinese sources;
# users include "<package>/i18n/strings.g.h". REFERENCES name the tables that "@ref" entries
# may point into. The generated test of the table (every typed accessor equal to the flat
# lookup) is kept in the target property NAS_TEXT_TABLE_TEST for nas_text_table_test().
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(NAS_TEXT_TABLE_GENERATOR ${CMAKE_SOURCE_DIR}/tools/gen_text_table.py)

function(nas_text_table)
  cmake_parse_arguments(ARG "" "TARGET;PACKAGE;NAMESPACE;DIR" "REFERENCES" ${ARGN})
  set(out ${CMAKE_BINARY_DIR}/generated/${ARG_PACKAGE}/i18n)
  set(sources ${out}/strings.g.cpp ${out}/strings_en.g.cpp ${out}/strings_zh_cn.g.cpp)
  set(outputs ${out}/strings.g.h ${sources} ${out}/strings_test.g.cpp)
  set(depends ${NAS_TEXT_TABLE_GENERATOR} ${ARG_DIR}/en.json ${ARG_DIR}/zh_CN.json)
  set(ref_args)
  foreach(ref ${ARG_REFERENCES})
    string(REPLACE "=" ";" parts ${ref})
    list(GET parts 1 folder)
    list(APPEND ref_args --ref ${ref})
    list(APPEND depends ${folder}/en.json ${folder}/zh_CN.json)
  endforeach()
  add_custom_command(OUTPUT ${outputs}
    COMMAND Python3::Interpreter ${NAS_TEXT_TABLE_GENERATOR}
      --package ${ARG_PACKAGE} --namespace ${ARG_NAMESPACE} --dir ${ARG_DIR}
      --out ${out} --include ${ARG_PACKAGE}/i18n ${ref_args}
    DEPENDS ${depends}
    COMMENT "Text table of ${ARG_PACKAGE}"
    VERBATIM)
  add_library(${ARG_TARGET} STATIC ${out}/strings.g.h ${sources})
  set_target_properties(${ARG_TARGET} PROPERTIES AUTOMOC OFF
    NAS_TEXT_TABLE_TEST ${out}/strings_test.g.cpp)
  target_include_directories(${ARG_TARGET} PUBLIC ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${ARG_TARGET} PUBLIC nas_i18n)
  nas_target_warnings(${ARG_TARGET})
endfunction()
