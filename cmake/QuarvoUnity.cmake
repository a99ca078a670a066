# Unity builds: each target's sources are compiled in batches (16 files by default,
# -DQUARVO_UNITY_BATCH_SIZE=N, 0 for one batch per target), one compiler run per batch, so the
# headers, the template code they instantiate and the sanitizer instrumentation of that code
# are compiled once per batch instead of once per file (most of a clean build's time).
# -DQUARVO_UNITY_BUILD=OFF compiles each file on its own.
#
# The rule that lets any source share a batch with any other of its target, whatever the batch
# size or the order: a source opens no namespace outside a function (no `using namespace` at
# namespace scope; qualify the names, or open it inside the function that uses them), and a
# file-local name of a source (in an anonymous namespace, static, or a namespace-scope alias,
# constant, type or macro of the .cpp) is declared at namespace scope by no other source of the
# same target, by a project header another source includes, nor by a namespace another source
# opens in a function: give it a name of its file, or move a helper truly shared to one header.
# tools/unity-check, run by ctest as "unity_rule", reads each batched target's own sources
# (the list QUARVO_UNITY_SOURCE_LIST, written at configure) and names the file, the line and
# the clash.
option(QUARVO_UNITY_BUILD "Compile each target's sources in batches (unity build)" ON)
set(CMAKE_UNITY_BUILD ${QUARVO_UNITY_BUILD})
set(QUARVO_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per unity batch (0: one batch per target)")
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${QUARVO_UNITY_BATCH_SIZE})
# Each batched target's own sources, one "target<TAB>file" line each, read by the check.
set(QUARVO_UNITY_SOURCE_LIST "${PROJECT_BINARY_DIR}/unity-sources.txt")
if(QUARVO_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Inside a batch GCC takes the included sources for headers and warns about every type of
    # a source's anonymous namespace used by another type (coroutine frames included).
    add_compile_options(-Wno-subobject-linkage)
endif()

# Sources compiled on their own ("target file" pairs), kept out of the rule's check; each entry
# needs a comment saying why it cannot follow the rule. An entry naming a file that is gone or
# that its target no longer compiles fails the configure.
set(QUARVO_OWN_UNITS)

# Targets compiled file by file (each with the comment saying why), kept out of the check too.
set(QUARVO_OWN_UNIT_TARGETS)

# Every target of the build, in the folders under `dir`.
function(_quarvo_targets_under dir out)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(sub ${subdirs})
        _quarvo_targets_under("${sub}" more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The project's own .cpp files of `target` (generated and outside files left out), absolute.
function(_quarvo_own_sources target out)
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    set(own)
    foreach(source ${sources})
        if(NOT source MATCHES "\\.cpp$")
            continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${dir}" NORMALIZE OUTPUT_VARIABLE path)
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${path}" NORMALIZE inside)
        cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${path}" NORMALIZE generated)
        if(inside AND NOT generated)
            list(APPEND own "${path}")
        endif()
    endforeach()
    set(${out} ${own} PARENT_SCOPE)
endfunction()

# A list naming a file or target that is gone fails the configure (else it would be kept
# forever). A missing target is only known for sure when every kind of target is built.
function(_quarvo_check_entry list target file)
    if(file AND NOT EXISTS "${PROJECT_SOURCE_DIR}/${file}")
        message(FATAL_ERROR "${list}: ${file} (target ${target}) does not exist")
    endif()
    if(NOT TARGET ${target})
        if(QUARVO_BUILD_TESTS AND QUARVO_BUILD_TOOLS AND QUARVO_BUILD_BENCHMARKS)
            message(FATAL_ERROR "${list}: no target ${target}")
        endif()
        return()
    endif()
    if(file)
        _quarvo_own_sources(${target} sources)
        if(NOT "${PROJECT_SOURCE_DIR}/${file}" IN_LIST sources)
            message(FATAL_ERROR "${list}: target ${target} does not compile ${file}")
        endif()
    endif()
endfunction()

# Called once every target exists (end of the top-level CMakeLists.txt): applies the lists
# above and writes, for the unity rule's check, each batched target's own sources.
function(quarvo_unity_exclusions)
    foreach(target ${QUARVO_OWN_UNIT_TARGETS})
        _quarvo_check_entry(QUARVO_OWN_UNIT_TARGETS ${target} "")
        if(TARGET ${target})
            set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
        endif()
    endforeach()
    set(units ${QUARVO_OWN_UNITS})
    while(units)
        list(POP_FRONT units target file)
        _quarvo_check_entry(QUARVO_OWN_UNITS ${target} ${file})
        if(TARGET ${target})
            set_source_files_properties("${PROJECT_SOURCE_DIR}/${file}" TARGET_DIRECTORY ${target}
                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
    endwhile()

    _quarvo_targets_under("${PROJECT_SOURCE_DIR}" targets)
    set(lines "")
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        get_target_property(batched ${target} UNITY_BUILD)
        if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY" OR NOT batched)
            continue()
        endif()
        _quarvo_own_sources(${target} sources)
        foreach(source ${sources})
            get_source_file_property(alone "${source}" TARGET_DIRECTORY ${target}
                SKIP_UNITY_BUILD_INCLUSION)
            if(NOT alone)
                string(APPEND lines "${target}\t${source}\n")
            endif()
        endforeach()
    endforeach()
    file(GENERATE OUTPUT "${QUARVO_UNITY_SOURCE_LIST}" CONTENT "${lines}")
endfunction()
