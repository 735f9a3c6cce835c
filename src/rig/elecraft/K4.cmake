# The K4 full-control engine (Qt Core) and its window.
file(GLOB RIG_ELECRAFT_K4_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/K4*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/K4*.h)
tavrikon_area(tavrikon_rig_elecraft_k4
  SOURCES ${RIG_ELECRAFT_K4_SOURCES}
  DEPENDS tavrikon_rig_core tavrikon_common tavrikon_platform)

file(GLOB RIG_ELECRAFT_K4_UI_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*K4*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*K4*.h)
if(RIG_ELECRAFT_K4_UI_SOURCES AND TARGET tavrikon_rig_icom_ui AND TARGET tavrikon_rig_scope_ui)
  tavrikon_area(tavrikon_rig_elecraft_k4_ui
    SOURCES ${RIG_ELECRAFT_K4_UI_SOURCES}
    DEPENDS tavrikon_rig_elecraft_k4 tavrikon_rig_icom_ui tavrikon_rig_scope_ui tavrikon_rig_core tavrikon_common_ui tavrikon_common tavrikon_platform
    QT Widgets)
endif()
