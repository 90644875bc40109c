# The Windows DLL is built in a build of its own, with the win32 thread model
# (mingw-i686-win32-threads.cmake), while everything else of the win32 preset, GoogleTest and
# the tests among it, uses the posix one. vantrell_build_module_apart() configures and builds
# that build (only the module's own folders, VANTRELL_MODULE_ONLY) under <build>/module,
# copies Vantrell.dll into <build>/bin, and defines the imported target Vantrell for it, so
# that everything here depends on and refers to the DLL as to a target of its own.
include(ExternalProject)

function(vantrell_build_module_apart)
  set(module_build ${CMAKE_BINARY_DIR}/module)
  set(dll ${CMAKE_BINARY_DIR}/bin/Vantrell.dll)
  ExternalProject_Add(vantrell_module_build
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    # Its steps' stamps inside it too: a build directory removed is configured afresh.
    PREFIX ${module_build}
    BINARY_DIR ${module_build}
    CMAKE_GENERATOR ${CMAKE_GENERATOR}
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-i686-win32-threads.cmake
      -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
      -DVANTRELL_WERROR=${VANTRELL_WERROR}
      -DVANTRELL_MODULE_ONLY=ON
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${module_build} --target Vantrell
          COMMAND ${CMAKE_COMMAND} -E copy_if_different ${module_build}/bin/Vantrell.dll ${dll}
    BUILD_BYPRODUCTS ${dll}
    # The sources are this tree's: the build's own dependency scan decides what is rebuilt.
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
  )
  add_library(Vantrell SHARED IMPORTED GLOBAL)
  set_target_properties(Vantrell PROPERTIES IMPORTED_LOCATION ${dll})
  add_dependencies(Vantrell vantrell_module_build)
endfunction()
