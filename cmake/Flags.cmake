# The signal code depends on exact comparisons and on truncation: SSE2 arithmetic, no x87, no fast-math.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-msse2;-mfpmath=sse;-fno-math-errno;-Wall;-Wextra;-Werror>")
# GCC 12 sees overlaps that are not there inside std::string.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-restrict>)

if(WIN32)
    enable_language(RC)
    # Sources are UTF-8; the module is ANSI.
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fexec-charset=CP1252>)
    add_compile_definitions(NOMINMAX _WIN32_WINNT=0x0601)
    # Nothing but Windows' own libraries is imported.
    add_link_options(-static)
endif()

find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${CCACHE})
endif()
