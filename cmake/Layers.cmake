# Lets TARGET and its dependants include the files of FOLDER as "NAME/File.h". Each folder is reached through a link of
# its own, so an include that points up the layers does not compile.
function(publish_headers target folder name)
    set(root ${PROJECT_BINARY_DIR}/layers/${target})
    cmake_path(ABSOLUTE_PATH folder)
    cmake_path(GET name PARENT_PATH parent)
    file(MAKE_DIRECTORY ${root}/${parent})
    file(CREATE_LINK ${folder} ${root}/${name} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${root})
endfunction()

# add_layer(TARGET FOLDER BELOW...): a library of every source under FOLDER, standing on the targets BELOW.
function(add_layer target folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/DllMain\\.cpp$")
    add_library(${target} STATIC ${sources} ${PROJECT_SOURCE_DIR}/cmake/Empty.cpp)
    publish_headers(${target} ${folder} ${folder})
    target_link_libraries(${target} PUBLIC ${ARGN})
endfunction()

# add_suite(FOLDER): the test program FOLDERTests, of every *Test.cpp under FOLDER and the sources beside them.
function(add_suite folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${folder}Tests ${sources} Main.cpp)
    target_link_libraries(${folder}Tests PRIVATE Support)
    if(WIN32)
        target_link_libraries(${folder}Tests PRIVATE Resources)
        add_dependencies(${folder}Tests TempoPitch Fixtures)
    endif()
endfunction()
