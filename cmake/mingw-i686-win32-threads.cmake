# The DLL's own toolchain: MinGW-w64 i686 with the win32 thread model, otherwise as
# mingw-i686.cmake. Its runtime needs no threads library: a DLL linked with the posix one
# (winpthread) takes a TLS slot on every load that no unload gives back, and a host that
# loads and unloads plug-ins while scanning them runs out of slots after a thousand loads.
set(VANTRELL_MINGW_THREADS win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-i686.cmake)
