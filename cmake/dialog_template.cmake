# Writes a dialog template of a .rc file as data for the in-memory backend and the tests:
#   cmake -DRC=dialog.rc -DOUTPUT=out.cpp -DNAME=kSomeTemplate -DHEADER=panel/x.h -P this file
# The .rc is the one place the template is written; windres compiles it for the Windows build.
# Understood: one DIALOGEX with STYLE, CAPTION and FONT, then one CONTROL statement per line,
# with styles named as below, joined by | and NOT. A CONTROL starts from WS_CHILD | WS_VISIBLE,
# as the resource compiler's does; anything else stops the build.

# The style names the templates use, with the framework's constants of the same values.
set(style_names
  WS_POPUP=kWsPopup WS_CHILD=kWsChild WS_VISIBLE=kWsVisible WS_DISABLED=kWsDisabled
  WS_CAPTION=kWsCaption WS_BORDER=kWsBorder WS_VSCROLL=kWsVScroll WS_HSCROLL=kWsHScroll
  WS_SYSMENU=kWsSysMenu WS_GROUP=kWsGroup WS_TABSTOP=kWsTabStop DS_SETFONT=kDsSetFont
  DS_MODALFRAME=kDsModalFrame ES_RIGHT=kEsRight ES_AUTOHSCROLL=kEsAutoHScroll
  ES_NUMBER=kEsNumber CBS_DROPDOWNLIST=kCbsDropDownList CBS_SORT=kCbsSort
  BS_PUSHBUTTON=kBsPushButton BS_AUTOCHECKBOX=kBsAutoCheckBox SS_LEFT=kSsLeft)
set(class_kinds Button=kButton Edit=kEdit ComboBox=kComboBox Static=kStatic)

# The framework's name for `name` in the table `pairs`, into `out`.
function(lookup out pairs name what)
  foreach(pair IN LISTS ${pairs})
    string(REPLACE "=" ";" parts "${pair}")
    list(GET parts 0 key)
    if(key STREQUAL name)
      list(GET parts 1 value)
      set(${out} "${value}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${RC}: unknown ${what} '${name}'")
endfunction()

# A style expression of the .rc, from `start`, as C++ evaluated left to right.
function(style_expression out text start)
  set(expression "${start}")
  string(REPLACE "|" ";" terms "${text}")
  foreach(term IN LISTS terms)
    string(STRIP "${term}" term)
    if(term MATCHES "^NOT +([A-Z_]+)$")
      lookup(name style_names "${CMAKE_MATCH_1}" "style")
      set(expression "((${expression}) & ~${name})")
    else()
      lookup(name style_names "${term}" "style")
      if(expression STREQUAL "")
        set(expression "${name}")
      else()
        set(expression "${expression} | ${name}")
      endif()
    endif()
  endforeach()
  set(${out} "${expression}" PARENT_SCOPE)
endfunction()

file(STRINGS "${RC}" lines)
set(controls "")
set(count 0)
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^//" OR line MATCHES "^#include" OR line STREQUAL "BEGIN"
     OR line STREQUAL "END")
    continue()
  elseif(line MATCHES "^([0-9]+) +DIALOGEX +([0-9]+), *([0-9]+), *([0-9]+), *([0-9]+)$")
    set(id ${CMAKE_MATCH_1})
    set(place "${CMAKE_MATCH_2}, ${CMAKE_MATCH_3}, ${CMAKE_MATCH_4}, ${CMAKE_MATCH_5}")
  elseif(line MATCHES "^STYLE +(.+)$")
    style_expression(style "${CMAKE_MATCH_1}" "")
  elseif(line MATCHES "^CAPTION +(\"[^\"]*\")$")
    set(caption "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^FONT +([0-9]+), *(\"[^\"]*\")$")
    set(font "${CMAKE_MATCH_2}, ${CMAKE_MATCH_1}")
  elseif(line MATCHES "^CONTROL +(\"[^\"]*\"), *(-?[0-9]+), *\"([A-Za-z]+)\", *([^,]+), *(-?[0-9]+), *(-?[0-9]+), *([0-9]+), *([0-9]+)$")
    set(text "${CMAKE_MATCH_1}")
    set(control_id ${CMAKE_MATCH_2})
    set(class "${CMAKE_MATCH_3}")
    set(control_style "${CMAKE_MATCH_4}")
    set(control_place "${CMAKE_MATCH_5}, ${CMAKE_MATCH_6}, ${CMAKE_MATCH_7}, ${CMAKE_MATCH_8}")
    lookup(kind class_kinds "${class}" "control class")
    style_expression(expression "${control_style}" "kWsChild | kWsVisible")
    string(APPEND controls "    {${control_id}, ControlKind::${kind}, ${expression}, ${text},\n"
                           "     ${control_place}},\n")
    math(EXPR count "${count} + 1")
  else()
    message(FATAL_ERROR "${RC}: cannot read '${line}'")
  endif()
endforeach()
if(NOT DEFINED id OR NOT DEFINED style OR NOT DEFINED caption OR NOT DEFINED font)
  message(FATAL_ERROR "${RC}: DIALOGEX, STYLE, CAPTION and FONT are all needed")
endif()

get_filename_component(rc_name "${RC}" NAME)
file(WRITE "${OUTPUT}.new" "// Generated from ${rc_name} by cmake/dialog_template.cmake: edit the .rc.
#include \"${HEADER}\"

#include \"framework/constants.h\"

namespace {

constexpr ControlTemplate kControls[] = {
${controls}};

}  // namespace

const DialogTemplate ${NAME} = {
    ${id}, ${caption}, ${font}, ${style}, ${place}, kControls, ${count},
};
")
# Only a changed template rebuilds what depends on it.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
