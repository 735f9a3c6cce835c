# The K4 engine fed directly and over 127.0.0.1 against the fake K4; the window offscreen.
file(GLOB RIG_ELECRAFT_K4_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/K4*Test.cpp)
if(RIG_ELECRAFT_K4_TEST_SOURCES AND TARGET tavrikon_rig_elecraft_k4)
  tavrikon_test(rig_elecraft_k4_tests SOURCES ${RIG_ELECRAFT_K4_TEST_SOURCES} ${PROJECT_SOURCE_DIR}/tests/rig/core/RigTestSupport.cpp
    DEPENDS tavrikon_rig_elecraft_k4 tavrikon_fakeradio Qt6::Test Qt6::WebSockets)
endif()
file(GLOB RIG_ELECRAFT_K4_UI_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*K4*Test.cpp)
if(RIG_ELECRAFT_K4_UI_TEST_SOURCES AND TARGET tavrikon_rig_elecraft_k4_ui)
  tavrikon_test(rig_elecraft_k4_ui_tests SOURCES ${RIG_ELECRAFT_K4_UI_TEST_SOURCES} ${PROJECT_SOURCE_DIR}/tests/rig/core/RigTestSupport.cpp
    DEPENDS tavrikon_rig_elecraft_k4_ui tavrikon_fakeradio Qt6::Test Qt6::WebSockets)
endif()
