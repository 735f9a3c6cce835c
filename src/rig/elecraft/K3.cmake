# The K3, KX3 and KX2 full-control engine (Qt Core) and its windows, on the
# Icom windows' lamps and pop-outs.
file(GLOB RIG_ELECRAFT_K3_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/K3*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/K3*.h)
tavrikon_area(tavrikon_rig_elecraft_k3
  SOURCES ${RIG_ELECRAFT_K3_SOURCES}
  DEPENDS tavrikon_rig_core tavrikon_common tavrikon_platform)

file(GLOB RIG_ELECRAFT_K3_UI_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*K3*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*K3*.h)
if(RIG_ELECRAFT_K3_UI_SOURCES AND TARGET tavrikon_rig_icom_ui)
  tavrikon_area(tavrikon_rig_elecraft_k3_ui
    SOURCES ${RIG_ELECRAFT_K3_UI_SOURCES}
    DEPENDS tavrikon_rig_elecraft_k3 tavrikon_rig_icom_ui tavrikon_rig_core tavrikon_common_ui tavrikon_common tavrikon_platform
    QT Widgets)
endif()
