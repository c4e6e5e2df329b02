# cmake -DOUTPUT=file.cpp -DINPUTS="a.txt|b.txt" -P EmbedPictures.cmake
# Writes the text of each picture file into a C++ table, named after the file.
set(body "// Generated at build time from resources/pictures; edit those files instead.\n")
string(APPEND body "#include \"EmbeddedPictures.h\"\n\nconst EmbeddedPicture embeddedPictures[] = {\n")
string(REPLACE "|" ";" inputs "${INPUTS}")
set(count 0)
foreach(input IN LISTS inputs)
  get_filename_component(name ${input} NAME_WE)
  file(READ ${input} text)
  string(APPEND body "    {\"${name}\", R\"picture(${text})picture\"},\n")
  math(EXPR count "${count} + 1")
endforeach()
string(APPEND body "};\n\nconst size_t embeddedPictureCount = ${count};\n")
file(WRITE ${OUTPUT} "${body}")
