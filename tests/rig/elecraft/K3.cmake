# The K3/KX3/KX2 engine fed directly, against rigctl and the Elecraft fake; the window offscreen.
file(GLOB RIG_ELECRAFT_K3_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/K3*Test.cpp)
if(RIG_ELECRAFT_K3_TEST_SOURCES AND TARGET tavrikon_rig_elecraft_k3)
  tavrikon_test(rig_elecraft_k3_tests SOURCES ${RIG_ELECRAFT_K3_TEST_SOURCES} ${PROJECT_SOURCE_DIR}/tests/rig/core/RigTestSupport.cpp
    DEPENDS tavrikon_rig_elecraft_k3 tavrikon_fakeradio Qt6::Test Qt6::WebSockets)
endif()
file(GLOB RIG_ELECRAFT_K3_UI_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*K3*Test.cpp)
if(RIG_ELECRAFT_K3_UI_TEST_SOURCES AND TARGET tavrikon_rig_elecraft_k3_ui)
  tavrikon_test(rig_elecraft_k3_ui_tests SOURCES ${RIG_ELECRAFT_K3_UI_TEST_SOURCES} ${PROJECT_SOURCE_DIR}/tests/rig/core/RigTestSupport.cpp
    DEPENDS tavrikon_rig_elecraft_k3_ui tavrikon_fakeradio Qt6::Test Qt6::WebSockets)
endif()
