# The installed package: the libraries' export set with an umbrella target, the CMake package
# files and a pkg-config file. Included after every library is defined.
include(CMakePackageConfigHelpers)

get_property(veneer_libraries GLOBAL PROPERTY VENEER_LIBRARIES)

# veneer::veneer: every library at once.
add_library(veneer_all INTERFACE)
target_link_libraries(veneer_all INTERFACE ${veneer_libraries})
set_target_properties(veneer_all PROPERTIES EXPORT_NAME veneer)
add_library(veneer::veneer ALIAS veneer_all)
install(TARGETS veneer_all EXPORT veneerTargets)

# Everything `cmake --install` installs, so an install check builds only that.
add_custom_target(veneer_package)
add_dependencies(veneer_package veneer ${veneer_libraries})

install(EXPORT veneerTargets NAMESPACE veneer:: DESTINATION ${VENEER_INSTALL_CMAKEDIR})
configure_package_config_file(cmake/veneerConfig.cmake.in
  ${PROJECT_BINARY_DIR}/veneerConfig.cmake INSTALL_DESTINATION ${VENEER_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/veneerConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/veneerConfig.cmake ${PROJECT_BINARY_DIR}/veneerConfigVersion.cmake
        DESTINATION ${VENEER_INSTALL_CMAKEDIR})

# pkg-config: the libraries highest layer first, as a static link wants them.
set(VENEER_PC_LIBS "")
list(REVERSE veneer_libraries)
foreach(library IN LISTS veneer_libraries)
  get_target_property(type ${library} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    string(APPEND VENEER_PC_LIBS " -l${library}")
  endif()
endforeach()
string(STRIP "${VENEER_PC_LIBS}" VENEER_PC_LIBS)
set(VENEER_PC_REQUIRES "freetype2 fontconfig zlib")
if(VENEER_SDL2)
  string(APPEND VENEER_PC_REQUIRES " sdl2 x11 xext")
endif()
configure_file(cmake/veneer.pc.in ${PROJECT_BINARY_DIR}/veneer.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/veneer.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
