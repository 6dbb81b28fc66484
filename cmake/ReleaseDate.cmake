# SPDX-License-Identifier: GPL-3.0-or-later
# lirabel_release_date(VAR [CHANGELOG_VAR]): the date of this build's sources as YYYY-MM-DD (UTC),
# the same for every build of one tree: SOURCE_DATE_EPOCH where the packager sets it, else the time
# of the latest commit, else (a source tarball without git) the time of this configure run.
# CHANGELOG_VAR gets the same moment as a Debian changelog's trailer wants it (RFC 5322, in UTC:
# "Tue, 29 Dec 2026 08:00:00 +0000"); CMake names the days and months in English, whatever the
# locale.
function(lirabel_release_date var)
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(NOT epoch MATCHES "^[0-9]+$")
    set(epoch "")
    find_package(Git QUIET)
    if(GIT_FOUND)
      execute_process(
        COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
        OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE failed ERROR_QUIET)
      if(NOT failed AND commit_time MATCHES "^[0-9]+$")
        set(epoch ${commit_time})
      endif()
    endif()
  endif()
  # string(TIMESTAMP) formats SOURCE_DATE_EPOCH when it is set, and the current time otherwise.
  set(saved "$ENV{SOURCE_DATE_EPOCH}")
  if(epoch)
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  endif()
  string(TIMESTAMP date "%Y-%m-%d" UTC)
  string(TIMESTAMP stamp "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved}")
  set(${var} ${date} PARENT_SCOPE)
  if(ARGC GREATER 1)
    set(${ARGV1} "${stamp}" PARENT_SCOPE)
  endif()
endfunction()
