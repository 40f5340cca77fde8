# Scintilla and Lexilla, built from the scite source package in third_party/.
# Only the exact versions we test against are accepted.
set(QF_SCITE_DIR ${PROJECT_SOURCE_DIR}/third_party/scite)
set(SCINTILLA_DIR ${QF_SCITE_DIR}/scintilla)
set(LEXILLA_DIR ${QF_SCITE_DIR}/lexilla)

if(NOT EXISTS ${SCINTILLA_DIR}/version.txt OR NOT EXISTS ${LEXILLA_DIR}/version.txt)
    message(FATAL_ERROR "Scintilla/Lexilla sources missing in ${QF_SCITE_DIR}: run tools/setup.sh (make test does it)")
endif()
file(STRINGS ${SCINTILLA_DIR}/version.txt QF_SCINTILLA_VERSION LIMIT_COUNT 1)
file(STRINGS ${LEXILLA_DIR}/version.txt QF_LEXILLA_VERSION LIMIT_COUNT 1)
if(NOT QF_SCINTILLA_VERSION STREQUAL "533" OR NOT QF_LEXILLA_VERSION STREQUAL "522")
    message(FATAL_ERROR "Quillforge needs Scintilla 5.3.3 and Lexilla 5.2.2 (scite 5.3.3-1); "
                        "found Scintilla ${QF_SCINTILLA_VERSION}, Lexilla ${QF_LEXILLA_VERSION}")
endif()

# Lexilla's lexer framework: needed natively (our lexer's tests) and on Windows.
file(GLOB LEXLIB_SOURCES ${LEXILLA_DIR}/lexlib/*.cxx)
add_library(lexilla_lexlib STATIC ${LEXLIB_SOURCES})
target_include_directories(lexilla_lexlib PUBLIC ${LEXILLA_DIR}/include ${LEXILLA_DIR}/lexlib ${SCINTILLA_DIR}/include)
target_compile_features(lexilla_lexlib PUBLIC cxx_std_17)

# The two stock lexers the profiles use.
add_library(lexilla_lexers STATIC ${LEXILLA_DIR}/lexers/LexCPP.cxx ${LEXILLA_DIR}/lexers/LexVB.cxx)
target_link_libraries(lexilla_lexers PUBLIC lexilla_lexlib)

if(WIN32)
    file(GLOB SCINTILLA_SOURCES ${SCINTILLA_DIR}/src/*.cxx)
    add_library(scintilla STATIC ${SCINTILLA_SOURCES}
        ${SCINTILLA_DIR}/win32/PlatWin.cxx ${SCINTILLA_DIR}/win32/ScintillaWin.cxx ${SCINTILLA_DIR}/win32/HanjaDic.cxx)
    target_include_directories(scintilla PUBLIC ${SCINTILLA_DIR}/include
        PRIVATE ${SCINTILLA_DIR}/src ${SCINTILLA_DIR}/win32)
    target_compile_features(scintilla PUBLIC cxx_std_17)
    target_link_libraries(scintilla PUBLIC gdi32 user32 imm32 ole32 oleaut32 uuid msimg32 comctl32 advapi32)
endif()
