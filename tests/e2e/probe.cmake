# The menu probe DLL that the harness loads into a program under test
# (included by every window-test folder; defined once).
if(NOT TARGET vel_e2e_probe)
  add_library(vel_e2e_probe SHARED ${CMAKE_CURRENT_LIST_DIR}/probe.cpp)
  target_link_libraries(vel_e2e_probe PRIVATE user32)
  # Exported as named, not velProbeReadMenu@4.
  target_link_options(vel_e2e_probe PRIVATE -Wl,--kill-at)
  set_target_properties(vel_e2e_probe PROPERTIES PREFIX "" OUTPUT_NAME e2e_probe)
endif()
