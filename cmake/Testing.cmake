# A QtTest executable registered with CTest. Usage:
#   qds_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2)
function(qds_add_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Test)
    set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
    target_compile_definitions(${T_NAME} PRIVATE QDS_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
                                                 QDS_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                                 QDS_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
                                                 QDS_EXE_SUFFIX="${CMAKE_EXECUTABLE_SUFFIX}")
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
