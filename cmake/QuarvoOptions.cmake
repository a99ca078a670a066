# Build switches shared by every target of the project.

option(QUARVO_BUILD_TESTS "Build the GoogleTest suites" ON)
option(QUARVO_BUILD_BENCHMARKS "Build the Google Benchmark programs" ON)
option(QUARVO_BUILD_TOOLS "Build the developer tools (kit gallery, generators)" ON)
option(QUARVO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

# Every library the project uses comes from the system (its headers are system headers, which
# raise no warning): -Werror reaches only the project's own code.
option(QUARVO_WERROR "Turn every compiler warning into an error (./test builds so)" OFF)

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options(-Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
    if(QUARVO_WERROR)
        add_compile_options(-Werror)
    endif()
elseif(MSVC)
    add_compile_options(/W4 /utf-8 /permissive-)
endif()

if(QUARVO_SANITIZE)
    set(_quarvo_san -fsanitize=address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer)
    add_compile_options(${_quarvo_san})
    add_link_options(${_quarvo_san})
    # Line tables are all a sanitizer report reads (the file and line of each frame); full
    # debug information makes the instrumented objects a fifth larger and slower to build.
    # OFF keeps the build type's debug information (for a debugger's view of the variables).
    option(QUARVO_SANITIZE_LINES_ONLY "Sanitized builds carry line tables only (-g1)" ON)
    if(QUARVO_SANITIZE_LINES_ONLY AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        add_compile_options(-g1)
    endif()
endif()

# lld links the large sanitized test programs several times faster than the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld QUARVO_HAVE_LLD)
if(QUARVO_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
endif()

# URLs are never built implicitly from text; deprecated Qt APIs stay out of the code.
add_compile_definitions(QT_NO_URL_CAST_FROM_STRING QT_DISABLE_DEPRECATED_UP_TO=0x060400)

# Precompiled headers: the Qt, JSON and GoogleTest headers that nearly every file includes are
# parsed once per target instead of once per file (most of a clean build's time otherwise).
option(QUARVO_PCH "Precompile the headers shared by most files" ON)

set(QUARVO_PCH_CORE
    <QByteArray> <QDateTime> <QHash> <QList> <QObject> <QString> <QStringList> <QVariant>
    <nlohmann/json.hpp> <functional> <memory> <optional> <vector>)
set(QUARVO_PCH_WIDGETS ${QUARVO_PCH_CORE}
    <QColor> <QEvent> <QFont> <QPainter> <QPointer> <QTimer> <QWidget>)
# Not <QTest>: the suites share one header, made without Qt Test (see tests/CMakeLists.txt).
set(QUARVO_PCH_TESTS ${QUARVO_PCH_WIDGETS} <gtest/gtest.h> <gmock/gmock.h>)

# quarvo_precompile(<target> CORE|WIDGETS|TESTS)
function(quarvo_precompile target set)
    if(QUARVO_PCH)
        target_precompile_headers(${target} PRIVATE ${QUARVO_PCH_${set}})
    endif()
endfunction()

# The program reads the files of ressources/ from its own folder (the status labels): they are
# copied beside the executable `target` after each build.
function(quarvo_ressources_beside target)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_directory
                "${PROJECT_SOURCE_DIR}/ressources" "$<TARGET_FILE_DIR:${target}>/ressources"
        COMMENT "Copying ressources/ beside ${target}"
        VERBATIM)
endfunction()
