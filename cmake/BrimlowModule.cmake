# One subsystem = one static library + one QML module.
#
#   brimlow_add_module(kit URI Brimlow.Kit
#       SOURCES Theme.cpp Theme.h ...
#       QML_FILES FeedbackButton.qml ...
#       RESOURCES fonts/x.ttf
#       LIBS brimlow_platform Qt6::Quick
#       DEPENDENCIES Brimlow.Platform)
#
# Creates target brimlow_<name>. A program that links it can import the module: its types are
# registered when a QML file first imports it. Headers are included as "<name>/File.h".
# DEPENDENCIES names the sibling modules whose C++ types this module's types use (bases,
# property and argument types); the qmldir states them, with QtQuick, so that qmllint and
# qmlcachegen can see through those types.
function(brimlow_add_module name)
  cmake_parse_arguments(M "" "URI" "SOURCES;QML_FILES;RESOURCES;LIBS;IMPORTS;DEPENDENCIES" ${ARGN})
  set(target brimlow_${name})
  qt_add_library(${target} STATIC)
  set(extra)
  if(M_QML_FILES)
    list(APPEND extra QML_FILES ${M_QML_FILES})
  endif()
  if(M_RESOURCES)
    list(APPEND extra RESOURCES ${M_RESOURCES})
  endif()
  if(M_IMPORTS)
    list(APPEND extra IMPORTS ${M_IMPORTS})
  endif()
  string(REPLACE "." "/" uri_path ${M_URI})
  qt_add_qml_module(${target}
    URI ${M_URI}
    OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/qml/${uri_path}
    VERSION 1.0
    RESOURCE_PREFIX /
    SOURCES ${M_SOURCES}
    ${extra}
    DEPENDENCIES QtQuick ${M_DEPENDENCIES}
    NO_PLUGIN)
  # No plugin: at every import of a module with one, Qt reads the metadata of every static
  # plugin in the program. Qt registers a plugin-less module's types when a QML file first
  # imports it, from the registration in the static library; this object, linked into every
  # program that links the module, keeps that registration in the program.
  string(MAKE_C_IDENTIFIER ${M_URI} uri_id)
  set(keep ${CMAKE_CURRENT_BINARY_DIR}/${target}_types.cpp)
  file(CONFIGURE OUTPUT ${keep} CONTENT
"extern void qml_register_types_${uri_id}();
[[gnu::used]] static void (*const keepTypes)() = &qml_register_types_${uri_id};
" @ONLY)
  add_library(${target}_types OBJECT ${keep})
  set_target_properties(${target}_types PROPERTIES AUTOMOC OFF)
  target_link_libraries(${target} INTERFACE $<TARGET_OBJECTS:${target}_types>)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/extensions)
  target_link_libraries(${target} PUBLIC Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick ${M_LIBS})
  target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII)
  if(M_QML_FILES)
    set_property(GLOBAL APPEND PROPERTY BRIMLOW_QML_MODULES ${name})
    # What the module's lint test reads (tests/CMakeLists.txt): its QML files, and a resource
    # file that gives each its address in the module beside the module's qmldir, so that
    # qmllint resolves the module's own types as the app does.
    set(lint_files)
    set(lint_qrc "<RCC>\n  <qresource prefix=\"/${uri_path}\">\n")
    string(APPEND lint_qrc "    <file alias=\"qmldir\">${PROJECT_BINARY_DIR}/qml/${uri_path}/qmldir</file>\n")
    foreach(file ${M_QML_FILES})
      get_filename_component(path ${file} ABSOLUTE)
      get_source_file_property(alias ${file} QT_RESOURCE_ALIAS)
      if(NOT alias)
        file(RELATIVE_PATH alias ${CMAKE_CURRENT_SOURCE_DIR} ${path})
      endif()
      list(APPEND lint_files ${path})
      string(APPEND lint_qrc "    <file alias=\"${alias}\">${path}</file>\n")
    endforeach()
    string(APPEND lint_qrc "  </qresource>\n</RCC>\n")
    set(lint_resource ${CMAKE_CURRENT_BINARY_DIR}/${target}_lint.qrc)
    file(CONFIGURE OUTPUT ${lint_resource} CONTENT "${lint_qrc}" @ONLY)
    set_target_properties(${target} PROPERTIES
      BRIMLOW_LINT_FILES "${lint_files}"
      BRIMLOW_LINT_RESOURCE ${lint_resource})
  endif()
