# Module helpers. Each folder declares its library with quillaro_module(); the allowed links of a
# folder are fixed here, so a library that reaches up the layer table fails at configure time.

set(_q_allowed_platform "")
set(_q_allowed_core CuelinePlatform)
set(_q_allowed_platform/ffmpeg CuelinePlatform)
set(_q_allowed_platform/gstreamer CuelinePlatform)
set(_q_allowed_platform/pocketsphinx CuelinePlatform)
set(_q_allowed_link CuelinePlatform CuelineCore)
set(_q_allowed_library CuelinePlatform CuelineCore CuelineLink)
set(_q_allowed_mcp CuelinePlatform CuelineCore CuelineLink CuelineLibrary)
set(_q_allowed_mcp-cli CuelinePlatform CuelineCore CuelineLink CuelineLibrary CuelineMCP)
set(_q_allowed_link-transport CuelinePlatform CuelineCore CuelineLink)
set(_q_allowed_engine CuelinePlatform CuelineCore CuelineLink CuelineLibrary CuelineLinkTransport)
# The engine opens its compositing module with dlopen: nothing but tests and benchmarks links it.
set(_q_allowed_engine/compositing ${_q_allowed_engine} CuelineEngine)
set(_q_internal CuelinePlatform CuelineCore CuelineLink CuelineLibrary CuelineMCP
                CuelineLinkTransport CuelineEngine CuelineCompositing)
# The application: each app/ folder is a static library Quillaro<Folder> (QuillaroKit,
# QuillaroShell, QuillaroLibrary, QuillaroDisplay, QuillaroEditor, QuillaroTakes, QuillaroCamera,
# QuillaroPhone, QuillaroAI; the takes also QuillaroTakeBar, the display QuillaroAppearance)
# linked into bin/quillaro. The kit knows no store: it takes the engine only for its Timeline.
# The views take the kit and each other as their issues need; the shell wires them all.
set(_q_app_views QuillaroLibrary QuillaroDisplay QuillaroAppearance QuillaroEditor QuillaroTakes
                 QuillaroTakeBar QuillaroCamera QuillaroPhone QuillaroAI)
set(_q_app ${_q_app_views} QuillaroKit QuillaroShell)
list(APPEND _q_internal ${_q_app})
set(_q_allowed_app/kit CuelinePlatform CuelineCore CuelineEngine)
set(_q_qt_allowed_app/kit Core Gui Widgets Svg DBus)
foreach(view library display editor takes camera phone ai)
  set(_q_allowed_app/${view} CuelinePlatform CuelineCore CuelineLink CuelineLibrary CuelineMCP
                             CuelineLinkTransport CuelineEngine QuillaroKit ${_q_app_views})
endforeach()
set(_q_allowed_app/shell CuelinePlatform CuelineCore CuelineLink CuelineLibrary CuelineMCP
                         CuelineLinkTransport CuelineEngine QuillaroKit ${_q_app_views})
# Qt may appear only from the engine upward, and Qt GUI only in the application.
set(_q_qt_core_layers link-transport engine app tools bench)
set(_q_qt_gui_layers app tools bench)

function(_quillaro_check_links layer target)
  if(DEFINED _q_allowed_${layer})
    set(allowed ${_q_allowed_${layer}})
  elseif(layer MATCHES "^app" OR layer STREQUAL "tools" OR layer STREQUAL "bench")
    set(allowed ${_q_internal})
  else()
    set(allowed ${_q_allowed_${layer}})
  endif()
  set(qt_core_ok FALSE)
  set(qt_gui_ok FALSE)
  foreach(l ${_q_qt_core_layers})
    if(layer MATCHES "^${l}")
      set(qt_core_ok TRUE)
    endif()
  endforeach()
  foreach(l ${_q_qt_gui_layers})
    if(layer MATCHES "^${l}")
      set(qt_gui_ok TRUE)
    endif()
  endforeach()
  foreach(lib ${ARGN})
    if(lib IN_LIST _q_internal AND NOT lib IN_LIST allowed)
      message(FATAL_ERROR "${target} (${layer}/) may not link ${lib}: it lies above it in the layer table")
    endif()
    if(DEFINED _q_qt_allowed_${layer} AND lib MATCHES "^Qt6?::")
      string(REGEX REPLACE "^Qt6?::" "" module ${lib})
      if(NOT module IN_LIST _q_qt_allowed_${layer})
        message(FATAL_ERROR "${target} (${layer}/) may not link ${lib}: not among its Qt modules")
      endif()
    endif()
    if(lib MATCHES "^Qt6?::(Gui|Widgets|OpenGL|Quick)" AND NOT qt_gui_ok)
      message(FATAL_ERROR "${target} (${layer}/) may not link ${lib}: Qt GUI starts at the application")
    elseif(lib MATCHES "^Qt6?::" AND NOT qt_core_ok)
      message(FATAL_ERROR "${target} (${layer}/) may not link ${lib}: Qt starts at the engine")
    endif()
  endforeach()
