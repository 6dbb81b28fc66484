# SPDX-License-Identifier: GPL-3.0-or-later
# The window's translations: translations/lirabel_<code>.ts, one per language besides Japanese,
# the language the captions are written in. lrelease builds each into a .qm that is embedded in
# the window's library (":/i18n/lirabel_<code>.qm"), so an installed program needs no extra file.
# `cmake --build build --target update_translations` brings the .ts files up to date with the
# sources (new captions appear unfinished, removed ones are dropped).
find_package(Qt6 6.4 REQUIRED COMPONENTS LinguistTools)

set(LIRABEL_TS_FILES ${PROJECT_SOURCE_DIR}/translations/lirabel_en.ts)
# The model's captions are marked with a Qt-free alias of QT_TRANSLATE_NOOP (core/Captions.h).
# No line numbers: they would change the .ts file at every edit of a source.
set(LIRABEL_LUPDATE_OPTIONS -tr-function-alias QT_TRANSLATE_NOOP+=LIRABEL_TRANSLATE_NOOP -locations none)

function(lirabel_add_translations target)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h
    ${PROJECT_SOURCE_DIR}/app/*.cpp ${PROJECT_SOURCE_DIR}/app/*.h)
  qt_add_translations(${target}
    TS_FILES ${LIRABEL_TS_FILES}
    SOURCES ${sources}
    RESOURCE_PREFIX /i18n
    LUPDATE_OPTIONS ${LIRABEL_LUPDATE_OPTIONS} -no-obsolete
  )
endfunction()