endfunction()

# This build tree's id, made once when the tree is first configured: the app loads only modules
# that carry it (src/platform/ModuleLoader.h), never one left from another build. The app
# gets it from BRIMLOW_APP_BUILD_ID_SOURCE, each module from BRIMLOW_MODULE_BUILD_ID_SOURCE.
if(NOT BRIMLOW_BUILD_ID)
  string(RANDOM LENGTH 16 ALPHABET 0123456789abcdef random_part)
  string(TIMESTAMP made "%Y%m%dT%H%M%SZ" UTC)
  set(BRIMLOW_BUILD_ID "${made}-${random_part}" CACHE INTERNAL "the id every module of this build carries")
endif()
set(BRIMLOW_APP_BUILD_ID_SOURCE ${PROJECT_BINARY_DIR}/generated/BuildId.cpp)
set(BRIMLOW_MODULE_BUILD_ID_SOURCE ${PROJECT_BINARY_DIR}/generated/ModuleBuildId.cpp)
file(CONFIGURE OUTPUT ${BRIMLOW_APP_BUILD_ID_SOURCE} CONTENT
"#include \"platform/ModuleLoader.h\"
const char *platform::buildId() { return \"${BRIMLOW_BUILD_ID}\"; }
")
file(CONFIGURE OUTPUT ${BRIMLOW_MODULE_BUILD_ID_SOURCE} CONTENT
"#include \"platform/ModuleLoader.h\"
BRIMLOW_MODULE_BUILD_NOTE(\"${BRIMLOW_BUILD_ID}\")
")

# A module loaded on first use, as a Qt plug-in (see src/platform/ModuleLoader.h).
#   brimlow_add_plugin(videoframes FOR brimlow_proof SOURCES FfmpegFrames.cpp LIBS PkgConfig::FFMPEG)
# Creates target brimlow_<name>, built into lib/brimlow/libbrimlow_<name>.so and installed
# there, carrying this build's id. The FOR target is built with it and gets its build path as
# BRIMLOW_<NAME>_BUILT.
function(brimlow_add_plugin name)
  cmake_parse_arguments(P "" "FOR" "SOURCES;LIBS" ${ARGN})
  set(target brimlow_${name})
  add_library(${target} MODULE ${P_SOURCES} ${BRIMLOW_MODULE_BUILD_ID_SOURCE})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE Qt6::Core ${P_LIBS})
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib/brimlow
    CXX_VISIBILITY_PRESET hidden)
  install(TARGETS ${target} LIBRARY DESTINATION lib/brimlow)
  if(P_FOR)
    string(TOUPPER ${name} upper)
    add_dependencies(${P_FOR} ${target})
    target_compile_definitions(${P_FOR} PRIVATE BRIMLOW_${upper}_BUILT="$<TARGET_FILE:${target}>")
  endif()
endfunction()

# A QtTest executable run by CTest offscreen, with a private runtime folder.
#   brimlow_add_test(tst_settings SOURCES tst_settings.cpp LIBS brimlow_platform)
function(brimlow_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  qt_add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test brimlow_testsupport ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_CONTROLS_STYLE=Basic;QT_MEDIA_BACKEND=ffmpeg;${T_ENV}")
  brimlow_sanitizer_options(${name})
endfunction()

# Under the sanitizers (scripts/sanitize), a test whose libraries are not clean has that one
# check switched off for it alone: scripts/sanitizers/options names the test, the check and why.
function(brimlow_sanitizer_options name)
  if(BRIMLOW_SANITIZE)
    set(options_file ${PROJECT_SOURCE_DIR}/scripts/sanitizers/options)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${options_file})
    file(STRINGS ${options_file} lines REGEX "^${name} ")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^${name} +([^ #]+).*" "\\1" checks "${line}")
      set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::${checks}")
    endforeach()
  endif()
endfunction()