endfunction()

# quillaro_module(<target> LAYER <folder> [STATIC] [PUBLIC libs...] [PRIVATE libs...])
# Sources: every .cpp under src/ of the calling folder; public headers under include/. Each
# cmake/*.cmake of the folder is then included, so that areas of one module (say the engine's
# sound and camera) add their own libraries with quillaro_link() without touching each other.
function(quillaro_module target)
  cmake_parse_arguments(Q "STATIC" "LAYER" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  if(NOT sources)
    # A module that has no sources yet is headers only.
    add_library(${target} INTERFACE)
    _quillaro_check_links(${Q_LAYER} ${target} ${Q_PUBLIC})
    target_include_directories(${target} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${target} INTERFACE ${Q_PUBLIC})
    return()
  endif()
  if(Q_STATIC)
    add_library(${target} STATIC ${sources})
  else()
    add_library(${target} SHARED ${sources})
    set_property(GLOBAL APPEND PROPERTY QUILLARO_SHARED_LIBRARIES ${target})
  endif()
  set_target_properties(${target} PROPERTIES QUILLARO_LAYER ${Q_LAYER})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                       PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  quillaro_link(${target} PUBLIC ${Q_PUBLIC} PRIVATE ${Q_PRIVATE})
  file(GLOB fragments CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/*.cmake)
  foreach(fragment ${fragments})
    include(${fragment})
  endforeach()
endfunction()

# quillaro_app_module(<target> LAYER app/<folder> [PUBLIC libs...] [PRIVATE libs...])
# A static library of the application; its QObject headers under include/ go through moc.
function(quillaro_app_module target)
  quillaro_module(${target} STATIC ${ARGN})
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/include/*.h
                                              ${CMAKE_CURRENT_SOURCE_DIR}/src/*.h)
  target_sources(${target} PRIVATE ${headers})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
endfunction()

# quillaro_widget_tests(<prefix> [XVFB] LINK libs...)
# Qt Test programs of a view module: each tests/widgets/<Name>.cpp is one program <prefix>_<Name>
# run on the offscreen platform; with XVFB, each tests/windows/<Name>.cpp runs on the test
# environment's X server with its window manager (windows, focus, real pointer drags). The kit's
# screenshot fixture is linked to all of them.
function(quillaro_widget_tests prefix)
  cmake_parse_arguments(Q "" "" "LINK" ${ARGN})
  foreach(kind widgets windows)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/${kind}/*.cpp)
    foreach(src ${sources})
      get_filename_component(stem ${src} NAME_WE)
      set(name ${prefix}_${stem})
      add_executable(${name} ${src})
      set_target_properties(${name} PROPERTIES AUTOMOC ON)
      target_link_libraries(${name} PRIVATE ${Q_LINK} QuillaroKitTesting)
      target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
      target_compile_definitions(${name} PRIVATE
        QUILLARO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QUILLARO_BINARY_DIR="${CMAKE_BINARY_DIR}")
      if(kind STREQUAL "widgets")
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES LABELS "widgets" TIMEOUT 300
          ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
      else()
        add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/scripts/on-test-display $<TARGET_FILE:${name}>)
        # One X server for all of them: the keyboard focus and the pointer are the server's, so
        # they take turns.
        set_tests_properties(${name} PROPERTIES LABELS "windows" TIMEOUT 300
          RESOURCE_LOCK quillaro_test_display)
      endif()
    endforeach()
  endforeach()
endfunction()

# quillaro_link(<target> [PUBLIC libs...] [PRIVATE libs...]): target_link_libraries with the
# layer check of the target's folder.
function(quillaro_link target)
  cmake_parse_arguments(Q "" "" "PUBLIC;PRIVATE" ${ARGN})
  get_target_property(layer ${target} QUILLARO_LAYER)
  _quillaro_check_links(${layer} ${target} ${Q_PUBLIC} ${Q_PRIVATE})
  target_link_libraries(${target} PUBLIC ${Q_PUBLIC} PRIVATE ${Q_PRIVATE})
endfunction()

# quillaro_tests(<name> [LABELS l...] [LINK libs...])
# One test program per module from every tests/*.cpp; each GoogleTest case becomes a CTest test.
# Library tests carry the label "library-tests" and also run under the sanitizers.
function(quillaro_tests name)
  cmake_parse_arguments(Q "" "" "LABELS;LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${Q_LINK} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    QUILLARO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QUILLARO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if("library-tests" IN_LIST Q_LABELS)
    add_dependencies(library-tests ${name})
  endif()
  # An empty LABELS value would swallow the next word, and the tests would have no time limit.
  if(Q_LABELS)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS "${Q_LABELS}" TIMEOUT 300)
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()
