# The compiler flags of the browser build (included before the libraries are added). The program runs in a
# Web Worker whose memory the page shares, so every object is built for threads. CMake's check for
# link-time optimisation fails under Debian's emscripten (its thin-LTO libraries are missing), yet full LTO
# works: it is asked for by hand.
add_compile_options(-pthread)
add_link_options(-pthread)
string(APPEND CMAKE_CXX_FLAGS_RELEASE " -flto")
string(APPEND CMAKE_EXE_LINKER_FLAGS_RELEASE " -flto")
set(VELMARIK_IPO_SUPPORTED OFF)
