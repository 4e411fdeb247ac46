# embed_text.cmake: writes a text file into a C++ source as a function returning it, so that a
# program carries the file in itself. Run by the build:
#   cmake -DINPUT=file -DOUTPUT=file.cpp -DNAME=Function -DNAMESPACE=a::b -P embed_text.cmake
file(READ ${INPUT} content)
if(content MATCHES "\\)jqtext\"")
  message(FATAL_ERROR "${INPUT} holds the raw string's end marker")
endif()
get_filename_component(name ${INPUT} NAME)
file(WRITE ${OUTPUT}.new
     "// Made by the build from ${name} (cmake/embed_text.cmake): edit that file, not this one.\n"
     "#include <string_view>\n\nnamespace ${NAMESPACE} {\n\nstd::string_view ${NAME}() {\n"
     "    static const char text[] = R\"jqtext(${content})jqtext\";\n"
     "    return std::string_view(text, sizeof text - 1);\n}\n\n} // namespace ${NAMESPACE}\n")
file(RENAME ${OUTPUT}.new ${OUTPUT})
