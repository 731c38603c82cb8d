# Person segmentation: OpenCV (core, imgproc, dnn; pictures are read with FFmpeg) and the selfie-segmentation models,
# fetched by their pinned checksums and converted to ONNX in the build tree.
find_package(PkgConfig REQUIRED)
pkg_check_modules(QUILLARO_OPENCV REQUIRED opencv4)
set(_q_opencv_libs)
foreach(m core imgproc dnn)
  find_library(QUILLARO_OPENCV_${m} opencv_${m} HINTS ${QUILLARO_OPENCV_LIBRARY_DIRS} REQUIRED)
  list(APPEND _q_opencv_libs ${QUILLARO_OPENCV_${m}})
endforeach()
target_include_directories(CuelineEngine SYSTEM PRIVATE ${QUILLARO_OPENCV_INCLUDE_DIRS})
quillaro_link(CuelineEngine PRIVATE ${_q_opencv_libs})

set(QUILLARO_SEGMENTATION_MODEL_DIR ${CMAKE_BINARY_DIR}/segmentation-model)
target_compile_definitions(CuelineEngine PRIVATE
  QUILLARO_SEGMENTATION_MODEL_DIR="${QUILLARO_SEGMENTATION_MODEL_DIR}")

set(_q_tflite ${QUILLARO_SEGMENTATION_MODEL_DIR}/selfie_segmentation.tflite
              ${QUILLARO_SEGMENTATION_MODEL_DIR}/selfie_segmentation_landscape.tflite)
add_custom_command(OUTPUT ${_q_tflite}
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/fetch-segmentation-model ${QUILLARO_SEGMENTATION_MODEL_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/segmentation-model/package-lock.json
          ${CMAKE_SOURCE_DIR}/scripts/fetch-segmentation-model
  COMMENT "Fetching the person-segmentation models")
set(_q_onnx)
foreach(tflite ${_q_tflite})
  string(REGEX REPLACE "\\.tflite$" ".onnx" onnx ${tflite})
  add_custom_command(OUTPUT ${onnx}
    COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/tflite2onnx.py ${tflite} ${onnx}
    DEPENDS ${tflite} ${CMAKE_SOURCE_DIR}/tools/tflite2onnx.py
    COMMENT "Converting ${tflite} to ONNX")
  list(APPEND _q_onnx ${onnx})
endforeach()
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/models/NOTICE ${QUILLARO_SEGMENTATION_MODEL_DIR}/NOTICE COPYONLY)
add_custom_target(segmentation-models ALL DEPENDS ${_q_onnx})
add_dependencies(CuelineEngine segmentation-models)
# Installed, the engine finds them in share/ beside the program's bin/ (SegmentationNet).
install(FILES ${_q_onnx} ${QUILLARO_SEGMENTATION_MODEL_DIR}/NOTICE
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quillaro/segmentation-model)

# The per-pixel loops of compositing (the blend, the colour conversions, the halvings) are written
# plainly for the compiler to vectorise, which it does at -O3.
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/src/AreaShrink.cpp
                            ${CMAKE_CURRENT_SOURCE_DIR}/src/BackgroundCompositor.cpp
                            ${CMAKE_CURRENT_SOURCE_DIR}/src/CompositorImage.cpp
                            PROPERTIES COMPILE_OPTIONS "-O3")
