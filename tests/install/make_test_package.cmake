# Builds the Debian package into a fresh folder of its own, so no older package lingers beside it and
# `make package` in the build folder is not disturbed. Run with -DBUILD_DIR= -DOUTPUT_DIR=.
file(REMOVE_RECURSE ${OUTPUT_DIR})
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${OUTPUT_DIR}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack failed: ${result}")
endif()
