# cmake -DINPUT=picture.txt -DOUTPUT=file.rc -P IconResource.cmake
# Writes a resource script that holds a text-art picture (the format of Resources.h) as the icon
# MAINICON of a Windows program, the icon its file shows: one 32-bit image with its alpha, and a
# mask from the alpha for the systems that draw without it. The data is spelled out in 16-bit
# words, as resource scripts take raw data, little-endian.

cmake_minimum_required(VERSION 3.25)

set(hex "[0-9a-fA-F]")  # CMake's expressions know no {n}: the colour's digits are spelled out
file(STRINGS ${INPUT} lines)
set(rows)
set(inPixels FALSE)
foreach(line IN LISTS lines)
  if(inPixels)
    if(NOT line STREQUAL "")
      list(APPEND rows "${line}")
    endif()
  elseif(line MATCHES "^colour (.) (${hex}${hex}${hex}${hex})(${hex}${hex}${hex}${hex})$")
    string(HEX "${CMAKE_MATCH_1}" code)
    set(high_${code} ${CMAKE_MATCH_2})  # alpha and red
    set(low_${code} ${CMAKE_MATCH_3})   # green and blue
  elseif(line STREQUAL "pixels")
    set(inPixels TRUE)
  endif()
endforeach()
list(LENGTH rows height)
list(GET rows 0 firstRow)
string(LENGTH "${firstRow}" width)
if(width GREATER 255 OR height GREATER 255)
  message(FATAL_ERROR "${INPUT}: an icon is at most 255 x 255")
endif()

set(words)
function(add_words)
  set(words ${words} ${ARGN} PARENT_SCOPE)
endfunction()
function(add_dword value)
  math(EXPR low "${value} & 0xFFFF")
  math(EXPR high "(${value} >> 16) & 0xFFFF")
  set(words ${words} ${low} ${high} PARENT_SCOPE)
endfunction()

# The image: its header (the height counts the colour rows and the mask rows), the colour rows
# and the mask rows, each bottom row first; mask rows are padded to 32 bits.
math(EXPR maskRowBytes "(${width} + 31) / 32 * 4")
math(EXPR imageBytes "40 + ${width} * ${height} * 4 + ${maskRowBytes} * ${height}")
math(EXPR doubleHeight "${height} * 2")
math(EXPR dataBytes "${imageBytes} - 40")
add_dword(40)
add_dword(${width})
add_dword(${doubleHeight})
add_words(1 32)  # planes, bits per pixel
add_dword(0)     # no compression
add_dword(${dataBytes})
foreach(unused RANGE 1 4)  # resolution and palette: none
  add_dword(0)
endforeach()

math(EXPR lastRow "${height} - 1")
math(EXPR lastColumn "${width} - 1")
math(EXPR maskBits "${maskRowBytes} * 8")
math(EXPR lastWordBit "${maskBits} - 16")
math(EXPR paddingBits "${maskBits} - ${width}")
string(REPEAT 0 ${paddingBits} maskPadding)
set(maskWords)
foreach(y RANGE ${lastRow} 0 -1)
  list(GET rows ${y} row)
  set(bits "")
  foreach(x RANGE ${lastColumn})
    string(SUBSTRING "${row}" ${x} 1 character)
    string(HEX "${character}" code)
    if(NOT DEFINED low_${code})
      message(FATAL_ERROR "${INPUT}: no colour for '${character}'")
    endif()
    list(APPEND words 0x${low_${code}} 0x${high_${code}})
    # A set mask bit keeps the screen: an alpha below one half.
    string(SUBSTRING "${high_${code}}" 0 1 alphaDigit)
    if(alphaDigit MATCHES "[0-7]")
      string(APPEND bits 1)
    else()
      string(APPEND bits 0)
    endif()
  endforeach()
  string(APPEND bits "${maskPadding}")
  # Two bytes a word, the first byte low; the bits of a byte leftmost pixel first.
  foreach(offset RANGE 0 ${lastWordBit} 16)
    string(SUBSTRING "${bits}" ${offset} 16 wordBits)
    set(value 0)
    foreach(i RANGE 15)
      string(SUBSTRING "${wordBits}" ${i} 1 bit)
      if(bit)
        if(i LESS 8)
          math(EXPR value "${value} | (1 << (7 - ${i}))")
        else()
          math(EXPR value "${value} | (1 << (23 - ${i}))")
        endif()
      endif()
    endforeach()
    list(APPEND maskWords ${value})
  endforeach()
endforeach()
list(APPEND words ${maskWords})
string(REPLACE ";" ",\n  " image "${words}")

# The group: one entry, naming the image 1.
set(words)
add_words(0 1 1)
math(EXPR size "${width} | (${height} << 8)")
add_words(${size} 0 1 32)  # width and height bytes, no palette, planes, bits per pixel
add_dword(${imageBytes})
add_words(1)
string(REPLACE ";" ", " group "${words}")

get_filename_component(inputName ${INPUT} NAME)
file(WRITE ${OUTPUT}.tmp
  "// Generated from ${inputName} at build time; do not edit.\n"
  "1 3\nBEGIN\n  ${image}\nEND\n\n"
  "MAINICON 14\nBEGIN\n  ${group}\nEND\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
