# zeb_add_help_library(<Name> <lang> ...): the block help libraries
# Blocks<Name>Help.<lang> (bin/plugins/libBlocks<Name>Help.<lang>.so), one per
# language. Each holds the resource tree :/Blocks<Name>Help.<lang>/html/ with
# the pages of <Name>/<lang>/ and the pictures of <Name>/pictures/ (shared by
# the languages) and exports only initHelpLib().
function(zeb_add_help_library name)
  foreach(lang ${ARGN})
    set(library Blocks${name}Help.${lang})
    set(target Blocks${name}Help_${lang})
    set(gen ${CMAKE_CURRENT_BINARY_DIR}/${name}/${lang})
    file(MAKE_DIRECTORY ${gen})
    file(GLOB files CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${name}/${lang}/*
      ${CMAKE_CURRENT_SOURCE_DIR}/${name}/pictures/*)
    list(SORT files)
    set(entries)
    foreach(file ${files})
      get_filename_component(base ${file} NAME)
      string(APPEND entries "    <file alias=\"${base}\">${file}</file>\n")
    endforeach()
    set(qrc ${gen}/${library}.qrc)
    file(WRITE ${qrc}.in "<RCC>\n  <qresource prefix=\"/${library}/html\">\n${entries}  </qresource>\n</RCC>\n")
    configure_file(${qrc}.in ${qrc} COPYONLY)
    # rcc's initializer registers the tree when the library is loaded and
    # its destructor unregisters it when the library is unloaded.
    set(resources ${gen}/qrc_${target}.cpp)
    add_custom_command(OUTPUT ${resources}
      COMMAND Qt5::rcc --name ${target} -o ${resources} ${qrc}
      DEPENDS ${qrc} ${files} VERBATIM)
    set_source_files_properties(${resources} PROPERTIES GENERATED TRUE SKIP_AUTOGEN ON)
    zeb_add_plugin(${target} NO_TESTS
      SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/common/helplib.cpp ${resources}
      DEPENDS Qt5::Core
      OUTPUT_NAME ${library})
    set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    set_property(GLOBAL APPEND PROPERTY ZEB_HELP_LIBRARIES ${target})
  endforeach()
endfunction()
